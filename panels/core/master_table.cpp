#include "panels/core/master_table.h"

#include "common/base/text.h"
#include "panels/core/data_table.h"

namespace qarv::panels {
namespace {

constexpr std::size_t kStatus = 15;
constexpr std::size_t kAlarmMask = 16;
constexpr std::size_t kDialMask = 17;
constexpr std::size_t kControlRegister = 18;
constexpr std::uint16_t kLowPriority = 0x8000;
constexpr std::string_view kDialMarks = "0123456789~TP ,-()";
constexpr int kPastedPriorities = 6;  // Not the watchdog's.

}  // namespace

std::optional<MasterTable> MasterTable::Of(LoggerTable& table) {
    if (table.kind != 0 || table.number != 0 || table.data.size() < kSmallestSize) return std::nullopt;
    return MasterTable(table);
}

void MasterTable::EnterUnitId(std::string_view typed) {
    const auto number = LeadingInteger(typed);
    // What is no such number keeps the ID: taken as 0, a slip of the keyboard would give the logger ID 0.
    if (!number || *number < 0 || *number > 0xFFFF) return;
    view_.SetU16BigEndian(0, static_cast<std::uint16_t>(*number));
    view_.MarkModified();
}

ControlRegister MasterTable::State() const {
    switch (view_.U8(kControlRegister)) {
        case 0: return ControlRegister::Standby;
        case 1: return ControlRegister::Active;
        default: return ControlRegister::Unknown;
    }
}

LoggerClock MasterTable::Clock() const {
    return {.second = view_.U8(55),
            .minute = view_.U8(56),
            .hour = view_.U8(57),
            .day = view_.U8(58),
            .month = view_.U8(59),
            .year = FullYear(view_.U8(60)),
            .weekday = view_.U8(61)};
}

std::string MasterTable::DialNumber(int index) const {
    return view_.Text(DialNumberAt(index), kDialNumberSize);
}

std::string MasterTable::EnterDialNumber(int index, std::string_view typed) {
    std::string kept = DialableNumber(typed);
    view_.SetText(DialNumberAt(index), kDialNumberSize, kept);
    view_.MarkModified();
    return kept;
}

std::string DialableNumber(std::string_view typed) {
    std::string kept;
    for (char c : typed) {
        if (c == 't' || c == 'p') c = ToUpper(c);
        if (kDialMarks.find(c) == std::string_view::npos) continue;
        kept += c;
        if (kept.size() == MasterTable::kDialNumberSize) break;
    }
    return kept;
}

bool MasterTable::IsLowPriority(int bit) const {
    return (view_.U16(PriorityAt(bit)) & kLowPriority) != 0;
}

void MasterTable::ToggleAlarmMask(int bit) {
    view_.FlipBit(kAlarmMask, bit);
    view_.MarkModified();
}

void MasterTable::ToggleDialMask(int bit) {
    view_.FlipBit(kDialMask, bit);
    view_.MarkModified();
}

void MasterTable::ToggleStatus(int bit, std::uint8_t statusWhenOpened) {
    if ((statusWhenOpened >> bit & 1) == 0) return;
    view_.FlipBit(kStatus, bit);
    view_.MarkModified();
}

void MasterTable::TogglePriority(int bit) {
    view_.SetU16(PriorityAt(bit), view_.U16(PriorityAt(bit)) ^ kLowPriority);
    view_.SetFlags(kNamesChanged);
}

void MasterTable::PasteFrom(const MasterTable& source, bool local) {
    view_.CopyFrom(source.view_, kAlarmMask, 2);
    view_.CopyFrom(source.view_, PriorityAt(0), 2 * kPastedPriorities);
    if (local) view_.CopyFrom(source.view_, DialNumberAt(0), kDialNumbers * kDialNumberSize);
    view_.SetFlags(LoggerTable::kChanged | kNamesChanged);
}

}  // namespace qarv::panels
