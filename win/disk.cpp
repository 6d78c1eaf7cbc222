#include "win/disk.h"

#include "common/base/path.h"
#include "win/handles.h"

namespace qarv::win {
namespace {

constexpr std::uint64_t Join64(DWORD high, DWORD low) {
    return std::uint64_t{high} << 32 | low;
}

OVERLAPPED At(std::uint64_t offset) {
    OVERLAPPED position{};
    position.Offset = static_cast<DWORD>(offset);
    position.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return position;
}

class DiskFile final : public File {
public:
    explicit DiskFile(OwnedHandle handle) : handle_(std::move(handle)) {}

    std::optional<std::uint64_t> Size() override {
        LARGE_INTEGER size{};
        if (!GetFileSizeEx(handle_.get(), &size)) return std::nullopt;
        return size.QuadPart;
    }

    std::optional<std::size_t> ReadAt(std::uint64_t offset, ByteSpan buffer) override {
        OVERLAPPED position = At(offset);
        DWORD count = 0;
        const bool read = ReadFile(handle_.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &count, &position);
        if (!read && GetLastError() != ERROR_HANDLE_EOF) return std::nullopt;
        return count;
    }

    bool WriteAt(std::uint64_t offset, ByteView bytes) override {
        OVERLAPPED position = At(offset);
        DWORD count = 0;
        return WriteFile(handle_.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &count, &position) &&
               count == bytes.size();
    }

    bool Truncate(std::uint64_t size) override {
        const LARGE_INTEGER end{.QuadPart = static_cast<LONGLONG>(size)};
        return SetFilePointerEx(handle_.get(), end, nullptr, FILE_BEGIN) && SetEndOfFile(handle_.get());
    }

    bool Flush() override { return FlushFileBuffers(handle_.get()) != FALSE; }

private:
    OwnedHandle handle_;
};

DWORD Disposition(OpenMode mode) {
    if (mode == OpenMode::CreateNew) return CREATE_NEW;
    return mode == OpenMode::UpdateOrCreate ? OPEN_ALWAYS : OPEN_EXISTING;
}

DWORD ShareFlags(Sharing sharing) {
    if (sharing == Sharing::None) return 0;
    return sharing == Sharing::Read ? FILE_SHARE_READ : FILE_SHARE_READ | FILE_SHARE_WRITE;
}

// The two system records name these fields alike.
template <typename Record>
FileInfo Describe(std::string name, const Record& record) {
    return {std::move(name), (record.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0,
            Join64(record.nFileSizeHigh, record.nFileSizeLow),
            Join64(record.ftLastWriteTime.dwHighDateTime, record.ftLastWriteTime.dwLowDateTime)};
}

}  // namespace

std::unique_ptr<File> Disk::Open(const std::string& path, OpenMode mode, Sharing sharing) {
    const DWORD access = mode == OpenMode::Read ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
    OwnedHandle handle = OwnFile(CreateFileA(path.c_str(), access, ShareFlags(sharing), nullptr, Disposition(mode),
                                             FILE_ATTRIBUTE_NORMAL, nullptr));
    return handle ? std::make_unique<DiskFile>(std::move(handle)) : nullptr;
}

std::optional<FileInfo> Disk::Find(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA record{};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &record)) return std::nullopt;
    return Describe(FileNameOf(path), record);
}

std::vector<FileInfo> Disk::List(const std::string& folder, const std::string& pattern) {
    WIN32_FIND_DATAA record{};
    const HANDLE first = FindFirstFileA(JoinPath(folder, pattern).c_str(), &record);
    if (first == INVALID_HANDLE_VALUE) return {};

    const Owned<HANDLE, FindClose> search(first);
    std::vector<FileInfo> found;
    do {
        const std::string name = record.cFileName;
        if (name != "." && name != "..") found.push_back(Describe(name, record));
    } while (FindNextFileA(search.get(), &record));
    return found;
}

bool Disk::Rename(const std::string& from, const std::string& to) {
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH) != FALSE;
}

bool Disk::Replace(const std::string& from, const std::string& to) {
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
}

bool Disk::Remove(const std::string& path) {
    return DeleteFileA(path.c_str()) != FALSE;
}

bool Disk::EnsureFolder(const std::string& path) {
    if (const auto found = Find(path)) return found->isFolder;
    const std::string folder = path.substr(0, path.find_last_not_of("\\/") + 1);
    const std::string parent = FolderOf(folder);
    if (!parent.empty() && parent.size() < folder.size() && !EnsureFolder(parent)) return false;
    return CreateDirectoryA(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

std::uint32_t Disk::LastError() const {
    return GetLastError();
}

std::string FullPath(const std::string& path) {
    std::string full(GetFullPathNameA(path.c_str(), 0, nullptr, nullptr), '\0');
    if (full.empty()) return path;
    full.resize(GetFullPathNameA(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr));
    return full;
}

}  // namespace qarv::win
