// The part of a data file's records that is in memory. The file is open only while the window moves.
#pragma once

#include <string>

#include "common/base/file_system.h"

namespace qarv::datafiles {

// Where windows read from. The count lets a save tell samples that are missing from samples that could not be read.
struct RecordSource {
    FileSystem& files;
    std::uint64_t failedReads = 0;
};

class RecordWindow {
public:
    static constexpr std::size_t kSize = 60'000;

    // Over the first `length` bytes after the file's header. The window starts at multiples of the alignment.
    RecordWindow(RecordSource& source, std::string path, std::int64_t length, std::int64_t alignment);

    // Holds all the records and never moves.
    explicit RecordWindow(Bytes records);

    // The bytes at that position among the records; empty when they cannot be read.
    [[nodiscard]] ByteView At(std::int64_t position, std::size_t count) {
        return Holds(position, count) || MoveTo(position, count) ? Held(position, count) : ByteView{};
    }

    [[nodiscard]] std::int64_t Length() const { return length_; }
    [[nodiscard]] std::int64_t Start() const { return start_; }
    [[nodiscard]] ByteView Contents() const { return bytes_; }

private:
    [[nodiscard]] bool Holds(std::int64_t position, std::size_t count) const {
        return position >= start_ && position - start_ + static_cast<std::int64_t>(count) <= std::ssize(bytes_);
    }

    [[nodiscard]] ByteView Held(std::int64_t position, std::size_t count) const {
        return Contents().subspan(static_cast<std::size_t>(position - start_), count);
    }

    bool MoveTo(std::int64_t position, std::size_t count);

    Bytes bytes_;
    std::int64_t start_ = 0;
    std::int64_t length_;
    std::int64_t alignment_ = 1;
    RecordSource* source_ = nullptr;
    std::string path_;
};

}  // namespace qarv::datafiles
