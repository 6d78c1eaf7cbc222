// The handheld-route file (".zkj"): one channel of a VSK logger as the logger keeps it. An optional preamble and the
// logger's notepad as text come first, then the memory bytes.
#pragma once

#include <optional>
#include <string>

#include "common/formats/channel_settings.h"

namespace qarv {

// Reading this many bytes of a file is enough for its header.
inline constexpr std::size_t kLargestZkjHeader = 405;

struct ZkjPreamble {
    Bytes bytes;
    DateTime start;
    DateTime end;
    std::int32_t level = 0;  // In raw units.
};

struct ZkjHeader {
    std::optional<ZkjPreamble> preamble;
    std::string text;            // The notepad, up to its first NUL.
    std::size_t dataOffset = 0;  // Where the memory bytes start.
    Bytes settingsBytes;         // The first of them, which describe the channel.
    ChannelSettings settings;
};

// None when the bytes run out or the text does not end in time.
[[nodiscard]] std::optional<ZkjHeader> ReadZkjHeader(ByteView file);

// Rows are lines, and backslashes separate their fields; both count from 1. A leading '!' or '?' is dropped.
[[nodiscard]] std::optional<std::string> GetHeaderField(std::string_view text, int row, int field);

// The second row holds labels and values in turn. This is the value after the first label that, in upper case, contains
// the given one.
[[nodiscard]] std::optional<std::string> LabelledHeaderField(std::string_view text, std::string_view label);

// Cut to fit a data file's header.
[[nodiscard]] std::optional<std::string> ZkjSiteName(std::string_view text);

}  // namespace qarv
