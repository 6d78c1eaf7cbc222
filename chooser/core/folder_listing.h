// The data files of a folder, as rows and as a tree of sites.
#pragma once

#include <vector>

#include "chooser/core/details_cache.h"

namespace qarv::chooser {

// Negative, zero or positive, in the order of the user's language.
using TextOrder = std::function<int(const std::string&, const std::string&)>;

struct ListedFile {
    std::string name;
    DataFileKind kind{};
    std::uint64_t lastWriteTime = 0;
    FileDetails details;
};

// By name alone: the details stay empty.
[[nodiscard]] std::vector<ListedFile> ListDataFiles(FileSystem& files, const std::string& folder);

// Leaves out the files whose details cannot be read.
[[nodiscard]] std::vector<ListedFile> ListWithDetails(FileSystem& files, const std::string& folder,
                                                      DetailsCache& cache);

enum class Column { FileName, Site, Measurand, Start, End };

[[nodiscard]] std::vector<std::string> CellsOf(const ListedFile& file, const TextSource& text);

// Dates are compared by their day, and files without dates come last.
[[nodiscard]] int CompareDetailsRows(const ListedFile& a, const ListedFile& b, Column column, const TextOrder& order);

// Sites hold measurands. A measurand stands for its file, or with several files is a group that holds them.
struct SiteNode {
    std::string text;
    std::optional<ListedFile> file;
    std::vector<SiteNode> children;

    [[nodiscard]] std::vector<std::string> FileNames() const;
};

[[nodiscard]] std::vector<SiteNode> GroupBySite(std::vector<ListedFile> files, const TextOrder& order);

}  // namespace qarv::chooser
