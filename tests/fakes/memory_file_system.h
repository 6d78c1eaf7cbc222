// A file system in memory that behaves as Windows does (names ignore case, open files lock others out), and that can
// fail any one write.
#pragma once

#include <functional>
#include <map>
#include <set>

#include "common/base/file_system.h"
#include "common/base/text.h"

namespace qarv::test {

class MemoryFileSystem final : public FileSystem {
public:
    // The test's own access, which never fails and is not counted. Put also creates the file's folder.
    void Put(const std::string& path, ByteView bytes);
    void Put(const std::string& path, std::string_view text) { Put(path, AsBytes(text)); }
    void PutFolder(const std::string& path);
    [[nodiscard]] Bytes Contents(const std::string& path) const;  // Empty for an absent file.
    [[nodiscard]] std::string Text(const std::string& path) const { return std::string(AsText(Contents(path))); }
    [[nodiscard]] std::vector<std::string> Paths() const;
    [[nodiscard]] std::map<std::string, Bytes> Snapshot() const;

    // Fails the nth change from now on (from 0): a creation, write, truncation, flush or renaming. A write that fails
    // leaves half of its bytes behind.
    void FailWrite(int n);
    [[nodiscard]] bool HasFailed() const { return hasFailed_; }

    // The nth change from now on goes as FailWrite has it, and after it no change at all reaches the disk, removals
    // included: what is left is what a program killed at that moment leaves. Revive lets changes through again.
    void KillAt(int n);
    void Revive() { killing_ = killed_ = false; }
    [[nodiscard]] bool IsKilled() const { return killed_; }

    [[nodiscard]] std::uint64_t BytesRead() const { return bytesRead_; }

    std::unique_ptr<File> Open(const std::string& path, OpenMode mode, Sharing sharing) override;
    std::optional<FileInfo> Find(const std::string& path) override;
    std::vector<FileInfo> List(const std::string& folder, const std::string& pattern) override;
    bool Rename(const std::string& from, const std::string& to) override;
    bool Replace(const std::string& from, const std::string& to) override;
    bool Remove(const std::string& path) override;
    bool EnsureFolder(const std::string& path) override;
    std::uint32_t LastError() const override { return lastError_; }

private:
    class OpenFile;

    struct Stored {
        Bytes bytes;
        std::uint64_t writeTime = 0;
        std::set<const OpenFile*> users;
    };

    bool Fail(std::uint32_t error);
    bool MayChange();
    [[nodiscard]] bool HasFolderFor(const std::string& path) const;
    [[nodiscard]] bool IsInUse(const std::string& path) const;

    std::map<std::string, std::shared_ptr<Stored>, LessNoCase> files_;
    std::set<std::string, LessNoCase> folders_;  // Each ends in a backslash.
    std::optional<int> changesUntilFailure_;
    bool hasFailed_ = false;
    bool killing_ = false;
    bool killed_ = false;
    std::uint64_t time_ = 0;
    std::uint64_t bytesRead_ = 0;
    std::uint32_t lastError_ = 0;
};

// Runs the scenario on a new file system whose first write fails, then its second, and so on, and last with no failure.
void ForEachFailingWrite(const std::function<void(MemoryFileSystem&)>& scenario);

}  // namespace qarv::test
