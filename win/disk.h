// The real files and folders. A Disk has no state: make one wherever it is needed.
#pragma once

#include "common/base/file_system.h"

namespace qarv::win {

class Disk final : public FileSystem {
public:
    std::unique_ptr<File> Open(const std::string& path, OpenMode mode, Sharing sharing) override;
    std::optional<FileInfo> Find(const std::string& path) override;
    std::vector<FileInfo> List(const std::string& folder, const std::string& pattern) override;
    bool Rename(const std::string& from, const std::string& to) override;
    bool Replace(const std::string& from, const std::string& to) override;
    bool Remove(const std::string& path) override;
    bool EnsureFolder(const std::string& path) override;
    std::uint32_t LastError() const override;
};

// The path from its drive on, however it was given.
[[nodiscard]] std::string FullPath(const std::string& path);

}  // namespace qarv::win
