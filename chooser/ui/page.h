// What the three pages share. Each shows the data files of one folder in a single control.
#pragma once

#include "chooser/core/folder_listing.h"
#include "win/dialog.h"

namespace qarv::chooser {

// What a page needs of its dialog.
struct PageContext {
    FileSystem& files;
    DetailsCache& cache;
    bool severalFiles = false;
    std::function<void(const std::vector<std::string>& names)> choose;
    std::function<void()> accept;
};

class Page : public win::Dialog {
public:
    [[nodiscard]] const std::string& Folder() const { return folder_; }
    void LoadFolder(const std::string& folder);

protected:
    Page(int templateId, int controlId, PageContext context);

    // Empties the control and fills it for the folder.
    virtual void Fill() = 0;

    [[nodiscard]] const PageContext& Context() const { return context_; }

    // The pictures start with those of the kinds of file.
    [[nodiscard]] HIMAGELIST Images() const { return images_.get(); }
    [[nodiscard]] static int ImageOf(const ListedFile& file) { return static_cast<int>(file.kind); }

private:
    int controlId_;
    PageContext context_;
    win::OwnedImageList images_;
    std::string folder_;
};

}  // namespace qarv::chooser
