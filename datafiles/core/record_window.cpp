#include "datafiles/core/record_window.h"

#include <algorithm>

#include "common/formats/data_file.h"

namespace qarv::datafiles {

RecordWindow::RecordWindow(RecordSource& source, std::string path, std::int64_t length, std::int64_t alignment)
    : length_(length), alignment_(alignment), source_(&source), path_(std::move(path)) {}

RecordWindow::RecordWindow(Bytes records) : bytes_(std::move(records)), length_(std::ssize(bytes_)) {}

bool RecordWindow::MoveTo(std::int64_t position, std::size_t count) {
    if (!source_ || position < 0 || position + static_cast<std::int64_t>(count) > length_) return false;

    // Opening a file costs more than reading a window of it, so a reader who runs off the end gets a longer one.
    constexpr std::size_t kReadAheadSize = 8 * kSize;
    const bool runsOn = !bytes_.empty() && position == start_ + std::ssize(bytes_);
    const std::int64_t size = std::min<std::int64_t>(runsOn ? kReadAheadSize : kSize, length_);

    // Whoever steps back may go on backwards. A window near the end is pushed back, so that it is full.
    const std::int64_t from = position < start_ ? std::max<std::int64_t>(position - size / 2, 0) : position;
    start_ = std::min(from - from % alignment_, length_ - size);
    bytes_.resize(static_cast<std::size_t>(size));

    const auto file = source_->files.Open(path_, OpenMode::Read, Sharing::Read);
    if (file && file->ReadAt(kDataFileHeaderSize + start_, bytes_) == bytes_.size()) return true;
    ++source_->failedReads;
    bytes_.clear();
    return false;
}

}  // namespace qarv::datafiles
