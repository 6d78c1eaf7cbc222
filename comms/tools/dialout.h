// "Logger Dial-Out and Alarms Editor" of a VSK logger that can dial out: the numbers it calls, when it wakes up
// to call, how each channel's alarms are raised and sent, and the reading and writing of all of it. The two
// advanced dialogs edit the same settings; what they show is worked out here from the settings alone.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "comms/link/link.h"
#include "comms/tools/tool_host.h"
#include "comms/vsk/vsk_engine.h"

namespace qarv::comms {

namespace dialout_code {
inline constexpr std::uint32_t kStarted = 2;
inline constexpr std::uint32_t kNotepadFailed = 4;
inline constexpr std::uint32_t kNumbersRead = 6;
inline constexpr std::uint32_t kFlagsRead = 8;
inline constexpr std::uint32_t kFailed = 9;
inline constexpr std::uint32_t kGsmNumbersRead = 10;
inline constexpr std::uint32_t kRead = 11;
inline constexpr std::uint32_t kCannotDialOut = 12;
inline constexpr std::uint32_t kWriting = 20;
inline constexpr std::uint32_t kNumbersNotWritten = 21;
inline constexpr std::uint32_t kFlagsNotWritten = 22;
inline constexpr std::uint32_t kTimeNotWritten = 23;
inline constexpr std::uint32_t kGsmNumbersNotWritten = 24;
inline constexpr std::uint32_t kAlarms = 25;
inline constexpr std::uint32_t kNumbersNotRead = 30;
inline constexpr std::uint32_t kNumbersShown = 40;
inline constexpr std::uint32_t kWritten = 99;
}  // namespace dialout_code

inline constexpr int kDialOutChannels = 8;

// The longest text that each slot takes, in both directions.
inline constexpr std::size_t kLongNumber = 16;   // Numbers 1 and 2, and the own number.
inline constexpr std::size_t kShortNumber = 15;  // Number 3, the modulo and the SMS data numbers.
inline constexpr std::size_t kApnText = 31;      // The APN and its user name.
inline constexpr std::size_t kApnPassword = 15;

struct AlarmChannel {
    std::uint8_t settings = 0;  // Bit 0 enabled, bits 1-3 the input type, bit 7 fast events.
    std::uint8_t settingA = 0;  // The channel's interval multiplier.
    std::uint8_t thresholdFlag = 0;
    std::uint16_t highRaw = 0;
    std::uint16_t lowRaw = 0;
    std::uint8_t alarmFlags = 0;  // Bit 1 high on, 3 high in the window only; 0 low on, 2 low in the window only.
    std::uint8_t dialOptions = 0;

    [[nodiscard]] std::uint8_t Type() const { return static_cast<std::uint8_t>(settings >> 1 & 7); }
    [[nodiscard]] bool IsState() const { return Type() == 1; }
};

struct DialOutSettings {
    std::string number1, number2, number3, modulo, smsData, own;
    std::string apnName, apnUser, apnPassword;  // Sent in the clear, as the logger wants it; never logged.

    std::uint8_t status = 0;
    std::uint8_t intervalValue = 0;
    std::uint8_t intervalUnit = 0;
    std::uint8_t alarmWindowStart = 0;
    std::uint8_t alarmWindowEnd = 0;
    std::uint8_t dialOutFlags = 0;  // Bit 1: regular wake-up.
    std::uint8_t answerWindowStart = 0;
    std::uint8_t answerWindowEnd = 0;
    std::uint8_t sendDataDay = 0;
    std::uint8_t wakeHour = 0;
    std::uint8_t wakeMinute = 0;
    std::uint8_t modemOptions = 0;
    std::uint8_t dialSchedule = 0;  // Ambrit loggers: the rings before answering.
    std::uint8_t gsmOptions = 0;
    std::uint8_t repeatCount = 0;
    std::uint8_t repeatInterval = 0;
    std::uint8_t messageWait = 0;
    std::uint8_t errorThreshold = 0;

    std::uint16_t version = 0;   // The three digits of the identity: C343 is 343.
    bool gsm = false;            // Letter C.
    bool dial = false;           // Letter N from 325, or L.
    bool ambrit = false;         // Letter U.
    bool repeats = false;        // Letter C from 335.
    std::uint8_t alarmMask = 0;  // The channels that can carry alarms.
    std::array<AlarmChannel, kDialOutChannels> channels{};

    [[nodiscard]] std::uint32_t IntervalSeconds() const;
    [[nodiscard]] bool Cnl() const { return gsm || dial; }
    [[nodiscard]] bool CarriesAlarms(int channel) const { return (alarmMask & (1 << channel)) != 0; }
    [[nodiscard]] std::vector<int> AlarmChannels() const;
};

// A channel can carry alarms when it is on and of type 1, 2, 3, 4 or 6.
[[nodiscard]] bool CanCarryAlarms(std::uint8_t channelSettings);

// Of the identity "C371": whether the logger can dial out at all, and the settings' type flags.
[[nodiscard]] bool SetLoggerKind(DialOutSettings& settings, std::string_view idText);

// The texts that the lists and rows use, from the string table.
struct DialOutWords {
    std::string disabled = "Disabled", enabled = "Enabled", window = "Window", dataCall = "Data Call", sms = "SMS",
                plus = "+", data = "Data", modulo = "Modulo", alarmSettings = "Alarm &Settings";
};

// A threshold as the user reads it: its value and its units apart. None when the channel has no scaling.
struct ThresholdText {
    std::string value;
    std::string units;
};
// A channel whose interval is 0 or longer than an hour has no scaling, and the log says so.
[[nodiscard]] std::optional<ThresholdText> FormatAlarmThreshold(DebugLog& log, const DialOutSettings& settings,
                                                                ByteView notepad, int channel, std::uint16_t raw);
// Codes the typed value into the raw field; false, with the field untouched, when the channel has no scaling.
[[nodiscard]] bool ParseAlarmThreshold(DebugLog& log, const DialOutSettings& settings, ByteView notepad, int channel,
                                       std::uint16_t& raw, std::string_view text);

// The row of a channel: name, high alarm, low alarm, dial-out options.
using AlarmRow = std::array<std::string, 4>;
[[nodiscard]] AlarmRow AlarmRowOf(DebugLog& log, const DialOutSettings& settings, ByteView notepad, int channel,
                                  const DialOutWords& words);

// The editor of one channel's alarms.
enum class AlarmChoice { Disabled, Enabled, Window };
struct ChannelAlarmView {
    std::string title;  // "Level Alarm &Settings": the name's own & doubled.
    std::string high, low;
    std::string highUnits, lowUnits;
    AlarmChoice highChoice = AlarmChoice::Disabled;
    AlarmChoice lowChoice = AlarmChoice::Disabled;
    bool thresholdsEditable = false;  // Neither a state channel nor one without scaling.
};
[[nodiscard]] ChannelAlarmView ShowChannelAlarm(DebugLog& log, const DialOutSettings& settings, ByteView notepad,
                                                int channel, const DialOutWords& words);

// What the user left in that editor. A text that is still the one shown keeps its raw value, so that a visit
// moves no threshold.
struct ChannelAlarmEdits {
    std::string high, low;
    std::optional<AlarmChoice> highChoice, lowChoice;
};
void StoreChannelAlarm(DebugLog& log, DialOutSettings& settings, ByteView notepad, int channel,
                       const ChannelAlarmEdits& edits);

// Wrapping arrows of the hour and minute fields: a delta of 0 or less adds one.
[[nodiscard]] std::uint8_t StepWrapping(std::uint8_t value, int delta, std::uint8_t largest);

// The wake-up time typed into the page: the first two digits of each field; none when it is no time of day.
[[nodiscard]] std::optional<std::pair<std::uint8_t, std::uint8_t>> ReadWakeTime(std::string_view hour,
                                                                                std::string_view minute,
                                                                                std::uint8_t oldHour,
                                                                                std::uint8_t oldMinute);

void ReadDialOut(Link& link, ToolHost& host, const FeatureLookup& features, DialOutSettings& settings);
void WriteDialOut(Link& link, ToolHost& host, const DialOutSettings& settings);

// The two advanced dialogs: the state of each control, drawn from the settings.
struct ControlState {
    bool enabled = false;
    bool checked = false;
};
struct ListState {
    bool enabled = false;
    std::vector<std::string> entries;
    std::optional<int> selection;
};

struct AdvancedDialOutView {
    ControlState checkHourly, checkDaily, checkOnlySending, checkSyncMidnight, checkSyncDialOut;
    ListState checkList;
    ControlState sendHourly, sendDaily, sendWeekly, sendMonthly, sendSyncMidnight, sendSyncDialOut;
    ListState sendList;
    ControlState apn;  // The group, its labels and edits.
    ControlState retryGroup, singleSequence, repeatTwoHours;
    ControlState modeGroup, dataCallWakeUp, smsWakeUp, sendLatest, sendIndex, syncClock, messageWaitLabel;
    ListState messageWait;
    ControlState sendErrors, thresholdLabel;
    ListState threshold;
    ControlState modemGroup, atModem, padModem, noDialTone, pulseDialling, ukTiming, usTiming, answerTone, guardTone,
        guard1800, guard500;
    ControlState answerGroup, ringsLabel;
    ListState rings;
    ControlState answerWindow;  // Labels, fields and arrows.
    std::string answerStart, answerEnd;
};

// The texts of the advanced dialogs' lists; the dialogs take them from the string table.
struct DialOutListWords {
    std::array<std::string, 8> hourly{"Off",      "Every Hour", "2 Hourly", "3 Hourly",
                                      "4 Hourly", "6 Hourly",   "8 Hourly", "12 Hourly"};
    std::array<std::string, 7> weekdays{"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
    // After the day of the month: 1, 21, 31; 2, 22; 3, 23; the others.
    std::string first = "st", second = "nd", third = "rd", other = "th";
    std::string disabled = "Disabled", seconds = "secs", noRepeats = "No Repeats", unlimited = "Unlimited";
    // The error thresholds, from no errors sent to all of them.
    std::array<std::string, 8> thresholds{"NO Errors",
                                          "Only Battery Fail Errors",
                                          "All Battery Errors",
                                          "All Battery + Operational",
                                          "Batt, Operation + Firmware",
                                          "Batt, Oper, Firmware + GPRS",
                                          "Batt, Oper, Fware, GPRS + SMS",
                                          "ALL Errors"};
};

// Draws the dialog from the settings; finding the repeat entry may round the settings' repeat interval.
[[nodiscard]] AdvancedDialOutView ShowAdvancedDialOut(DialOutSettings& settings, const DialOutListWords& words = {});

enum class DialOutChange {
    DataCallWakeUp,
    SmsWakeUp,
    SendLatest,
    SendIndex,
    SendErrors,
    SyncClock,
    MessageWait,
    Threshold,
    CheckDaily,
    CheckHourly,
    CheckOnlySending,
    CheckList,
    CheckSyncMidnight,
    CheckSyncDialOut,
    SendHourly,
    SendDaily,
    SendWeekly,
    SendMonthly,
    SendList,
    SendSyncMidnight,
    SendSyncDialOut,
    SingleSequence,
    RepeatTwoHours,
    AtModem,
    PadModem,
    PulseDialling,
    NoDialTone,
    GuardTone,
    AnswerTone,
    Guard1800,
    Guard500,
    UkTiming,
    UsTiming,
    Rings,
    AnswerStart,  // The value is the arrow's delta.
    AnswerEnd,
};
// The value is the new check state, the chosen entry or the arrow's delta.
void ChangeAdvancedDialOut(DialOutSettings& settings, DialOutChange change, int value);

struct AdvancedAlarmView {
    ControlState dataCall, sms, modulo, justAlarm, thisChannel, allChannels, repeat, countLabel, intervalLabel;
    ListState count, interval;
};
[[nodiscard]] AdvancedAlarmView ShowAdvancedAlarm(DialOutSettings& settings, int channel,
                                                  const DialOutListWords& words = {});

enum class AlarmChange { DataCall, Sms, JustAlarm, ThisChannel, AllChannels, Repeat, Modulo, Count, Interval };
void ChangeAdvancedAlarm(DialOutSettings& settings, int channel, AlarmChange change, int value);

// The lists of the advanced dialogs, each with the entry for a value.
[[nodiscard]] std::vector<std::string> HourlyEntries(const DialOutListWords& words);
[[nodiscard]] std::vector<std::string> WeekdayEntries(const DialOutListWords& words);
[[nodiscard]] std::vector<std::string> MonthDayEntries(const DialOutListWords& words);
[[nodiscard]] std::vector<std::string> MessageWaitEntries(const DialOutListWords& words);
[[nodiscard]] int MessageWaitIndex(std::uint8_t wait);
[[nodiscard]] std::uint8_t MessageWaitOf(int index);
[[nodiscard]] std::vector<std::string> ThresholdEntries(const DialOutListWords& words);
[[nodiscard]] std::optional<int> ThresholdIndex(std::uint8_t errorThreshold);
[[nodiscard]] std::vector<std::string> RingsEntries(const DialOutListWords& words);
[[nodiscard]] std::vector<std::string> RepeatCountEntries(const DialOutListWords& words);
// The entries step, 2 step ... up to 255, with step the logging interval in minutes (at least 1).
[[nodiscard]] std::uint32_t RepeatStep(const DialOutSettings& settings);
[[nodiscard]] std::vector<std::string> RepeatIntervalEntries(std::uint32_t step);

}  // namespace qarv::comms
