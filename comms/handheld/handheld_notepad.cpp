#include "comms/handheld/handheld_notepad.h"

#include <algorithm>

#include "common/base/text.h"
#include "common/formats/byte_writer.h"
#include "common/formats/notepad.h"

namespace qarv::comms {
namespace {

constexpr std::size_t kSlotSize = 255;  // A 256-byte slot with its terminator.
constexpr int kSiteRecord = 2;
constexpr int kLastNotesRecord = 18;
constexpr std::size_t kLongestNotes = 254;
constexpr std::size_t kLongestSite = 29;

int Priority(std::string_view label) {
    if (label.find("SITE NAME") != std::string_view::npos) return 3;
    return label.find("SITE") != std::string_view::npos ? 2 : 1;
}

}  // namespace

Bytes LoadHandheldNotepad(const std::vector<std::string>& lines) {
    ByteWriter out;
    for (std::string line : lines) {
        line = std::string(UpToNul(line)).substr(0, kSlotSize);
        if (line.starts_with('\t')) line = "\r";
        std::ranges::replace(line, '\\', '\0');
        // Room for this record and the end mark.
        if (out.Size() + line.size() + 3 > kHandheldNotepadSize) break;
        out.U8(LowByte(line.size() + 1)).Raw(line).U8(0);
    }
    return out.U8(0).Take();
}

HandheldSite ReadHandheldSite(Bytes& notepad, std::string_view idField) {
    HandheldSite site;
    int best = 0;
    // The setting is matched whatever its case: the field names are upper-cased, so a setting in lower case would
    // otherwise match nothing and give every file "Invalid Site ID".
    const std::string id = ToUpper(idField);
    for (const auto& [name, value] : NotepadPairs(notepad, kSiteRecord)) {
        const std::string upper = UpperCaseInPlace(notepad, name);
        if (const int priority = Priority(upper); priority > best) {
            best = priority;
            site.name = value.text;
        }
        if (!id.empty() && upper.find(id) != std::string::npos) {
            const std::string_view text = value.text;
            const std::size_t digits = std::min<std::size_t>(std::ranges::find_if_not(text, IsDigit) - text.begin(), 5);
            site.id = digits == 0 ? 0 : static_cast<unsigned>(*ParseInteger(text.substr(0, digits)) % 65536);
        }
    }
    site.name = std::string(Trim(site.name)).substr(0, kLongestSite);
    site.name = std::string(TrimRight(site.name));
    return site;
}

HandheldNotes ReadHandheldNotes(Bytes& notepad) {
    HandheldNotes result;
    bool nameFollows = false;
    bool noteFollows = false;
    for (int record = 1; record <= kLastNotesRecord; ++record) {
        for (int number = 1;; ++number) {
            const auto field = GetNotepadField(notepad, record, number);
            if (!field) break;
            const std::string upper = UpperCaseInPlace(notepad, *field);
            if (nameFollows && result.channelName.empty()) result.channelName = upper;
            if (noteFollows) result.notes += upper + "\r\n";
            nameFollows = upper.find("CH 1 NAME") != std::string::npos;
            noteFollows = field->mark == FieldMark::ReadOnly;
            if (noteFollows) result.notes += upper;
        }
    }
    result.notes = result.notes.substr(0, kLongestNotes);
    return result;
}

}  // namespace qarv::comms
