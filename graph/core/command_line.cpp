#include "graph/core/command_line.h"

#include <algorithm>
#include <charconv>

#include "common/base/path.h"
#include "common/base/text.h"

namespace qarv::graph {
namespace {

constexpr std::size_t kSwitchTimeSize = std::string_view(":hh:mm:ss,dd/mm/yyyy").size();
constexpr std::array kDataExtensions{".dat", ".zkj", ".sum", ".lnk"};

std::optional<DateTime> ParseSwitchTime(std::string_view text) {
    DateTime time;
    for (const auto& [mark, field] : {std::pair{':', &time.hour},
                                      {':', &time.minute},
                                      {':', &time.second},
                                      {',', &time.day},
                                      {'/', &time.month},
                                      {'/', &time.year}}) {
        if (!text.starts_with(mark)) return std::nullopt;
        const auto [end, error] = std::from_chars(text.data() + 1, text.data() + text.size(), *field);
        if (error != std::errc{}) return std::nullopt;
        text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    }
    return IsValid(time) ? std::optional(time) : std::nullopt;
}

// Several switches may share a word. Returns the first that is wrong, or 0.
char ParseSwitches(std::string_view letters, StartupOptions& options) {
    for (std::size_t i = 0; i < letters.size(); ++i) {
        switch (const char letter = ToLower(letters[i])) {
            case 'c': options.copyRange = true; break;
            case 'm': options.minimise = true; break;
            case 'i': options.inferFlow = true; break;
            case 's':
            case 'e': {
                const auto time = ParseSwitchTime(letters.substr(i + 1, kSwitchTimeSize));
                if (!time) return letter;
                (letter == 's' ? options.start : options.end) = time;
                i += kSwitchTimeSize;
                break;
            }
            default: return letter;
        }
    }
    return 0;
}

// The shell puts a path between quotes. A sum line holds quotes too, but is never wholly inside one pair.
std::string_view Unquoted(std::string_view text) {
    const bool isQuoted = text.size() >= 2 && text.starts_with('"') && text.find('"', 1) == text.size() - 1;
    return isQuoted ? text.substr(1, text.size() - 2) : text;
}

}  // namespace

CommandLine ParseCommandLine(std::string_view text) {
    CommandLine parsed;
    text = Trim(text);
    if (ContainsNoCase(text, kGraphExtension) && !IsSumLine(Unquoted(text))) {
        parsed.graphPath = Unquoted(text);
        return parsed;
    }

    StartupOptions& options = parsed.options;
    while (text.starts_with('/') && !parsed.invalidSwitch) {
        const std::string_view word = text.substr(0, text.find(' '));
        parsed.invalidSwitch = ParseSwitches(word.substr(1), options);
        text.remove_prefix(std::min(word.size() + 1, text.size()));
    }
    if (!parsed.invalidSwitch && options.start && options.end && *options.end <= *options.start) {
        parsed.invalidSwitch = 'e';
    }

    text = Unquoted(text);
    if (IsSumLine(text)) {
        options.files = {std::string(text)};
    } else if (!text.empty()) {
        options.files = Split(text, "|");
    }
    return parsed;
}

std::string ValuesArguments(const DateTime& start, const std::string& path) {
    return StartTimeSwitch(start) + " " + path;
}

bool IsSumLine(std::string_view name) {
    return name.find('"') != name.npos;
}

bool IsDataFileName(std::string_view name) {
    const std::string extension = ToLower(ExtensionOf(name)).substr(0, 4);
    const bool isTemporaryCopy = extension.size() == 4 && std::all_of(extension.begin() + 1, extension.end(), IsDigit);
    return isTemporaryCopy || std::ranges::count(kDataExtensions, extension) > 0;
}

std::string InDataFolder(const std::string& name, const std::string& dataFolder) {
    return IsSumLine(name) || name.find('\\') != name.npos ? name : JoinPath(dataFolder, name);
}

std::optional<std::string> GraphPathFor(const std::string& name, const std::string& dataFolder) {
    if (IsSumLine(name) || std::ranges::count(kDataExtensions, ToLower(ExtensionOf(name))) == 0) return std::nullopt;
    return ToUpper(WithExtension(InDataFolder(name, dataFolder), kGraphExtension));
}

}  // namespace qarv::graph
