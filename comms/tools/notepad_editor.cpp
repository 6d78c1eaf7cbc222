#include "comms/tools/notepad_editor.h"

#include "common/base/text.h"
#include "common/formats/notepad.h"
#include "comms/files/channel_notepad.h"
#include "comms/link/commands.h"
#include "comms/tools/logger_identity.h"

namespace qarv::comms {

namespace {

constexpr std::uint16_t kChannelSettings = 80;
constexpr std::uint8_t kChannelSettingsSize = 15;
constexpr std::uint16_t kStatus = 96;
constexpr std::string_view kGap = "   ";
constexpr std::size_t kLongestTyped = 254;

std::uint32_t RowData(int record, int labelField) {
    return static_cast<std::uint32_t>(record) << 16 | static_cast<std::uint32_t>(labelField);
}

}  // namespace

std::vector<NotepadRow> BuildNotepadRows(ByteView notepad, int record) {
    std::vector<NotepadRow> rows;
    for (int f = 2;;) {
        const std::optional<NotepadField> field = GetNotepadField(notepad, record, f);
        if (!field) break;
        const std::optional<NotepadField> next = GetNotepadField(notepad, record, f + 1);
        if (field->mark == FieldMark::Hidden) {
            ++f;
        } else if (next && next->mark == FieldMark::Plain) {
            rows.push_back({field->text + std::string(kGap) + next->text, RowData(record, f)});
            f += 2;
        } else if (field->mark == FieldMark::ReadOnly) {
            rows.push_back({field->text, 0});
            ++f;
        } else {
            const std::optional<NotepadField> before = GetNotepadField(notepad, record, f - 1);
            if (f > 1 && before && before->mark != FieldMark::Hidden) {
                rows.push_back({before->text + std::string(kGap) + field->text, RowData(record, f - 1)});
            } else {
                rows.push_back({field->text, 0});
            }
            ++f;
        }
    }
    return rows;
}

std::vector<NotepadRow> FillNotepadList(ByteView notepad, std::uint8_t channelMask, std::string_view settingsHeading) {
    std::vector<NotepadRow> rows;
    if (const auto first = GetNotepadField(notepad, 1, 1)) rows.push_back({first->text, 0});
    rows.push_back({"", 0});
    rows.push_back({std::string(settingsHeading), 0});
    const auto append = [&rows](std::vector<NotepadRow> more) { rows.insert(rows.end(), more.begin(), more.end()); };
    append(BuildNotepadRows(notepad, 2));
    for (int channel = 0; channel < kVskChannels; ++channel) {
        if ((channelMask & (1 << channel)) == 0) continue;
        rows.push_back({"", 0});
        rows.push_back({GetToolChannelName(notepad, channel, true), 0});
        append(BuildNotepadRows(notepad, ChannelRecordNumber(channel)));
    }
    return rows;
}

NotepadFieldEdit ShowNotepadField(ByteView notepad, std::uint32_t data, std::string_view idField) {
    if (data == 0) return {};
    const int record = static_cast<int>(data >> 16);
    const int labelField = static_cast<int>(data & 0xFFFF);
    const std::optional<NotepadField> label = GetNotepadField(notepad, record, labelField);
    const std::optional<NotepadField> value = GetNotepadField(notepad, record, labelField + 1);
    if (!label || !value) return {};
    NotepadFieldEdit edit;
    edit.record = record;
    edit.field = labelField + 1;
    edit.length = value->text.size();
    edit.label = TrimSpaces(label->text);
    edit.value = TrimSpaces(value->text);
    // The setting comes upper-cased, as the labels are compared, so that one in mixed case still finds its field; an
    // empty one names no field, where a prefix of nothing would make every field digits-only.
    const std::string upper = ToUpper(edit.label);
    edit.digitsOnly = !idField.empty() && upper.substr(0, idField.size()) == idField;
    return edit;
}

bool StoreNotepadField(Bytes& notepad, const NotepadFieldEdit& edit, std::string_view text) {
    if (edit.record == 0 || edit.field == 0) return false;
    const std::optional<NotepadField> value = GetNotepadField(notepad, edit.record, edit.field);
    if (!value) return false;
    std::string stored(text.substr(0, std::min(text.size(), kLongestTyped)));
    stored.resize(value->text.size(), ' ');
    for (char& c : stored) {
        if (c == '\\') c = ' ';
    }
    // A '!' that ends a record's last field reads as the notepad's end mark.
    const bool lastField = !GetNotepadField(notepad, edit.record, edit.field + 1);
    if (lastField && !stored.empty() && stored.back() == '!') stored.back() = ' ';
    return SetNotepadField(notepad, edit.record, edit.field, stored);
}

void ReadNotepadForEditor(Link& link, ToolHost& host, const FeatureLookup& features, NotepadEditorState& found) {
    using namespace notepad_code;
    CommsState& state = link.State();
    state.wakeNeeded = true;
    state.cancelRequested = false;
    host.Post(kReading);
    const auto fail = [&] {
        EndLoggerSession(link);
        host.Post(kReadFailed, kReadFailed);
    };
    if (!IdentifyLogger(link, features)) return fail();
    if (!ReadNotepad(link)) return fail();
    const auto settings = ReadLoggerMemory(link, kChannelSettings, kChannelSettingsSize);
    if (!settings) return fail();
    found.channelMask = 0;
    for (int channel = 0; channel < kVskChannels; ++channel) {
        if (((*settings)[2 * channel] & 0x03) != 0) found.channelMask |= static_cast<std::uint8_t>(1 << channel);
    }
    const auto status = ReadLoggerMemory(link, kStatus, 1);
    if (!status) return fail();
    found.logging = ((*status)[0] & 1) != 0;
    EndLoggerSession(link);
    host.Post(kRead, kRead);
}

void WriteNotepadFromEditor(Link& link, ToolHost& host) {
    CommsState& state = link.State();
    state.wakeNeeded = true;
    state.cancelRequested = false;
    const bool written = WriteNotepad(link);
    EndLoggerSession(link);
    host.Post(written ? notepad_code::kWritten : notepad_code::kWriteFailed);
}

}  // namespace qarv::comms
