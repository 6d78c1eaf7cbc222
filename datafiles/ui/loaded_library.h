// The library as a process holds it: the core, with the real disk, WIN.INI and windows around it.
#pragma once

#include <map>

#include "datafiles/core/library.h"
#include "win/disk.h"
#include "win/handles.h"

namespace qarv::datafiles {

struct RequesterOptions {
    bool temporarySites = false;
    bool permanentSites = false;
    HWND owner = nullptr;
    std::string title;
    std::string measurandPrefix;
};

class LoadedLibrary final : Environment {
public:
    explicit LoadedLibrary(Edition edition) : edition_(edition), core_(*this, edition) {}

    [[nodiscard]] Library& Core() { return core_; }

    // Callers get an item's definition as a movable memory block, which is kept until the item closes.
    [[nodiscard]] std::optional<Bytes> InfoRecord(DataHandle handle);
    bool Close(DataHandle handle);

    // The name of the file that the user chose.
    [[nodiscard]] std::optional<std::string> RunRequester(const RequesterOptions& options);

private:
    FileSystem& Files() override { return disk_; }
    std::string FolderPrefix(Folder folder) override;
    std::string LoggerIdLabel() override;
    std::string Text(int id) override;
    void Tell(const std::string& text, const std::string& caption, MessageIcon icon) override;
    bool AskYesNo(const std::string& text, const std::string& caption) override;
    bool WaitForDownload(std::uint16_t loggerId, const std::string& caption) override;

    Edition edition_;
    win::Disk disk_;
    Library core_;
    std::map<DataHandle, win::OwnedGlobal> definitionBlocks_;
    std::weak_ptr<void> openRequester_;
};

}  // namespace qarv::datafiles
