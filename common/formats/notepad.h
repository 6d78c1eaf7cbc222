// The notepad of a VSK logger as the PC holds it: records, each a length byte and a run of NUL-ended fields, up to a
// length of zero. Records and fields are counted from 1.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/base/bytes.h"

namespace qarv {

enum class FieldMark {
    Plain = 0,
    ReadOnly = 1,  // The field starts with '?'.
    Hidden = 2,    // The field starts with '!', or has no text.
};

struct NotepadField {
    std::string text;  // Without its mark.
    FieldMark mark{};
    std::size_t offset = 0;  // Of the text in the notepad, for changing it in place.
};

// The record that describes a channel (from 0). Its fields are pairs of a label and a value.
[[nodiscard]] constexpr int ChannelRecordNumber(int channel) {
    return 2 * channel + 4;
}

// The contents of the whole records, without their length bytes.
[[nodiscard]] std::vector<ByteView> NotepadRecords(ByteView notepad);

[[nodiscard]] std::optional<NotepadField> GetNotepadField(ByteView notepad, int record, int field);

struct NotepadPair {
    NotepadField label;  // Fields 1, 3, 5 ...
    NotepadField value;  // and the one after each.
};

// The label and value pairs of a record, up to the first label that has no value.
[[nodiscard]] std::vector<NotepadPair> NotepadPairs(ByteView notepad, int record);

// Upper-cases a field's text where it stands, and gives the new text.
std::string UpperCaseInPlace(Bytes& notepad, const NotepadField& field);

// Writes the text over a field's value, after its mark. The records keep their shape, so the text must have the
// value's length; false when it has not, or the field is missing.
[[nodiscard]] bool SetNotepadField(Bytes& notepad, int record, int field, std::string_view text);

}  // namespace qarv
