#include "common/formats/notepad.h"

#include <algorithm>

#include "common/base/text.h"
#include "common/formats/byte_reader.h"

namespace qarv {
namespace {

// Where a field starts in its record. The record's last byte only ends the last field.
std::optional<std::size_t> FieldStart(std::string_view record, int field) {
    record.remove_suffix(1);
    std::size_t start = 0;
    for (int passed = 1; passed < field; ++passed) {
        const std::size_t end = record.find('\0', start);
        if (end == record.npos) return std::nullopt;
        start = end + 1;
    }
    return start;
}

}  // namespace

std::vector<ByteView> NotepadRecords(ByteView notepad) {
    std::vector<ByteView> records;
    ByteReader in(notepad);
    while (const std::uint8_t length = in.U8()) {
        const ByteView record = in.Take(length);
        if (in.Ok()) records.push_back(record);
    }
    return records;
}

std::optional<NotepadField> GetNotepadField(ByteView notepad, int record, int field) {
    const std::vector<ByteView> records = NotepadRecords(notepad);
    const auto index = static_cast<std::size_t>(std::max(record, 1) - 1);
    if (index >= records.size()) return std::nullopt;
    const auto start = FieldStart(AsText(records[index]), field);
    if (!start) return std::nullopt;

    std::string_view text = UpToNul(AsText(records[index]).substr(*start));
    FieldMark mark = FieldMark::Plain;
    if (text.starts_with('?') || text.starts_with('!')) {
        mark = text.front() == '?' ? FieldMark::ReadOnly : FieldMark::Hidden;
        text.remove_prefix(1);
    }
    if (text.empty()) mark = FieldMark::Hidden;
    return NotepadField{std::string(text), mark, static_cast<std::size_t>(text.data() - AsText(notepad).data())};
}

std::vector<NotepadPair> NotepadPairs(ByteView notepad, int record) {
    std::vector<NotepadPair> pairs;
    for (int label = 1;; label += 2) {
        std::optional<NotepadField> name = GetNotepadField(notepad, record, label);
        std::optional<NotepadField> value = name ? GetNotepadField(notepad, record, label + 1) : std::nullopt;
        if (!value) return pairs;
        pairs.push_back({std::move(*name), std::move(*value)});
    }
}

std::string UpperCaseInPlace(Bytes& notepad, const NotepadField& field) {
    std::string upper = ToUpper(field.text);
    std::ranges::copy(upper, notepad.begin() + static_cast<std::ptrdiff_t>(field.offset));
    return upper;
}

bool SetNotepadField(Bytes& notepad, int record, int field, std::string_view text) {
    const auto found = GetNotepadField(notepad, record, field);
    if (!found || found->text.size() != text.size()) return false;
    std::ranges::copy(text, notepad.begin() + static_cast<std::ptrdiff_t>(found->offset));
    return true;
}

}  // namespace qarv
