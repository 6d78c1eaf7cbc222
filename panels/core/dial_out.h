// The telephone settings of a VSK logger that is reached by modem, which live in its setup block: three dial-out
// numbers, a regular dial-out, the alarm and auto-answer time windows, the rings and the modem.
#pragma once

#include <optional>
#include <string>

#include "panels/core/table_view.h"

namespace qarv::panels {

enum class DialFrequency { Disabled, Daily, Weekly, Monthly };
enum class TimeWindow { Alarm, Answer };
enum class Step { Up, Down };

inline constexpr int kDialNumbers = 3;
inline constexpr int kLongestRings = 50;

class DialOut {
public:
    static constexpr std::size_t kSmallestSize = 816;  // Up to the end of the third number.
    static constexpr std::size_t kNumberSize = 16;

    // Over the setup block, the channel settings table numbered 2.
    [[nodiscard]] static std::optional<DialOut> Of(LoggerTable& setup);

    [[nodiscard]] DialFrequency Frequency() const;
    void ChooseFrequency(DialFrequency frequency);
    // Sunday is 0; a weekly day is stored with bit 7, a Sunday as 0x80. The logger tools' dial-out editor writes a
    // Sunday as 0x87, which reads as Sunday too and stays as it is until another day is chosen.
    [[nodiscard]] int Weekday() const {
        constexpr int kSundayAsSeven = 7;
        const int weekday = view_.U8(kDay) & 0x7F;
        return weekday == kSundayAsSeven ? 0 : weekday;
    }
    [[nodiscard]] int MonthDay() const { return view_.U8(kDay); }
    void ChooseWeekday(int weekday);
    void ChooseMonthDay(int day);

    [[nodiscard]] int Hour() const { return view_.U8(kHour); }
    [[nodiscard]] int Minute() const { return view_.U8(kMinute); }
    // Only while the regular dial-out is on.
    void StepHour(Step step);
    void StepMinute(Step step);

    [[nodiscard]] int WindowStart(TimeWindow window) const { return view_.U8(StartAt(window)); }
    // 0 stands for 24.
    [[nodiscard]] int WindowEnd(TimeWindow window) const { return view_.U8(StartAt(window) + 1); }
    // An end hour runs from the start hour up to 24, and a start hour never passes the end.
    void StepWindowStart(TimeWindow window, Step step);
    void StepWindowEnd(TimeWindow window, Step step);

    [[nodiscard]] std::string Number(int index) const { return view_.Text(NumberAt(index), kNumberSize); }
    // Sixteen characters fill the field without a NUL.
    void SetNumber(int index, std::string_view typed);

    // 0 never answers.
    [[nodiscard]] int Rings() const { return view_.U8(kRings); }
    void SetRings(int rings);

    [[nodiscard]] bool IsX28() const { return (view_.U8(kModem) & 0x01) != 0; }
    void SetX28(bool on);
    [[nodiscard]] bool IsRepeatDialingDisabled() const { return (view_.U8(kModem) & 0x40) != 0; }
    void SetRepeatDialingDisabled(bool disabled);

private:
    static constexpr std::size_t kSchedule = 512;
    static constexpr std::size_t kDay = 523;
    static constexpr std::size_t kHour = 524;
    static constexpr std::size_t kMinute = 525;
    static constexpr std::size_t kModem = 526;
    static constexpr std::size_t kRings = 527;

    explicit DialOut(LoggerTable& setup) : view_(setup) {}

    [[nodiscard]] bool IsOn() const { return (view_.U8(kSchedule) & 0x02) != 0; }
    [[nodiscard]] static std::size_t StartAt(TimeWindow window) { return window == TimeWindow::Alarm ? 99 : 521; }
    [[nodiscard]] static std::size_t NumberAt(int index) {
        return 768 + kNumberSize * static_cast<std::size_t>(index % 3);
    }
    void Change(std::size_t offset, int value);

    TableView view_;
};

}  // namespace qarv::panels
