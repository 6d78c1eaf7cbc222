// What the four notepad lines that a handheld sends before a channel's data say about the channel.
#pragma once

#include <string>
#include <vector>

#include "common/base/bytes.h"

namespace qarv::comms {

inline constexpr std::size_t kHandheldNotepadSize = 1000;

// The notepad records of the lines, fields split at backslashes. Records that would not fit are left out whole.
[[nodiscard]] Bytes LoadHandheldNotepad(const std::vector<std::string>& lines);

struct HandheldSite {
    std::string name;  // Trimmed, at most 29 characters.
    unsigned id = 0;   // 0 when no field names it.
};

// From the label and value pairs of the second record; the labels are upper-cased in the notepad. A value labelled
// "SITE NAME" wins over one labelled "SITE", which wins over any other.
[[nodiscard]] HandheldSite ReadHandheldSite(Bytes& notepad, std::string_view idField);

struct HandheldNotes {
    std::string notes;        // Each '?' field joined to its value, a line each.
    std::string channelName;  // After "CH 1 NAME"; empty when none.
};

// Upper-cases every field of the notepad in place, as the handheld's own files have them.
[[nodiscard]] HandheldNotes ReadHandheldNotes(Bytes& notepad);

}  // namespace qarv::comms
