#include "graph/core/startup_settings.h"

#include "common/base/text.h"

namespace qarv::graph {
namespace {

constexpr const char* kSection = "range";
constexpr std::array<const char*, kTimeUnitCount> kUnitCodes{"sec", "min", "hou", "day", "wee", "mon"};

std::optional<TimeUnit> ReadUnit(const Profile& profile) {
    const auto code = std::ranges::find(kUnitCodes, profile.Text(kSection, "type").substr(0, 3));
    if (code == kUnitCodes.end()) return std::nullopt;
    return static_cast<TimeUnit>(code - kUnitCodes.begin());
}

}  // namespace

StartupSettings ReadStartupSettings(const Profile& profile) {
    const std::int64_t number = LeadingInteger(profile.Text(kSection, "number")).value_or(0);
    return {.number = static_cast<int>(std::clamp<std::int64_t>(number, 0, INT32_MAX)),
            .unit = ReadUnit(profile).value_or(TimeUnit::Week),
            // Only "0" turns it off: any other value takes the default, on.
            .autoscale = LeadingInteger(profile.Text(kSection, "autoscale")).value_or(1) != 0};
}

void WriteStartupSettings(Profile& profile, const StartupSettings& settings) {
    profile.SetText(kSection, "type", kUnitCodes.at(static_cast<std::size_t>(settings.unit)));
    profile.SetText(kSection, "number", std::to_string(static_cast<std::uint16_t>(settings.number)));
    profile.SetText(kSection, "autoscale", settings.autoscale ? "1" : "0");
}

Seconds StartupSpan(Profile& profile) {
    const StartupSettings settings = ReadStartupSettings(profile);
    if (settings.number == 0) profile.SetText(kSection, "number", "1");
    if (!ReadUnit(profile)) profile.SetText(kSection, "type", "week");
    return std::min(LengthOf(settings.unit) * std::max(settings.number, 1), kLongestSpan);
}

}  // namespace qarv::graph
