#include "panels/core/notepad_rows.h"

#include "common/base/text.h"

namespace qarv::panels {
namespace {

bool HidesRow(const NotepadField& label, HiddenLabels hidden) {
    if (label.mark == FieldMark::Hidden) return true;
    return hidden == HiddenLabels::AlsoControls && label.text.front() == '\1';
}

// Whether the byte at that offset is the last before its record's terminator, which the logger gets as a CR.
bool EndsRecord(ByteView notepad, std::size_t offset) {
    for (const ByteView record : NotepadRecords(notepad)) {
        const auto end = static_cast<std::size_t>(record.data() - notepad.data()) + record.size();
        if (offset + 2 == end) return true;
    }
    return false;
}

}  // namespace

std::vector<NotepadRow> NotepadRows(ByteView notepad, int record, HiddenLabels hidden) {
    std::vector<NotepadRow> rows;
    for (int row = 0; row < kNotepadRows; ++row) {
        const auto label = GetNotepadField(notepad, record, 2 * row + 1);
        if (!label) break;
        if (HidesRow(*label, hidden)) continue;
        const auto value = GetNotepadField(notepad, record, 2 * row + 2);
        if (!value) break;
        rows.push_back({.row = row,
                        .label = label->text,
                        .value = std::string(TrimRight(value->text)),
                        .width = value->text.size(),
                        .readOnly = value->mark == FieldMark::ReadOnly});
    }
    return rows;
}

int RowsSpanned(const std::vector<NotepadRow>& rows) {
    return rows.empty() ? 0 : rows.back().row + 1;
}

bool EnterNotepadValue(Bytes& notepad, int record, int field, std::string_view typed) {
    const auto stored = GetNotepadField(notepad, record, field);
    if (!stored) return false;
    std::string text(typed.substr(0, std::min(typed.size(), kLongestTypedValue)));
    text.resize(stored->text.size(), ' ');
    for (char& c : text) {
        if (c == '\\') c = ' ';
    }
    if (!text.empty() && text.back() == '!' && EndsRecord(notepad, stored->offset + text.size() - 1)) {
        text.back() = ' ';
    }
    return SetNotepadField(notepad, record, field, text);
}

}  // namespace qarv::panels
