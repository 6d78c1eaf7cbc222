// The dialog "Select Data File": folders on the left, their files on the right, and the answer in a box below.
#pragma once

#include <array>

#include "chooser/ui/folder_tree.h"
#include "chooser/ui/page.h"
#include "win/tab_keys.h"

namespace qarv::chooser {

enum class Tab { Sites, Files, Details };

struct SelectOptions {
    Tab tab{};
    std::string folder;         // Empty for the default one.
    std::string defaultFolder;  // Also stands in for a folder that is not there.
    std::string file;
    bool severalFiles = false;
};

class SelectDialog final : public win::Dialog {
public:
    SelectDialog(SelectOptions options, FileSystem& files, DetailsCache& cache);

    // Full paths on lines of their own, or whatever the user typed.
    [[nodiscard]] const std::string& Result() const { return result_; }

    [[nodiscard]] Tab ShownTab() const { return tab_; }
    [[nodiscard]] const std::string& CurrentFolder() const { return currentFolder_; }

private:
    void OnCreate() override;
    void OnInit() override;
    void OnFolderSelected(const std::string& path);
    void SetFileNames(const std::vector<std::string>& names);
    void AcceptOnDoubleClick();

    void OpenFirstFolder();
    void ShowTab(Tab tab);
    [[nodiscard]] std::unique_ptr<Page> CreateTabPage(Tab tab);
    [[nodiscard]] std::unique_ptr<Page>& PageOf(Tab tab) { return pages_.at(static_cast<std::size_t>(tab)); }

    SelectOptions options_;
    PageContext context_;
    FolderTree folders_;
    std::array<std::unique_ptr<Page>, 3> pages_;  // Each is made when it is first shown.
    Tab tab_;
    std::string currentFolder_;
    std::string result_;
    win::TabKeys tabKeys_;
};

}  // namespace qarv::chooser
