// The two pages that list files: "Files" by name alone, and "Details" in columns that can be sorted.
#pragma once

#include "chooser/ui/page.h"
#include "win/list_view.h"

namespace qarv::chooser {

class ListPage : public Page {
protected:
    ListPage(int templateId, PageContext context);

    void OnCreate() override;

    // In the order of their names. Each row's data is its place in Files().
    void ShowFiles(std::vector<ListedFile> files,
                   const std::function<std::vector<std::string>(const ListedFile&)>& cells);

    [[nodiscard]] const std::vector<ListedFile>& Files() const { return files_; }
    [[nodiscard]] win::ListView List() const;

private:
    void OnListClicked() const;

    std::vector<ListedFile> files_;
};

class FilesPage final : public ListPage {
public:
    explicit FilesPage(PageContext context);

private:
    void OnInit() override;
    void Fill() override;
};

class DetailsPage final : public ListPage {
public:
    explicit DetailsPage(PageContext context);

private:
    void OnInit() override;
    void Fill() override;
    void SortBy(Column column);
    static int CALLBACK CompareRows(LPARAM a, LPARAM b, LPARAM self);

    Column sortColumn_{};
};

}  // namespace qarv::chooser
