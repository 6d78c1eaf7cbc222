// Files and folders behind an interface, so that tests can fail any write, and the ways of writing a file that never
// leave it half-written.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <tuple>

#include "common/base/bytes.h"

namespace qarv {

// An open file. It closes when destroyed.
class File {
public:
    virtual ~File() = default;

    [[nodiscard]] virtual std::optional<std::uint64_t> Size() = 0;

    // The number of bytes read, which falls short of the buffer only at the end of the file; none on failure.
    [[nodiscard]] virtual std::optional<std::size_t> ReadAt(std::uint64_t offset, ByteSpan buffer) = 0;

    // A write that fails may have written some of the bytes.
    [[nodiscard]] virtual bool WriteAt(std::uint64_t offset, ByteView bytes) = 0;
    [[nodiscard]] virtual bool Truncate(std::uint64_t size) = 0;

    // Returns once what was written is on the disk.
    [[nodiscard]] virtual bool Flush() = 0;
};

enum class OpenMode {
    Read,            // An existing file.
    Update,          // An existing file, to read and write.
    UpdateOrCreate,  // The same, but an absent file is created.
    CreateNew,       // Fails when the file exists.
};

// What others may do while the file is open.
enum class Sharing { None, Read, ReadWrite };

struct FileInfo {
    std::string name;  // Without its folder.
    bool isFolder = false;
    std::uint64_t size = 0;
    std::uint64_t writeTime = 0;  // In the system's units of 100 ns since 1601, UTC.
};

class FileSystem {
public:
    virtual ~FileSystem() = default;

    // Null when the file cannot be opened.
    [[nodiscard]] virtual std::unique_ptr<File> Open(const std::string& path, OpenMode mode, Sharing sharing) = 0;

    // Also finds a file that another program holds.
    [[nodiscard]] virtual std::optional<FileInfo> Find(const std::string& path) = 0;
    [[nodiscard]] bool Exists(const std::string& path) { return Find(path).has_value(); }

    // The files and folders whose names fit the pattern, without "." and "..".
    [[nodiscard]] virtual std::vector<FileInfo> List(const std::string& folder, const std::string& pattern) = 0;

    // Rename fails when the new name is taken; Replace takes the name over in one step.
    [[nodiscard]] virtual bool Rename(const std::string& from, const std::string& to) = 0;
    [[nodiscard]] virtual bool Replace(const std::string& from, const std::string& to) = 0;
    virtual bool Remove(const std::string& path) = 0;

    // Creates the folder and those above it; true also when it was there.
    [[nodiscard]] virtual bool EnsureFolder(const std::string& path) = 0;
    // The same for a folder that files are written into next: a folder that could not be made fails those writes,
    // which report it.
    void EnsureFolderAheadOfFiles(const std::string& path) { std::ignore = EnsureFolder(path); }

    // The system's error number for this thread's last failure.
    [[nodiscard]] virtual std::uint32_t LastError() const = 0;
};

// Exactly that many bytes, or none.
[[nodiscard]] std::optional<Bytes> ReadExactly(File& file, std::uint64_t offset, std::size_t count);
[[nodiscard]] std::optional<Bytes> ReadWholeFile(FileSystem& files, const std::string& path,
                                                 Sharing sharing = Sharing::ReadWrite);

// Afterwards the file holds the bytes or, on failure, is as it was.
[[nodiscard]] bool WriteWholeFile(FileSystem& files, const std::string& path, ByteView bytes);

// Builds a file under a temporary name beside its place. Only Commit makes it appear; without that it leaves no trace.
class PendingFile {
public:
    PendingFile(FileSystem& files, std::string path);
    ~PendingFile();

    // After one failure, all that follows fails too, so it is enough to check Commit.
    bool Write(ByteView bytes);
    [[nodiscard]] bool Ok() const { return ok_; }

    // Where the bytes are until Commit; empty when no such file could be made or after the commit.
    [[nodiscard]] const std::string& TemporaryPath() const { return temporaryPath_; }

    // Replaces any file of that name.
    [[nodiscard]] bool Commit();

    // Fails when a file of that name exists.
    [[nodiscard]] bool CommitAsNew();

private:
    bool Close();

    FileSystem& files_;
    std::string path_;
    std::string temporaryPath_;  // Empty when there is nothing to remove.
    std::unique_ptr<File> file_;
    std::uint64_t size_ = 0;
    bool ok_ = false;
};

// Extends a file from a given length; anything beyond that (a torn record) is cut off at the first write. Without a
// successful Commit, the file is cut back to that length.
class PendingAppend {
public:
    PendingAppend(File& file, std::uint64_t keptSize) : file_(file), keptSize_(keptSize), size_(keptSize) {}
    PendingAppend(const PendingAppend&) = delete;
    PendingAppend& operator=(const PendingAppend&) = delete;
    ~PendingAppend();

    // After one failure, all that follows fails too, so it is enough to check Commit.
    bool Write(ByteView bytes);

    // Writes the same bytes many times over, in pieces of a sensible size.
    bool WriteRepeated(ByteView bytes, std::uint64_t count);

    [[nodiscard]] bool Commit();

private:
    File& file_;
    std::uint64_t keptSize_;
    std::uint64_t size_;
    bool touched_ = false;
    bool ok_ = true;
};

}  // namespace qarv
