#include "panels/core/digital_inputs.h"

#include "common/base/text.h"

namespace qarv::panels {
namespace {

constexpr int kDigitalInputsKind = 25;
constexpr std::uint16_t kLowPriority = 0x8000;
constexpr std::size_t kNameField = 15;
constexpr std::size_t kStateNameField = 10;
constexpr std::size_t kLongestScanTime = 3;

}  // namespace

std::optional<DigitalInputs> DigitalInputs::Of(LoggerTable& table) {
    if (table.kind != kDigitalInputsKind || table.data.size() < kSmallestSize) return std::nullopt;
    return DigitalInputs(table);
}

void DigitalInputs::EnterScanTime(std::string_view typed) {
    const auto seconds = LeadingInteger(typed.substr(0, std::min(typed.size(), kLongestScanTime))).value_or(0);
    view_.SetU8(13, static_cast<std::uint8_t>(seconds & 0xFF));
    view_.MarkModified();
}

void DigitalInputs::ToggleLatch(int input, std::uint8_t latchedWhenOpened) {
    if ((latchedWhenOpened >> Index(input) & 1) == 0) return;
    view_.FlipBit(15, static_cast<int>(Index(input)));
    view_.MarkModified();
}

void DigitalInputs::ToggleMask(DigitalMask mask, int input) {
    view_.FlipBit(MaskAt(mask), static_cast<int>(Index(input)));
    view_.MarkModified();
}

bool DigitalInputs::IsLowPriority(DigitalState state, int input) const {
    return (view_.U16(PriorityAt(state, input)) & kLowPriority) != 0;
}

void DigitalInputs::TogglePriority(DigitalState state, int input) {
    const std::size_t at = PriorityAt(state, input);
    view_.SetU16(at, static_cast<std::uint16_t>(view_.U16(at) ^ kLowPriority));
    view_.SetFlags(kNamesChanged);
}

std::string DigitalInputs::Name(int input) const {
    return view_.Text(NameAt(input), kNameField);
}

std::string DigitalInputs::StateName(DigitalState state, int input) const {
    return view_.Text(StateNameAt(state, input), kStateNameField);
}

void DigitalInputs::SetNames(int input, std::string_view name, std::string_view setName, std::string_view clearName) {
    view_.SetText(NameAt(input), kNameField, name.substr(0, std::min(name.size(), kNameLength)));
    view_.SetText(StateNameAt(DigitalState::Set, input), kStateNameField,
                  setName.substr(0, std::min(setName.size(), kStateNameLength)));
    view_.SetText(StateNameAt(DigitalState::Clear, input), kStateNameField,
                  clearName.substr(0, std::min(clearName.size(), kStateNameLength)));
    view_.SetFlags(kNamesChanged);
}

void DigitalInputs::FillEmptyNames(int input, std::string_view name, std::string_view setName,
                                   std::string_view clearName) {
    if (Name(input).empty()) view_.SetText(NameAt(input), kNameField, name);
    if (StateName(DigitalState::Set, input).empty())
        view_.SetText(StateNameAt(DigitalState::Set, input), kStateNameField, setName);
    if (StateName(DigitalState::Clear, input).empty())
        view_.SetText(StateNameAt(DigitalState::Clear, input), kStateNameField, clearName);
}

std::optional<AlarmTime> DigitalInputs::TimeAt(std::size_t offset) const {
    const AlarmTime time{.minute = view_.U8(offset),
                         .hour = view_.U8(offset + 1),
                         .day = view_.U8(offset + 2),
                         .month = view_.U8(offset + 3),
                         .year = FullYear(view_.U8(offset + 4))};
    if (time.month == 0 || time.day == 0) return std::nullopt;
    return time;
}

void DigitalInputs::PasteFrom(const DigitalInputs& source) {
    view_.CopyFrom(source.view_, source.Trailer(0), Trailer(0), kTrailerSize);
    view_.CopyFrom(source.view_, 13, 1);
    view_.CopyFrom(source.view_, 16, 3);
    view_.MarkModified();
}

}  // namespace qarv::panels
