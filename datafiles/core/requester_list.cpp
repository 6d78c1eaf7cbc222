#include "datafiles/core/requester_list.h"

#include <algorithm>

#include "common/base/path.h"
#include "common/base/text.h"
#include "common/formats/series_length.h"
#include "datafiles/core/opener.h"
#include "datafiles/res/resource.h"

namespace qarv::datafiles {
namespace {

constexpr std::uint16_t kSumFileId = 0xFFFF;

std::vector<std::string> PatternsOf(SiteKind kind) {
    if (kind == SiteKind::Permanent) return {"*.DAT", "*.S*"};
    return {"*.0*", "*.1*", "*.2*", "*.3*", "*.4*", "*.5*", "*.6*", "*.7*", "*.8*", "*.9*"};
}

}  // namespace

bool RequesterList::Start(bool temporary, bool permanent) {
    if (permanent) Toggle(SiteKind::Permanent);
    if (temporary || entries_.empty()) Toggle(SiteKind::Temporary);
    if (!permanent && entries_.empty()) Toggle(SiteKind::Permanent);
    return !entries_.empty();
}

void RequesterList::Toggle(SiteKind kind) {
    KindState& state = kinds_[static_cast<int>(kind)];
    if (!state.isScanned) Scan(kind);
    state = {.isShown = !state.isShown, .isScanned = true};
    SortBy(sortKey_);
}

void RequesterList::SortBy(SortKey key) {
    sortKey_ = key;
    std::ranges::stable_sort(entries_, [key](const Entry& a, const Entry& b) {
        switch (key) {
            case SortKey::Site: return a.header.site < b.header.site;
            case SortKey::Measurand: return a.header.measurand < b.header.measurand;
            case SortKey::Start: return a.header.start > b.header.start;
            case SortKey::End: return a.end > b.end;
            default: return a.loggerId < b.loggerId;
        }
    });
}

std::vector<RequesterLine> RequesterList::Lines() const {
    std::vector<RequesterLine> lines;
    for (const Entry& entry : entries_) {
        if (!IsShown(entry.kind) || !StartsWithNoCase(entry.header.measurand, measurandPrefix_)) continue;
        lines.push_back({entry.fileName, Describe(entry)});
    }
    return lines;
}

void RequesterList::Scan(SiteKind kind) {
    const std::string folder = environment_.FolderPrefix(Folder::Data);
    if (folder.empty()) return;
    for (const std::string& pattern : PatternsOf(kind)) {
        for (const FileInfo& file : environment_.Files().List(folder, pattern)) {
            // A pattern can also fit at an earlier point of the name, and a file is to be listed once.
            const bool fits = MatchesWildcards(ExtensionOf(file.name), pattern);
            if (fits && !file.isFolder && HasDataExtension(file.name)) Add(file.name);
        }
    }
}

void RequesterList::Add(const std::string& fileName) {
    const auto series = DataSeries::Open(library_, fileName, {.offerDownload = false}, "");
    if (!series) return;
    const DataInfo& info = series->Info();
    entries_.push_back({.fileName = fileName,
                        .kind = info.isTemporary ? SiteKind::Temporary : SiteKind::Permanent,
                        .isSum = info.IsSum(),
                        .loggerId = info.IsSum() ? kSumFileId : NumberAtStart(fileName),
                        .header = info.header,
                        .end = TimeFrom(info.header.start, SeriesDuration(info.header.interval, info.sampleCount))});
}

std::string RequesterList::Describe(const Entry& entry) const {
    const std::string source =
        entry.isSum ? environment_.Text(IDS_SUM_FILE)
                    : fmt::format("{:>4}\t{:04}", entry.kind == SiteKind::Temporary ? "T" : "P", entry.loggerId);
    return Join({source, entry.header.site, entry.header.measurand, DateText(entry.header.start), DateText(entry.end)},
                "\t");
}

std::string RequesterList::DateText(const DateTime& date) const {
    const bool hasMonth = date.month >= 1 && date.month <= 12;
    const std::string month = hasMonth ? environment_.Text(IDS_JANUARY + date.month - 1).substr(0, 3) : "";
    return Sprintf("%d %3s %d", date.day, month, date.year % 100);
}

}  // namespace qarv::datafiles
