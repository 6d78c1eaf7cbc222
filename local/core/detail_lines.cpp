#include "local/core/detail_lines.h"

#include "common/base/text.h"

namespace qarv::local {
namespace {

bool StartsWithAny(const TextSource& texts, const std::string& line, std::initializer_list<int> ids) {
    for (const int id : ids) {
        if (line.starts_with(texts(id))) return true;
    }
    return false;
}

int Order(int comparison) {
    return comparison < 0 ? -1 : comparison > 0 ? 1 : 0;
}

}  // namespace

std::vector<std::string> SplitDetails(const std::string& details) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < details.size()) {
        const auto end = details.find("\r\n", from);
        if (end == std::string::npos) {
            lines.push_back(details.substr(from));
            break;
        }
        lines.push_back(details.substr(from, end - from));
        from = end + 2;
    }
    return lines;
}

EntryImage DetailImage(const TextSource& texts, const std::string& line) {
    if (StartsWithAny(texts, line, {text::kReadingData, text::kDeletingDataOf, text::kDeletingZkjOf})) {
        return EntryImage::Chart;
    }
    if (StartsWithAny(texts, line, {text::kReadingSettingsOf, text::kDeletingSettingsOf})) return EntryImage::Settings;
    if (StartsWithAny(texts, line, {text::kDataReadOk, text::kSettingsReadOk, text::kCompletedOk, text::kDeletedOk})) {
        return EntryImage::Done;
    }
    if (StartsWithAny(texts, line, {text::kAppendingData, text::kSavingDataTo})) return EntryImage::Blank;
    if (StartsWithAny(texts, line, {text::kCompletedWithGaps, text::kAppendingGap})) return EntryImage::Gaps;
    return EntryImage::Failed;
}

bool IsSavedFileLine(const TextSource& texts, const std::string& line) {
    return line.starts_with(texts(text::kSavingDataTo));
}

bool HasFinalText(const TextSource& texts, const std::string& statusText) {
    for (const int id : {text::kCompletedWithErrorsAndGaps, text::kCompletedWithErrors, text::kCompletedWithGaps,
                         text::kCompletedOk, text::kErrorDeleting, text::kDeletedOk}) {
        if (statusText == texts(id)) return true;
    }
    return false;
}

std::optional<std::string> GraphCommandLine(const std::string& programFolder, const std::string& line,
                                            const std::string& dataFolder) {
    const auto colon = line.find(':');
    if (colon == std::string::npos) return std::nullopt;
    std::string file = line.substr(std::min(line.size(), colon + 2));
    if (file.find('\\') == std::string::npos && !dataFolder.empty()) {
        file = (dataFolder.back() == '\\' ? dataFolder : dataFolder + "\\") + file;
    }
    // Graph takes the rest of its command line as it is, so only the program is quoted.
    return "\"" + programFolder + "Graph.exe\" " + file;
}

int CompareEntries(const HandheldEntry& a, const HandheldEntry& b, int key) {
    switch (key) {
        case 0: return Order(static_cast<int>(a.loggerId) - static_cast<int>(b.loggerId));
        case 1: return Order(CompareNoCase(a.siteName, b.siteName));
        case 2: return -Order(CompareNoCase(a.statusText, b.statusText));
        case 10:
            return Order(CompareNoCase(a.zkjKey.substr(std::min<std::size_t>(2, a.zkjKey.size())),
                                       b.zkjKey.substr(std::min<std::size_t>(2, b.zkjKey.size()))));
        case 11: return Order(CompareNoCase(a.zkjKey.substr(0, 2), b.zkjKey.substr(0, 2)));
        default: return 0;
    }
}

}  // namespace qarv::local
