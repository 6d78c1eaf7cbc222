// The dialogs that the site details of a download ask with: about each channel file, for the known site names, for
// the channel names, and the browser for a data file.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "comms/files/site_details.h"

namespace qarv::comms {

// "Save Data File" and "Create Data File", owned by one window.
class SiteQuestionDialogs final : public SiteQuestions {
public:
    explicit SiteQuestionDialogs(HWND owner) : owner_(owner) {}

    [[nodiscard]] FileChoice AskSave(const std::string& path) override;
    [[nodiscard]] CreateChoice AskCreate(const std::string& path) override;
    void ReportCannotDelete(const std::string& path) override;

private:
    HWND owner_;
};

// "Select Existing Site Name" over the site names of the data files in those folders; none when the user chose none.
// Without any name it says so.
[[nodiscard]] std::optional<std::string> BrowseSiteNames(HWND owner, FileSystem& files,
                                                         const std::vector<std::string>& folders);

// "Change Data File Channel Names" for the first eight channels of the list; the names change only on OK.
void EditChannelNames(HWND owner, ChannelFileList& list);

struct ChosenDataFile {
    std::string folder;
    std::optional<std::string> base;      // None when the title gives no base of file names.
    std::optional<std::string> siteName;  // Of the file's header.
};

// The system's file dialog for a data file, opening in that folder.
[[nodiscard]] std::optional<ChosenDataFile> ChooseDataFile(HWND owner, FileSystem& files, const std::string& folder);

}  // namespace qarv::comms
