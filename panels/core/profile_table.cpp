#include "panels/core/profile_table.h"

#include <algorithm>

#include "common/base/text.h"
#include "panels/core/data_table.h"
#include "panels/core/value_text.h"

namespace qarv::panels {
namespace {

constexpr int kProfileKind = 65;
constexpr std::size_t kFirstProfile = 34;
// Profile pointers count from the table's number byte, four bytes before its data.
constexpr int kPointerBase = 38;
constexpr std::size_t kTrailerNames = 18;
constexpr std::size_t kNameSlot = 20;
constexpr float kByteFullScale = 254;
constexpr int kLargestIntervalCount = 255;
constexpr std::size_t kFlowStart = 32;
constexpr std::size_t kFlowEnd = 33;
constexpr std::uint8_t kLowPriority = 0x80;

}  // namespace

std::optional<PressureChannel> PressureChannelOf(LoggerImage& image) {
    LoggerTable* table = image.FindTableRecord(2);
    if (table == nullptr) return std::nullopt;
    const auto channel = DataTable::Of(*table);
    if (!channel) return std::nullopt;
    return PressureChannel{
        .range = channel->Range(), .unit = channel->Unit(), .intervalMinutes = channel->Interval() / 600};
}

int TypedMinutes(std::string_view typed) {
    const std::size_t colon = typed.find(':');
    if (colon == std::string_view::npos) return 0;
    const std::int64_t hours = LeadingInteger(typed.substr(0, colon)).value_or(0);
    const std::int64_t minutes = LeadingInteger(typed.substr(colon + 1)).value_or(0);
    return static_cast<std::uint16_t>(60 * hours + minutes);
}

std::string MinutesText(int minutes) {
    return Sprintf("%u:%02u", minutes / 60, minutes % 60);
}

std::optional<ProfileTable> ProfileTable::Of(LoggerTable& table) {
    if (table.kind != kProfileKind || table.data.size() < kSmallestSize) return std::nullopt;
    return ProfileTable(table);
}

void ProfileTable::Change(std::size_t offset, std::uint8_t value) {
    view_.SetU8(offset, value);
    view_.MarkModified();
}

std::size_t ProfileTable::NameAt(int profile) const {
    return Trailer(kTrailerNames + kNameSlot * static_cast<std::size_t>(std::clamp(profile, 0, kProfiles - 1)));
}

std::string ProfileTable::Name(int profile) const {
    return view_.Text(NameAt(profile), kNameSize);
}

void ProfileTable::FillEmptyName(int profile, std::string_view defaultName) {
    if (view_.U8(NameAt(profile)) == 0) view_.SetText(NameAt(profile), kNameSize + 1, defaultName.substr(0, kNameSize));
}

void ProfileTable::SetName(int profile, std::string_view typed) {
    view_.SetText(NameAt(profile), kNameSize + 1, typed.substr(0, std::min(typed.size(), kNameSize)));
    view_.SetFlags(kNamesChanged);
}

std::size_t ProfileTable::PointerAt(ProfileList list) const {
    switch (list) {
        case ProfileList::CurrentNext: return 2;
        case ProfileList::Current: return 4;
        case ProfileList::DesiredNext: return Trailer(0);
    }
    return 2;
}

std::uint16_t ProfileTable::PointerOf(int profile) const {
    return static_cast<std::uint16_t>(kPointerBase + profile * StepsPerDay());
}

int ProfileTable::SelectedProfile(ProfileList list) {
    const int pointer = view_.U16BigEndian(PointerAt(list));
    const int steps = StepsPerDay();
    const int profile = pointer < kPointerBase || steps == 0 ? 0 : std::min((pointer - kPointerBase) / steps, 2);
    view_.SetU16BigEndian(PointerAt(list), PointerOf(profile));
    return profile;
}

void ProfileTable::SelectProfile(ProfileList list, int profile) {
    view_.SetU16BigEndian(PointerAt(list), PointerOf(std::clamp(profile, 0, kProfiles - 1)));
    view_.SetFlags(list == ProfileList::DesiredNext ? kNamesChanged : LoggerTable::kChanged);
}

void ProfileTable::EnterSwitchTime(std::string_view typed) {
    if (Step() == 0) return;
    Change(1, LowByte(static_cast<std::uint32_t>(TypedMinutes(typed) / Step())));
}

std::string ProfileTable::PressureText(Pressure which, const PressureChannel& channel, int digits) const {
    const auto raw = static_cast<float>(view_.U8(which == Pressure::Offset ? 6 : 7));
    return FormatLoggerValue(raw * channel.range / kByteFullScale, 'e', digits);
}

void ProfileTable::EnterPressure(Pressure which, const PressureChannel& channel, std::string_view typed) {
    const std::size_t offset = which == Pressure::Offset ? 6 : 7;
    if (channel.range <= 0) {
        Change(offset, 0);
        return;
    }
    const float value = std::clamp(static_cast<float>(LeadingDecimal(typed).value_or(0)), 0.0F, channel.range);
    Change(offset, static_cast<std::uint8_t>(value * kByteFullScale / channel.range));
}

void ProfileTable::ToggleControlling() {
    Change(kMode, static_cast<std::uint8_t>(view_.U8(kMode) ^ 0x01));
}

void ProfileTable::ToggleProfiling() {
    Change(kMode, static_cast<std::uint8_t>(view_.U8(kMode) ^ 0x02));
}

void ProfileTable::EnterFlowThreshold(std::string_view typed) {
    view_.SetU16BigEndian(30, static_cast<std::uint16_t>(LeadingInteger(typed).value_or(0)));
    view_.MarkModified();
}

int ProfileTable::FlowStartMinutes(const PressureChannel& channel) const {
    return view_.U8(kFlowStart) * channel.intervalMinutes;
}

int ProfileTable::FlowEndMinutes(const PressureChannel& channel) const {
    return view_.U8(kFlowEnd) * channel.intervalMinutes;
}

void ProfileTable::EnterFlowStart(const PressureChannel& channel, std::string_view typed) {
    if (channel.intervalMinutes == 0) return;
    Change(kFlowStart,
           static_cast<std::uint8_t>(std::min(TypedMinutes(typed) / channel.intervalMinutes, kLargestIntervalCount)));
}

void ProfileTable::EnterFlowEnd(const PressureChannel& channel, std::string_view typed) {
    if (channel.intervalMinutes == 0) return;
    Change(kFlowEnd,
           static_cast<std::uint8_t>(std::min(TypedMinutes(typed) / channel.intervalMinutes, kLargestIntervalCount)));
}

bool ProfileTable::IsLowPriority(int row) const {
    return (view_.U8(Trailer(3 + 2 * static_cast<std::size_t>(row))) & kLowPriority) != 0;
}

void ProfileTable::ToggleAlarmMask(int row) {
    view_.FlipBit(16, row);
    view_.MarkModified();
}

void ProfileTable::ToggleDialMask(int row) {
    view_.FlipBit(17, row);
    view_.MarkModified();
}

void ProfileTable::ToggleStatus(int row, std::uint8_t statusWhenOpened) {
    if ((statusWhenOpened >> row & 1) == 0) return;
    view_.FlipBit(15, row);
    view_.MarkModified();
}

void ProfileTable::TogglePriority(int row) {
    view_.FlipBit(Trailer(3 + 2 * static_cast<std::size_t>(row)), 7);
    view_.SetFlags(kNamesChanged);
}

ProfilePaste ProfileTable::PasteFrom(const ProfileTable& source, bool fresh) {
    // A paste marks the table whether or not it takes the source.
    view_.SetFlags(LoggerTable::kChanged | kNamesChanged);
    if (view_.Size() < source.view_.Size() || Step() == 0 || source.Step() != Step()) return ProfilePaste::Refused;
    view_.CopyFrom(source.view_, 0, 4);
    view_.CopyFrom(source.view_, 30, 4);
    view_.CopyFrom(source.view_, 16, 2);
    view_.CopyFrom(source.view_, 6, 1);
    if (fresh) view_.CopyFrom(source.view_, 4, 2);
    view_.CopyFrom(source.view_, kFirstProfile, static_cast<std::size_t>(kProfiles * StepsPerDay()));
    view_.CopyFrom(source.view_, source.Trailer(0), Trailer(0), kTrailerSize);
    return ProfilePaste::Pasted;
}

}  // namespace qarv::panels
