#include "panels/core/pendrel_profiles.h"

#include <algorithm>
#include <cmath>

#include "common/base/text.h"
#include "common/formats/notepad.h"

namespace qarv::panels {
namespace {

constexpr std::uint8_t kTimeControl = 136;
constexpr std::uint8_t kFlowControl = 138;
constexpr int kFirstProfileCode = 250;
constexpr int kFlowChannel = 2;
constexpr int kPulseValueField = 4;
constexpr int kRateField = 8;
constexpr std::size_t kLongestUnitWord = 9;

int Limited(double value) {
    const auto word = static_cast<std::uint16_t>(static_cast<std::int64_t>(value));
    return std::clamp<int>(word, 1, 255);
}

std::string UnitWord(std::string_view field) {
    field = TrimLeft(field);
    while (!field.empty() &&
           (IsDigit(field.front()) || std::string_view("+-.E").find(field.front()) != std::string_view::npos))
        field.remove_prefix(1);
    field = TrimLeft(field);
    const std::string_view word = field.substr(0, std::min(field.find(' '), kLongestUnitWord));
    return word.empty() ? "Unknown" : std::string(word);
}

}  // namespace

std::optional<PendrelProfiles> PendrelProfiles::Of(LoggerTable& setup) {
    if (setup.number != 2 || setup.data.size() < kSmallestSize) return std::nullopt;
    return PendrelProfiles(setup);
}

std::uint8_t PendrelProfiles::EnabledControl() const {
    return Running() == RunningProfile::FlowModulation ? kFlowControl : kTimeControl;
}

void PendrelProfiles::ToggleControl() {
    view_.SetU8(kControl, IsControlEnabled() ? 0 : EnabledControl());
    view_.MarkModified();
}

void PendrelProfiles::NormaliseControl() {
    if (view_.U8(kControl) != 0) view_.SetU8(kControl, EnabledControl());
}

std::optional<RunningProfile> PendrelProfiles::Running() const {
    const int code = view_.U8(kRunning);
    if (code < kFirstProfileCode || code > kFirstProfileCode + 2) return std::nullopt;
    return static_cast<RunningProfile>(code - kFirstProfileCode);
}

void PendrelProfiles::Choose(RunningProfile profile) {
    view_.SetU8(kRunning + 1, 0);
    view_.SetU8(kRunning, static_cast<std::uint8_t>(kFirstProfileCode + static_cast<int>(profile)));
    if (view_.U8(kControl) != 0) view_.SetU8(kControl, EnabledControl());
    view_.MarkModified();
}

void PendrelProfiles::ChooseStep(int minutes) {
    if (std::ranges::find(kProfileStepMinutes, minutes) == kProfileStepMinutes.end()) minutes = kProfileStepMinutes[0];
    view_.SetU8(kStep, static_cast<std::uint8_t>(minutes));
    view_.MarkModified();
}

void PendrelProfiles::EnterPulses(std::string_view typed) {
    view_.SetU8(kPulses, static_cast<std::uint8_t>(Limited(static_cast<double>(LeadingInteger(typed).value_or(0)))));
    view_.MarkModified();
}

void PendrelProfiles::EnterTimeUnit(std::string_view typed) {
    // Tenths are worked in double precision: 0.7 seconds are 7 tenths, not 8.
    const double tenths = std::ceil(LeadingDecimal(typed).value_or(0) * 10 - 1e-9);
    view_.SetU8(kTimeUnit, static_cast<std::uint8_t>(Limited(tenths)));
    view_.MarkModified();
}

FlowRange PendrelProfiles::Range(ByteView notepad) const {
    const int record = ChannelRecordNumber(kFlowChannel);
    const auto pulseValue = GetNotepadField(notepad, record, kPulseValueField);
    const double value = pulseValue ? LeadingDecimal(pulseValue->text).value_or(0) : 0;
    FlowRange range{.unit = pulseValue ? UnitWord(pulseValue->text) : "Unknown"};
    double perSecond = 3600;
    std::string suffix = "/h";
    if (const auto rate = GetNotepadField(notepad, record, kRateField); rate && rate->text.size() >= 2) {
        switch (rate->text[1]) {
            case 'd': perSecond = 86400, suffix = rate->text; break;
            case 'h': perSecond = 3600, suffix = rate->text; break;
            case 'm': perSecond = 60, suffix = rate->text; break;
            case 's': perSecond = 1, suffix = rate->text; break;
            default: break;
        }
    }
    range.unit += suffix;
    const double tenths = TimeUnitTenths();
    if (tenths != 0) range.top = static_cast<float>(Pulses() * perSecond * value / (tenths / 10));
    return range;
}

}  // namespace qarv::panels
