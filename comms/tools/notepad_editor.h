// "Setup VSK Notepad": the notepad of a VSK logger as rows of label and value, the editing of one value within the
// length that it has, and the conversations that read the notepad and write it back.
#pragma once

#include <string>
#include <vector>

#include "comms/link/link.h"
#include "comms/tools/tool_host.h"
#include "comms/vsk/vsk_engine.h"

namespace qarv::comms {

namespace notepad_code {
inline constexpr std::uint32_t kReading = 1;
inline constexpr std::uint32_t kRead = 2;
inline constexpr std::uint32_t kReadingBlock = 3;  // Detail: the block or line. The notepad read posts it.
inline constexpr std::uint32_t kReadFailed = 9;
inline constexpr std::uint32_t kWritten = 10;
inline constexpr std::uint32_t kWriteFailed = 11;
}  // namespace notepad_code

// A row of the list: its text, and (record << 16) | label field for a row whose value can be edited, else 0.
struct NotepadRow {
    std::string text;
    std::uint32_t data = 0;
    bool operator==(const NotepadRow&) const = default;
};

// What the read found beside the notepad.
struct NotepadEditorState {
    std::uint8_t channelMask = 0;  // Bit c: channel c records something.
    bool logging = false;
};

// The rows of one record, from its field 2 on.
[[nodiscard]] std::vector<NotepadRow> BuildNotepadRows(ByteView notepad, int record);

// The whole list: the first record's first field, the heading and rows of the logger's settings, then each channel
// of the mask.
[[nodiscard]] std::vector<NotepadRow> FillNotepadList(ByteView notepad, std::uint8_t channelMask,
                                                      std::string_view settingsHeading);

// The value that a row edits.
struct NotepadFieldEdit {
    int record = 0;
    int field = 0;           // The value's; 0 for none.
    std::size_t length = 0;  // As stored, after its mark: the most that can be typed.
    std::string label;
    std::string value;
    bool digitsOnly = false;  // The logger's ID.
};

[[nodiscard]] NotepadFieldEdit ShowNotepadField(ByteView notepad, std::uint32_t data, std::string_view idField);

// The text, padded with blanks to the value's length, over the value. A '\' (which would split the field) and a '!'
// at the record's end (which would end the notepad) are stored as blanks. False when nothing was stored.
[[nodiscard]] bool StoreNotepadField(Bytes& notepad, const NotepadFieldEdit& edit, std::string_view text);

void ReadNotepadForEditor(Link& link, ToolHost& host, const FeatureLookup& features, NotepadEditorState& found);
void WriteNotepadFromEditor(Link& link, ToolHost& host);

}  // namespace qarv::comms
