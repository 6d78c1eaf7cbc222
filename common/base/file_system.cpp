#include "common/base/file_system.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

#include "common/base/path.h"

namespace qarv {
namespace {

constexpr std::size_t kPieceSize = 64 * 1024;
constexpr std::uint64_t kLargestWholeFile = std::numeric_limits<std::int32_t>::max();

// Names are taken by other writers, or were left by a program that was killed.
constexpr int kTemporaryNames = 1000;

}  // namespace

std::optional<Bytes> ReadExactly(File& file, std::uint64_t offset, std::size_t count) {
    Bytes bytes(count);
    if (file.ReadAt(offset, bytes) != count) return std::nullopt;
    return bytes;
}

std::optional<Bytes> ReadWholeFile(FileSystem& files, const std::string& path, Sharing sharing) {
    const auto file = files.Open(path, OpenMode::Read, sharing);
    const auto size = file ? file->Size() : std::nullopt;
    if (!size || *size > kLargestWholeFile) return std::nullopt;
    return ReadExactly(*file, 0, static_cast<std::size_t>(*size));
}

bool WriteWholeFile(FileSystem& files, const std::string& path, ByteView bytes) {
    PendingFile file(files, path);
    file.Write(bytes);
    return file.Commit();
}

PendingFile::PendingFile(FileSystem& files, std::string path) : files_(files), path_(std::move(path)) {
    for (int number = 0; number < kTemporaryNames; ++number) {
        // The name says nothing of the file's kind, so that no listing of data files shows it.
        std::string name = JoinPath(FolderOf(path_), fmt::format("~qarv{}.new", number));
        if (files_.Exists(name)) continue;
        file_ = files_.Open(name, OpenMode::CreateNew, Sharing::None);
        if (!file_ && files_.Exists(name)) continue;
        ok_ = file_ != nullptr;
        if (ok_) temporaryPath_ = std::move(name);
        return;
    }
}

PendingFile::~PendingFile() {
    file_.reset();
    if (!temporaryPath_.empty()) files_.Remove(temporaryPath_);
}

bool PendingFile::Write(ByteView bytes) {
    ok_ = ok_ && file_ && file_->WriteAt(size_, bytes);
    size_ += bytes.size();
    return ok_;
}

bool PendingFile::Commit() {
    ok_ = Close() && files_.Replace(temporaryPath_, path_);
    if (ok_) temporaryPath_.clear();
    return ok_;
}

bool PendingFile::CommitAsNew() {
    ok_ = Close() && files_.Rename(temporaryPath_, path_);
    if (ok_) temporaryPath_.clear();
    return ok_;
}

bool PendingFile::Close() {
    const bool flushed = ok_ && file_ && file_->Flush();
    file_.reset();
    return flushed;
}

namespace {

// Should even this fail, what stays behind is good records and at most one torn one, which the next append cuts.
void TryCutBack(File& file, std::uint64_t size) {
    std::ignore = file.Truncate(size);
}

}  // namespace

PendingAppend::~PendingAppend() {
    if (touched_) TryCutBack(file_, keptSize_);
}

bool PendingAppend::Write(ByteView bytes) {
    if (!touched_ && ok_) {
        touched_ = true;
        ok_ = file_.Size() == keptSize_ || file_.Truncate(keptSize_);
    }
    ok_ = ok_ && file_.WriteAt(size_, bytes);
    size_ += bytes.size();
    return ok_;
}

bool PendingAppend::WriteRepeated(ByteView bytes, std::uint64_t count) {
    if (bytes.empty()) return ok_;
    const std::uint64_t perPiece = std::min<std::uint64_t>(count, kPieceSize / bytes.size() + 1);
    Bytes piece;
    for (std::uint64_t i = 0; i < perPiece; ++i) Append(piece, bytes);
    while (count > 0 && ok_) {
        const std::uint64_t now = std::min(count, perPiece);
        Write(ByteView(piece).first(static_cast<std::size_t>(now * bytes.size())));
        count -= now;
    }
    return ok_;
}

bool PendingAppend::Commit() {
    ok_ = ok_ && (!touched_ || file_.Flush());
    if (ok_) {
        keptSize_ = size_;
        touched_ = false;
    }
    return ok_;
}

}  // namespace qarv
