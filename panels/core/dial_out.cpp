#include "panels/core/dial_out.h"

#include <algorithm>

namespace qarv::panels {
namespace {

constexpr std::uint8_t kWeekly = 0x80;
constexpr int kLastHour = 23;
constexpr int kLastMinute = 59;
constexpr int kLastMonthDay = 31;

}  // namespace

std::optional<DialOut> DialOut::Of(LoggerTable& setup) {
    if (setup.number != 2 || setup.data.size() < kSmallestSize) return std::nullopt;
    return DialOut(setup);
}

void DialOut::Change(std::size_t offset, int value) {
    view_.SetU8(offset, static_cast<std::uint8_t>(value));
    view_.MarkModified();
}

DialFrequency DialOut::Frequency() const {
    if (!IsOn()) return DialFrequency::Disabled;
    const int day = view_.U8(kDay);
    if (day == 0) return DialFrequency::Daily;
    return (day & kWeekly) != 0 ? DialFrequency::Weekly : DialFrequency::Monthly;
}

void DialOut::ChooseFrequency(DialFrequency frequency) {
    const DialFrequency before = Frequency();
    const int day = view_.U8(kDay);
    view_.SetBit(kSchedule, 1, frequency != DialFrequency::Disabled);
    switch (frequency) {
        case DialFrequency::Disabled: break;
        case DialFrequency::Daily: view_.SetU8(kDay, 0); break;
        case DialFrequency::Weekly: {
            const int weekday = before == DialFrequency::Weekly && (day & 0x7F) <= 6 ? day & 0x7F : 0;
            view_.SetU8(kDay, static_cast<std::uint8_t>(kWeekly | weekday));
            break;
        }
        case DialFrequency::Monthly:
            if (before != DialFrequency::Monthly || day > kLastMonthDay) view_.SetU8(kDay, 1);
            break;
    }
    view_.MarkModified();
}

void DialOut::ChooseWeekday(int weekday) {
    if (Frequency() != DialFrequency::Weekly) return;
    Change(kDay, kWeekly | std::clamp(weekday, 0, 6));
}

void DialOut::ChooseMonthDay(int day) {
    if (Frequency() != DialFrequency::Monthly || day < 1 || day > kLastMonthDay) return;
    Change(kDay, day);
}

void DialOut::StepHour(Step step) {
    if (!IsOn()) return;
    Change(kHour, std::clamp(Hour() + (step == Step::Up ? 1 : -1), 0, kLastHour));
}

void DialOut::StepMinute(Step step) {
    if (!IsOn()) return;
    Change(kMinute, std::clamp(Minute() + (step == Step::Up ? 1 : -1), 0, kLastMinute));
}

void DialOut::StepWindowStart(TimeWindow window, Step step) {
    const int start = WindowStart(window);
    const int end = WindowEnd(window);
    int next = start;
    if (step == Step::Up) {
        next = std::min(start + 1, kLastHour);
        if (end != 0) next = std::min(next, end);
    } else {
        next = std::max(start - 1, 0);
    }
    Change(StartAt(window), next);
}

void DialOut::StepWindowEnd(TimeWindow window, Step step) {
    const int start = WindowStart(window);
    const int end = WindowEnd(window);
    int next = end;
    if (step == Step::Up) {
        if (end >= start && end != 0) next = end + 1 > kLastHour ? 0 : end + 1;
    } else if (end > start && end != 1) {
        next = end - 1;
    } else if (end == 0) {
        next = kLastHour;
    }
    Change(StartAt(window) + 1, next);
}

void DialOut::SetNumber(int index, std::string_view typed) {
    const std::string_view kept = typed.substr(0, std::min(typed.size(), kNumberSize));
    const std::size_t at = NumberAt(index);
    for (std::size_t i = 0; i < kept.size(); ++i) view_.SetU8(at + i, static_cast<std::uint8_t>(kept[i]));
    if (kept.size() < kNumberSize) view_.SetU8(at + kept.size(), 0);
    view_.MarkModified();
}

void DialOut::SetRings(int rings) {
    if (rings < 0 || rings > kLongestRings) return;
    Change(kRings, rings);
}

void DialOut::SetX28(bool on) {
    view_.SetBit(kModem, 0, on);
    view_.MarkModified();
}

void DialOut::SetRepeatDialingDisabled(bool disabled) {
    view_.SetBit(kModem, 6, disabled);
    view_.MarkModified();
}

}  // namespace qarv::panels
