// The labelled rows that a VSK logger's notepad gives a panel: in one record, row k is field 2k + 1 (the label) and
// field 2k + 2 (the value). A value is edited in place and keeps its width, so the notepad keeps its layout.
#pragma once

#include <string>
#include <vector>

#include "common/formats/notepad.h"

namespace qarv::panels {

inline constexpr int kNotepadRows = 8;
inline constexpr std::size_t kLongestTypedValue = 49;

struct NotepadRow {
    int row = 0;  // Its place, which hidden rows before it keep.
    std::string label;
    std::string value;      // Without its trailing blanks.
    std::size_t width = 0;  // Of the stored value, which an entry never exceeds.
    bool readOnly = false;

    [[nodiscard]] int ValueField() const { return 2 * row + 2; }
};

enum class HiddenLabels {
    MarkedOnly,    // A label marked '!' or empty hides its row.
    AlsoControls,  // So does one that starts with the character 1.
};

// The rows that are shown, up to the first one whose label or value is missing.
[[nodiscard]] std::vector<NotepadRow> NotepadRows(ByteView notepad, int record, HiddenLabels hidden);

// The rows that a window makes room for: up to the last one shown, gaps included.
[[nodiscard]] int RowsSpanned(const std::vector<NotepadRow>& rows);

// Pads or cuts the typed text to the value's width and writes it in place. A backslash would split the field in the
// logger, and a '!' as the record's last character would end the notepad there; each becomes a blank. False when the
// field is missing.
[[nodiscard]] bool EnterNotepadValue(Bytes& notepad, int record, int field, std::string_view typed);

}  // namespace qarv::panels
