#include "appbar/core/launch_entry.h"

#include "common/base/path.h"
#include "common/base/text.h"

namespace qarv::appbar {
namespace {

constexpr std::string_view kKeyPrefix = "button";
constexpr int kHighestButton = 800;  // Further places lie beyond the coordinates that a window can have.
constexpr int kFieldsBeforeCommand = 4;

std::string InFolder(std::string_view file, std::string_view folder) {
    return file.find('\\') == file.npos ? JoinPath(folder, file) : std::string(file);
}

}  // namespace

std::optional<int> ButtonNumber(std::string_view key) {
    if (!StartsWithNoCase(key, kKeyPrefix)) return std::nullopt;
    const auto number = ParseInteger(key.substr(kKeyPrefix.size()));
    if (!number || *number < 0 || *number > kHighestButton) return std::nullopt;
    return static_cast<int>(*number);
}

std::optional<LaunchEntry> ParseLaunchEntry(std::string_view value, std::string_view barFolder) {
    const std::vector<std::string> fields = Split(value, ",");
    if (fields.size() <= kFieldsBeforeCommand) return std::nullopt;

    const std::string command = Join({fields.begin() + kFieldsBeforeCommand, fields.end()}, ",");
    const std::size_t blank = command.find(' ');
    return LaunchEntry{
        .tooltip = fields[0],
        .iconFile = InFolder(fields[1], barFolder),
        .iconIndex = static_cast<int>(LeadingInteger(fields[2]).value_or(0)),
        .activatesRunningCopy = LeadingInteger(fields[3]).value_or(0) != 0,
        .program = InFolder(command.substr(0, blank), barFolder),
        .parameters = blank == command.npos ? "" : command.substr(blank + 1),
    };
}

}  // namespace qarv::appbar
