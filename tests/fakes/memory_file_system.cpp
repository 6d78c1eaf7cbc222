#include "tests/fakes/memory_file_system.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/base/path.h"

namespace qarv::test {
namespace {

constexpr std::uint32_t kFileNotFound = 2;
constexpr std::uint32_t kPathNotFound = 3;
constexpr std::uint32_t kAccessDenied = 5;
constexpr std::uint32_t kSharingViolation = 32;
constexpr std::uint32_t kFileExists = 80;
constexpr std::uint32_t kDiskFull = 112;

bool Allows(Sharing sharing, OpenMode mode) {
    return sharing == Sharing::ReadWrite || (sharing == Sharing::Read && mode == OpenMode::Read);
}

}  // namespace

class MemoryFileSystem::OpenFile final : public File {
public:
    OpenFile(MemoryFileSystem& system, std::shared_ptr<Stored> stored, OpenMode mode, Sharing sharing)
        : system_(system), stored_(std::move(stored)), mode_(mode), sharing_(sharing) {
        stored_->users.insert(this);
    }

    ~OpenFile() override { stored_->users.erase(this); }

    [[nodiscard]] bool Tolerates(OpenMode mode, Sharing sharing) const {
        return Allows(sharing_, mode) && Allows(sharing, mode_);
    }

    std::optional<std::uint64_t> Size() override { return stored_->bytes.size(); }

    std::optional<std::size_t> ReadAt(std::uint64_t offset, ByteSpan buffer) override {
        const Bytes& bytes = stored_->bytes;
        if (offset >= bytes.size()) return 0;
        const std::size_t count = std::min<std::size_t>(buffer.size(), bytes.size() - offset);
        std::copy_n(bytes.data() + offset, count, buffer.begin());
        system_.bytesRead_ += count;
        return count;
    }

    bool WriteAt(std::uint64_t offset, ByteView bytes) override {
        if (mode_ == OpenMode::Read) return system_.Fail(kAccessDenied);
        if (system_.killed_) return system_.Fail(kDiskFull);
        const bool succeeds = system_.MayChange();
        if (!succeeds) bytes = bytes.first((bytes.size() + 1) / 2);
        Resize(std::max<std::uint64_t>(stored_->bytes.size(), offset + bytes.size()));
        std::ranges::copy(bytes, stored_->bytes.data() + offset);
        return succeeds;
    }

    bool Truncate(std::uint64_t size) override {
        if (mode_ == OpenMode::Read) return system_.Fail(kAccessDenied);
        if (system_.killed_) return system_.Fail(kDiskFull);
        if (!system_.MayChange()) return false;
        Resize(size);
        return true;
    }

    bool Flush() override { return system_.MayChange(); }

private:
    void Resize(std::uint64_t size) {
        stored_->bytes.resize(size);
        stored_->writeTime = ++system_.time_;
    }

    MemoryFileSystem& system_;
    std::shared_ptr<Stored> stored_;
    OpenMode mode_;
    Sharing sharing_;
};

void MemoryFileSystem::Put(const std::string& path, ByteView bytes) {
    PutFolder(FolderOf(path));
    auto& stored = files_[path];
    if (!stored) stored = std::make_shared<Stored>();
    stored->bytes = ToBytes(bytes);
    stored->writeTime = ++time_;
}

void MemoryFileSystem::PutFolder(const std::string& path) {
    const std::string folder = JoinPath(path, "");
    for (std::size_t end = folder.find('\\'); end != folder.npos; end = folder.find('\\', end + 1)) {
        folders_.insert(folder.substr(0, end + 1));
    }
}

Bytes MemoryFileSystem::Contents(const std::string& path) const {
    const auto found = files_.find(path);
    return found == files_.end() ? Bytes{} : found->second->bytes;
}

std::vector<std::string> MemoryFileSystem::Paths() const {
    std::vector<std::string> paths;
    for (const auto& [path, stored] : files_) paths.push_back(path);
    return paths;
}

std::map<std::string, Bytes> MemoryFileSystem::Snapshot() const {
    std::map<std::string, Bytes> snapshot;
    for (const auto& [path, stored] : files_) snapshot[path] = stored->bytes;
    return snapshot;
}

void MemoryFileSystem::FailWrite(int n) {
    changesUntilFailure_ = n;
    hasFailed_ = false;
}

void MemoryFileSystem::KillAt(int n) {
    FailWrite(n);
    killing_ = true;
    killed_ = false;
}

std::unique_ptr<File> MemoryFileSystem::Open(const std::string& path, OpenMode mode, Sharing sharing) {
    const auto refuse = [this](std::uint32_t error) {
        Fail(error);
        return nullptr;
    };
    if (!HasFolderFor(path)) return refuse(kPathNotFound);
    if (!files_.contains(path)) {
        if (mode == OpenMode::Read || mode == OpenMode::Update) return refuse(kFileNotFound);
        if (!MayChange()) return nullptr;
        Put(path, "");
    } else if (mode == OpenMode::CreateNew) {
        return refuse(kFileExists);
    }

    const auto& stored = files_.at(path);
    const auto tolerates = [&](const OpenFile* user) { return user->Tolerates(mode, sharing); };
    if (!std::ranges::all_of(stored->users, tolerates)) return refuse(kSharingViolation);
    return std::make_unique<OpenFile>(*this, stored, mode, sharing);
}

std::optional<FileInfo> MemoryFileSystem::Find(const std::string& path) {
    if (const auto found = files_.find(path); found != files_.end()) {
        return FileInfo{FileNameOf(found->first), false, found->second->bytes.size(), found->second->writeTime};
    }
    if (folders_.contains(JoinPath(path, ""))) return FileInfo{FileNameOf(path), true};
    Fail(kFileNotFound);
    return std::nullopt;
}

std::vector<FileInfo> MemoryFileSystem::List(const std::string& folder, const std::string& pattern) {
    std::vector<std::string> paths = Paths();
    for (const std::string& path : folders_) paths.push_back(path.substr(0, path.size() - 1));

    std::vector<FileInfo> found;
    for (const std::string& path : paths) {
        const std::string name = FileNameOf(path);
        const bool fits = !name.empty() && (pattern == "*.*" || MatchesWildcards(name, pattern));
        if (fits && EqualNoCase(FolderOf(path), JoinPath(folder, ""))) found.push_back(*Find(path));
    }
    return found;
}

bool MemoryFileSystem::Rename(const std::string& from, const std::string& to) {
    return files_.contains(to) ? Fail(kFileExists) : Replace(from, to);
}

bool MemoryFileSystem::Replace(const std::string& from, const std::string& to) {
    if (!files_.contains(from)) return Fail(kFileNotFound);
    if (!HasFolderFor(to)) return Fail(kPathNotFound);
    if (IsInUse(from) || IsInUse(to)) return Fail(kSharingViolation);
    if (!MayChange()) return false;
    auto stored = std::move(files_.extract(from).mapped());
    files_.erase(to);
    files_[to] = std::move(stored);
    return true;
}

bool MemoryFileSystem::Remove(const std::string& path) {
    if (IsInUse(path)) return Fail(kSharingViolation);
    if (killed_) return Fail(kDiskFull);
    return files_.erase(path) > 0 || Fail(kFileNotFound);
}

bool MemoryFileSystem::EnsureFolder(const std::string& path) {
    if (folders_.contains(JoinPath(path, ""))) return true;
    if (!MayChange()) return false;
    PutFolder(path);
    return true;
}

bool MemoryFileSystem::Fail(std::uint32_t error) {
    lastError_ = error;
    return false;
}

bool MemoryFileSystem::MayChange() {
    if (killed_) return Fail(kDiskFull);
    if (!changesUntilFailure_ || (*changesUntilFailure_)-- > 0) return true;
    changesUntilFailure_.reset();
    hasFailed_ = true;
    killed_ = killing_;
    return Fail(kDiskFull);
}

bool MemoryFileSystem::HasFolderFor(const std::string& path) const {
    const std::string folder = FolderOf(path);
    return folder.empty() || folder.ends_with(":\\") || folders_.contains(folder);
}

bool MemoryFileSystem::IsInUse(const std::string& path) const {
    const auto found = files_.find(path);
    return found != files_.end() && !found->second->users.empty();
}

void ForEachFailingWrite(const std::function<void(MemoryFileSystem&)>& scenario) {
    for (int n = 0; !testing::Test::HasFailure(); ++n) {
        SCOPED_TRACE(fmt::format("write {} fails", n));
        MemoryFileSystem files;
        files.FailWrite(n);
        scenario(files);
        if (files.HasFailed()) continue;
        EXPECT_GT(n, 0) << "The scenario writes nothing.";
        return;
    }
}

}  // namespace qarv::test
