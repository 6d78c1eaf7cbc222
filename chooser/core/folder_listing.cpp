#include "chooser/core/folder_listing.h"

#include <algorithm>

#include "chooser/res/resource.h"
#include "common/base/path.h"
#include "common/base/text.h"

namespace qarv::chooser {
namespace {

std::string DateText(const DateTime& date, const TextSource& text) {
    const bool hasMonth = date.month >= 1 && date.month <= 12;
    return Sprintf("%2d %3.3s %04d", date.day, hasMonth ? text(IDS_JANUARY + date.month - 1) : "", date.year);
}

int CompareDays(const FileDetails& a, const FileDetails& b, Column column) {
    if (!a.HasDates() || !b.HasDates()) return b.HasDates() - a.HasDates();
    const auto day = [column](const FileDetails& file) {
        return StartOfDay(column == Column::Start ? file.header.start : file.endTime);
    };
    return (day(a) > day(b)) - (day(a) < day(b));
}

SiteNode& LastNamed(std::vector<SiteNode>& nodes, const std::string& text) {
    if (nodes.empty() || nodes.back().text != text) nodes.push_back({text});
    return nodes.back();
}

}  // namespace

std::vector<ListedFile> ListDataFiles(FileSystem& files, const std::string& folder) {
    std::vector<ListedFile> listed;
    if (folder.empty()) return listed;
    for (const FileInfo& file : files.List(folder, "*.*")) {
        const auto kind = DataFileKindOf(file.name);
        if (kind && !file.isFolder) listed.push_back({file.name, *kind, file.writeTime});
    }
    return listed;
}

std::vector<ListedFile> ListWithDetails(FileSystem& files, const std::string& folder, DetailsCache& cache) {
    std::vector<ListedFile> listed;
    for (ListedFile& file : ListDataFiles(files, folder)) {
        auto details = cache.DetailsOf(JoinPath(folder, file.name), file.lastWriteTime);
        if (!details) continue;
        file.details = std::move(*details);
        listed.push_back(std::move(file));
    }
    return listed;
}

std::vector<std::string> CellsOf(const ListedFile& file, const TextSource& text) {
    const FileDetails& details = file.details;
    const auto date = [&](const DateTime& time) { return details.HasDates() ? DateText(time, text) : ""; };
    return {file.name, details.header.site, details.header.measurand, date(details.header.start),
            date(details.endTime)};
}

int CompareDetailsRows(const ListedFile& a, const ListedFile& b, Column column, const TextOrder& order) {
    switch (column) {
        case Column::FileName: return order(a.name, b.name);
        case Column::Site: return order(a.details.header.site, b.details.header.site);
        case Column::Measurand: return order(a.details.header.measurand, b.details.header.measurand);
        default: return CompareDays(a.details, b.details, column);
    }
}

std::vector<std::string> SiteNode::FileNames() const {
    if (file) return {file->name};
    std::vector<std::string> names;
    for (const SiteNode& child : children) std::ranges::move(child.FileNames(), std::back_inserter(names));
    return names;
}

std::vector<SiteNode> GroupBySite(std::vector<ListedFile> files, const TextOrder& order) {
    std::ranges::stable_sort(files, [&](const ListedFile& a, const ListedFile& b) {
        for (const Column column : {Column::Site, Column::Measurand, Column::FileName}) {
            if (const int difference = CompareDetailsRows(a, b, column, order)) return difference < 0;
        }
        return false;
    });

    std::vector<SiteNode> sites;
    for (const ListedFile& file : files) {
        const DataFileHeader& header = file.details.header;
        LastNamed(LastNamed(sites, header.site).children, header.measurand).children.push_back({file.name, file});
    }
    for (SiteNode& site : sites) {
        for (SiteNode& measurand : site.children) {
            if (measurand.children.size() != 1) continue;
            measurand.file = std::move(measurand.children.front().file);
            measurand.children.clear();
        }
    }
    return sites;
}

}  // namespace qarv::chooser
