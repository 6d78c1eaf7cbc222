#include "datafiles/core/opener.h"

#include <algorithm>

#include "common/base/text.h"
#include "common/formats/nesting.h"
#include "datafiles/core/data_file_opening.h"
#include "datafiles/core/handheld_file.h"
#include "datafiles/core/part_list.h"
#include "datafiles/core/sum_opening.h"
#include "datafiles/res/resource.h"

namespace qarv::datafiles {
namespace {

bool HasDataExtensionAfter(std::string_view name, std::size_t point) {
    if (point == name.npos) return false;
    const std::string extension = ToLower(name.substr(point + 1, 3));
    return extension == "dat" || extension == "sum" || std::ranges::count_if(extension, IsDigit) == 3;
}

}  // namespace

DataHandle Opener::Open(const std::string& text) {
    // A part list refuses an entry that cannot be opened with its own message; a sum is told here.
    if (levels_.size() == kDeepestNesting) {
        if (levels_.back().isSum) Refuse(IDS_SUM_TOO_DEEP);
        return DataHandle::None;
    }
    const DataHandle handle = library_.items.Reserve();
    if (handle == DataHandle::None) return handle;

    levels_.emplace_back();
    auto item = Build({.handle = handle, .definition = text});
    std::vector<DataHandle> parts = std::move(levels_.back().parts);
    levels_.pop_back();

    if (!item) {
        library_.items.Abandon(handle, parts);
        return DataHandle::None;
    }
    library_.items.Fill(handle, std::move(item), std::move(parts));
    if (!levels_.empty()) levels_.back().parts.push_back(handle);
    return handle;
}

std::unique_ptr<Item> Opener::Build(DataInfo info) {
    const std::string text = info.definition;
    const bool isInline = text.find('"') != text.npos;
    const std::size_t point = text.rfind('.');
    const char kind = isInline || point == text.npos ? '\0' : ToUpper(text[point + 1]);
    levels_.back().isSum = isInline || kind == 'S';

    if (isInline) return OpenInlineSum(*this, info);
    if (point == text.npos) return RefuseAsUnreadable(text);
    info.fileName = library_.edition == Edition::Older ? text : ShortName(text, library_.edition);
    switch (kind) {
        case 'D': return OpenDataFile(*this, info);
        case 'L': return OpenPartList(*this, info);
        case 'S': return OpenSumFile(*this, info);
        case 'Z': return OpenHandheldFile(*this, info);
        default: return OpenTemporaryCopy(*this, info);
    }
}

std::optional<std::string> Opener::Locate(const std::string& text, Folder folder) const {
    const bool isBare = text.find('\\') == text.npos;
    const std::string prefix = isBare ? library_.environment.FolderPrefix(folder) : "";
    if (isBare ? prefix.empty() : folder == Folder::Temporary) return std::nullopt;

    if (prefix.size() + text.size() >= LayoutOf(library_.edition).pathSize) return std::nullopt;
    return prefix + text;
}

std::optional<Bytes> Opener::ReadAll(const std::optional<std::string>& path) const {
    return path ? ReadWholeFile(library_.environment.Files(), *path, Sharing::Read) : std::nullopt;
}

bool Opener::Enter(const std::string& path) {
    if (std::ranges::any_of(levels_, [&](const Level& level) { return EqualNoCase(level.path, path); })) return false;
    levels_.back().path = path;
    return true;
}

std::nullptr_t Opener::Refuse(const std::string& message) const {
    library_.environment.Tell(message, caption_, MessageIcon::Warning);
    return nullptr;
}

std::nullptr_t Opener::RefuseAsUnreadable(const std::string& text) const {
    return Refuse(Text(IDS_READ_ERROR) + " - " + text);
}

bool HasDataExtension(std::string_view name) {
    return HasDataExtensionAfter(name, name.find('.')) || HasDataExtensionAfter(name, name.rfind('.'));
}

std::uint16_t NumberAtStart(std::string_view text) {
    return static_cast<std::uint16_t>(LeadingInteger(text).value_or(0));
}

void TakeIdsFromName(DataInfo& info, std::string_view name) {
    const std::size_t underscore = name.find('_');
    info.loggerId = NumberAtStart(name);
    info.channel = underscore == name.npos ? 0 : NumberAtStart(name.substr(underscore + 1));
}

std::string ShortName(std::string_view text, Edition edition) {
    const std::string_view name = text.substr(text.rfind('\\') + 1);
    return std::string(edition == Edition::Older ? name : name.substr(0, kFileNameSize - 1));
}

}  // namespace qarv::datafiles
