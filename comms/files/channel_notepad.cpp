#include "comms/files/channel_notepad.h"

#include <fmt/format.h>

#include <algorithm>

#include "common/base/text.h"
#include "common/formats/channel_scale.h"

namespace qarv::comms {
namespace {

constexpr int kNameField = 2;
constexpr std::size_t kCutName = 14;

std::optional<NotepadField> Field(ByteView notepad, int channel, int field) {
    return GetNotepadField(notepad, ChannelRecordNumber(channel), field);
}

std::string FirstWord(std::string_view text) {
    text = TrimLeft(text);
    return std::string(text.substr(0, text.find(' ')));
}

std::string DefaultChannelName(int channel, std::optional<int> handheldChannel) {
    return fmt::format("Channel {}", static_cast<char>('1' + handheldChannel.value_or(channel)));
}

}  // namespace

float GetNotepadFloat(ByteView notepad, int channel, int field) {
    const auto found = Field(notepad, channel, field);
    return FieldNumber(found ? std::optional(found->text) : std::nullopt);
}

std::string GetNotepadUnits(ByteView notepad, int channel) {
    const auto scale = Field(notepad, channel, ScaleFields::kScale);
    return scale ? UnitsWord(scale->text) : "";
}

std::pair<std::string, std::string> GetNotepadFirstWords(ByteView notepad, int channel) {
    const auto scale = Field(notepad, channel, ScaleFields::kScale);
    const auto offset = Field(notepad, channel, ScaleFields::kOffset);
    return {scale ? FirstWord(scale->text) : "", offset ? FirstWord(offset->text) : ""};
}

std::string GetToolChannelName(ByteView notepad, int channel, bool cut, std::optional<int> handheldChannel) {
    const auto name = Field(notepad, channel, kNameField);
    if (!name || name->text.empty()) return DefaultChannelName(channel, handheldChannel);
    return cut ? name->text.substr(0, kCutName) : name->text;
}

bool SetNotepadChannelName(Bytes& notepad, int channel, std::string name, bool cut) {
    const auto field = Field(notepad, channel, kNameField);
    if (!field) return false;
    if (name.empty()) name = DefaultChannelName(channel, std::nullopt);
    if (cut) name = name.substr(0, std::min(name.size(), kCutName));
    return SetNotepadField(notepad, ChannelRecordNumber(channel), kNameField, name);
}

std::optional<std::pair<std::string_view, std::uint32_t>> ParseLeadingNumber(std::string_view text) {
    text = TrimLeft(text);
    std::uint32_t number = 0;
    std::size_t digits = 0;
    while (digits < text.size() && IsDigit(text[digits]))
        number = number * 10 + static_cast<std::uint32_t>(text[digits++] - '0');
    if (number == 0) return std::nullopt;
    return std::pair{TrimLeft(text.substr(digits)), number};
}

bool IsNumberText(std::string_view text) {
    if (text.empty()) return true;
    if (text.front() == '+' || text.front() == '-') {
        text.remove_prefix(1);
        if (text.empty()) return false;
    }
    bool point = false;
    for (const char c : text) {
        if (c == '.' && !point) {
            point = true;
        } else if (!IsDigit(c)) {
            return false;
        }
    }
    return true;
}

std::string TrimSpaces(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return "";
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

}  // namespace qarv::comms
