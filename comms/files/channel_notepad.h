// What the logger tools read from and write to a channel's notepad record: its numbers, units and name, and the
// rules for numbers in its texts.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "common/base/bytes.h"
#include "common/formats/notepad.h"

namespace qarv::comms {

// Notepad fields of a channel (from 0).
[[nodiscard]] float GetNotepadFloat(ByteView notepad, int channel, int field);
[[nodiscard]] std::string GetNotepadUnits(ByteView notepad, int channel);

// The first word of the scale field and of the offset field; each empty when its field is missing.
[[nodiscard]] std::pair<std::string, std::string> GetNotepadFirstWords(ByteView notepad, int channel);

// The channel's name, or "Channel 2" for channel 1 (or for the handheld's channel, while a handheld is read).
[[nodiscard]] std::string GetToolChannelName(ByteView notepad, int channel, bool cut,
                                             std::optional<int> handheldChannel = std::nullopt);

// Writes the name over the channel's name field; the name must have the field's length (callers pad it). An empty
// name is first replaced by the default one.
[[nodiscard]] bool SetNotepadChannelName(Bytes& notepad, int channel, std::string name, bool cut);

// The text after a leading decimal number and blanks, and the number; none without a number, or for 0.
[[nodiscard]] std::optional<std::pair<std::string_view, std::uint32_t>> ParseLeadingNumber(std::string_view text);

// An optional sign, then digits and at most one point. An empty text and a lone point are numbers, a lone sign is not.
[[nodiscard]] bool IsNumberText(std::string_view text);
[[nodiscard]] std::string TrimSpaces(std::string_view text);

}  // namespace qarv::comms
