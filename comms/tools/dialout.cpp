#include "comms/tools/dialout.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>

#include "common/base/text.h"
#include "common/formats/channel_scale.h"
#include "comms/files/channel_notepad.h"
#include "comms/files/record_text.h"
#include "comms/link/commands.h"
#include "comms/tools/logger_identity.h"

namespace qarv::comms {

namespace {

// Where the settings lie in the logger's memory.
constexpr std::uint16_t kNumbers = 768;
constexpr std::uint8_t kNumbersSize = 47;
constexpr std::uint16_t kGsmNumbers = 816;
constexpr std::uint8_t kGsmNumbersSize = 48;
constexpr std::uint16_t kApn = 960;
constexpr std::uint8_t kApnSize = 80;
constexpr std::uint16_t kTable = 64;
constexpr std::uint8_t kTableSize = 37;
constexpr std::uint16_t kThresholdFlags = 384;
constexpr std::uint8_t kThresholdFlagsSize = 9;
constexpr std::uint16_t kDialOut = 512;
constexpr std::uint8_t kDialOutSize = 49;
constexpr std::uint16_t kAnswerWindow = 521;
constexpr std::uint16_t kAlarmDial = 656;
constexpr std::uint8_t kAlarmDialSize = 22;
constexpr std::uint16_t kGsmOptions = 664;
constexpr std::uint16_t kMessageWait = 677;
constexpr std::uint16_t kErrorThreshold = 702;
constexpr std::uint16_t kAlarmWindow = 99;

constexpr std::uint8_t kWeekly = 0x80;
constexpr int kSunday = 7;  // Weekdays count from 1 for Monday.
constexpr std::uint8_t kCheckDaily = 0x40;
constexpr std::uint8_t kDayBits = 0x3F;
constexpr std::uint8_t kSmsWakeUp = 0x10;
constexpr std::uint8_t kGprs = 0x80;
constexpr std::uint16_t kFirstGprsVersion = 371;
constexpr std::uint16_t kFirstHourlyVersion = 343;
constexpr std::uint16_t kFirstDailyVersion = 342;

constexpr std::uint8_t kHighOn = 0x02;
constexpr std::uint8_t kHighWindow = 0x08;
constexpr std::uint8_t kLowOn = 0x01;
constexpr std::uint8_t kLowWindow = 0x04;

constexpr int kLargestRepeatEntry = 255;

std::uint8_t Bit(std::uint8_t byte, int bit, bool on) {
    return static_cast<std::uint8_t>(on ? byte | 1 << bit : byte & ~(1 << bit));
}

bool Has(std::uint8_t byte, int bit) {
    return (byte & 1 << bit) != 0;
}

std::string TextAt(ByteView block, std::size_t at, std::size_t longest) {
    std::string text;
    for (std::size_t i = at; i < at + longest && i < block.size() && block[i] != 0; ++i) {
        text.push_back(static_cast<char>(block[i]));
    }
    return text;
}

void PutText(Bytes& block, std::size_t at, std::string_view text, std::size_t longest) {
    const std::size_t count = std::min(text.size(), longest);
    std::copy_n(text.begin(), count, block.begin() + static_cast<std::ptrdiff_t>(at));
}

std::uint16_t BigEndian(ByteView block, std::size_t at) {
    return static_cast<std::uint16_t>(block[at] << 8 | block[at + 1]);
}

// The thresholds are kept in two bytes: records of events and statistics are coded as their plain kind.
Strategy ThresholdStrategy(const AlarmChannel& channel) {
    const Strategy strategy = InputTypeToStrategy(channel.thresholdFlag != 0, static_cast<InputType>(channel.Type()));
    switch (strategy) {
        case Strategy::Statistics:
        case Strategy::AnalogueEvent: return Strategy::Analogue;
        case Strategy::FrequencyEvent: return Strategy::Frequency;
        case Strategy::CountEvent: return Strategy::Count;
        default: return strategy;
    }
}

std::optional<ChannelScale> ScaleOf(DebugLog& log, const DialOutSettings& settings, ByteView notepad, int channel) {
    const AlarmChannel& alarm = settings.channels[static_cast<std::size_t>(channel)];
    ChannelSettings scaling;
    scaling.count = settings.intervalValue;
    scaling.unit = static_cast<IntervalUnit>(settings.intervalUnit);
    scaling.multiplier = alarm.settingA;
    scaling.threshold = alarm.thresholdFlag != 0;
    scaling.SetTypeByte(alarm.settings);
    scaling.channel = channel;
    auto scale = CalculateOffsetRangeUnits(scaling, ReadScaleFields(notepad, channel), NumberedRate::AsWritten);
    if (!scale) {
        log.Write(Sprintf("DataFile_CalculateOffsetRangeUnits - interval out of range (%lu)",
                          static_cast<unsigned long>(scaling.Period().count())),
                  Importance::Always);
    }
    return scale;
}

std::string ChannelName(ByteView notepad, int channel) {
    return TrimSpaces(GetToolChannelName(notepad, channel, true));
}

AlarmChoice ChoiceOf(std::uint8_t flags, std::uint8_t on, std::uint8_t window) {
    if ((flags & on) == 0) return AlarmChoice::Disabled;
    return (flags & window) != 0 ? AlarmChoice::Window : AlarmChoice::Enabled;
}

std::uint8_t WithChoice(std::uint8_t flags, std::optional<AlarmChoice> choice, std::uint8_t on, std::uint8_t window) {
    if (!choice) return flags;
    const auto bits = static_cast<std::uint8_t>(on | window);
    switch (*choice) {
        case AlarmChoice::Disabled: return static_cast<std::uint8_t>(flags & ~bits);
        case AlarmChoice::Enabled: return static_cast<std::uint8_t>((flags | on) & ~window);
        case AlarmChoice::Window: return static_cast<std::uint8_t>(flags | bits);
    }
    return flags;
}

std::string AlarmText(DebugLog& log, const DialOutSettings& settings, ByteView notepad, int channel, bool high,
                      const DialOutWords& words) {
    const AlarmChannel& alarm = settings.channels[static_cast<std::size_t>(channel)];
    const std::uint8_t on = high ? kHighOn : kLowOn;
    const std::uint8_t window = high ? kHighWindow : kLowWindow;
    if ((alarm.alarmFlags & on) == 0) return words.disabled;
    const std::string inWindow = (alarm.alarmFlags & window) != 0 ? fmt::format(" ({})", words.window) : "";
    std::string text;
    if (alarm.IsState()) {
        const auto [scaleWord, offsetWord] = GetNotepadFirstWords(notepad, channel);
        text = (high ? scaleWord : offsetWord) + inWindow;
    } else if (const auto threshold =
                   FormatAlarmThreshold(log, settings, notepad, channel, high ? alarm.highRaw : alarm.lowRaw)) {
        text = threshold->value + threshold->units + inWindow;
    } else {
        // Without scaling the row still says whether the alarm is on.
        text = inWindow;
    }
    return text.empty() ? words.enabled : text;
}

ListState ListOf(std::vector<std::string> entries, std::optional<int> selection) {
    return {.enabled = true, .entries = std::move(entries), .selection = selection};
}

std::string HourField(std::uint8_t value) {
    return fmt::format("{:02}", value);
}

bool HourlySendData(const DialOutSettings& s) {
    return s.Cnl() && s.version >= kFirstHourlyVersion && (s.dialSchedule & 0x70) != 0;
}

// The first entry of the repeat list at or above the settings' interval; none when the list has no such entry.
std::optional<int> RepeatIntervalIndex(std::uint8_t interval, std::uint32_t step) {
    const std::uint32_t k = std::max<std::uint32_t>(1, (interval + step - 1) / step);
    if (k * step > kLargestRepeatEntry) return std::nullopt;
    return static_cast<int>(k - 1);
}

}  // namespace

std::uint32_t DialOutSettings::IntervalSeconds() const {
    switch (intervalUnit) {
        case 1: return intervalValue * 60U;
        case 2: return intervalValue * 3600U;
        default: return intervalValue;
    }
}

std::vector<int> DialOutSettings::AlarmChannels() const {
    std::vector<int> listed;
    for (int c = 0; c < kDialOutChannels; ++c) {
        if (CarriesAlarms(c)) listed.push_back(c);
    }
    return listed;
}

bool CanCarryAlarms(std::uint8_t channelSettings) {
    const int type = channelSettings >> 1 & 7;
    return (channelSettings & 0x03) != 0 && (type == 1 || type == 2 || type == 3 || type == 4 || type == 6);
}

bool SetLoggerKind(DialOutSettings& settings, std::string_view idText) {
    settings.gsm = settings.dial = settings.ambrit = settings.repeats = false;
    if (idText.size() < 4) return false;
    const auto digits = ParseInteger(idText.substr(1, 3));
    settings.version = static_cast<std::uint16_t>(digits && *digits >= 0 ? *digits : 0);
    const char letter = idText[0];
    settings.gsm = letter == 'C';
    settings.dial = (letter == 'N' && settings.version >= 325) || letter == 'L';
    settings.ambrit = letter == 'U';
    settings.repeats = letter == 'C' && settings.version >= 335;
    return settings.gsm || settings.dial || settings.ambrit;
}

std::optional<ThresholdText> FormatAlarmThreshold(DebugLog& log, const DialOutSettings& settings, ByteView notepad,
                                                  int channel, std::uint16_t raw) {
    const auto scale = ScaleOf(log, settings, notepad, channel);
    if (!scale) return std::nullopt;
    const Strategy strategy = ThresholdStrategy(settings.channels[static_cast<std::size_t>(channel)]);
    const std::size_t size = RecordSize(strategy);
    if (size == 0 || size > 2) return std::nullopt;
    const std::uint8_t record[] = {static_cast<std::uint8_t>(raw & 0xFF), static_cast<std::uint8_t>(raw >> 8)};
    const auto value = DataFile_FormatValue(strategy, scale->offset, scale->range, "", ByteView(record, size));
    if (!value) return std::nullopt;
    return ThresholdText{*value, scale->units};
}

bool ParseAlarmThreshold(DebugLog& log, const DialOutSettings& settings, ByteView notepad, int channel,
                         std::uint16_t& raw, std::string_view text) {
    const auto scale = ScaleOf(log, settings, notepad, channel);
    if (!scale) return false;
    const Strategy strategy = ThresholdStrategy(settings.channels[static_cast<std::size_t>(channel)]);
    const std::size_t size = RecordSize(strategy);
    if (size == 0 || size > 2) return false;
    // The high byte of a byte record is the logger's own.
    std::uint8_t record[] = {static_cast<std::uint8_t>(raw & 0xFF), static_cast<std::uint8_t>(raw >> 8)};
    const auto value = static_cast<float>(LeadingDecimal(text).value_or(0));
    if (!DataFile_EncodeValue(strategy, scale->offset, scale->range, ByteSpan(record, size), {value, 0, 0, 0})) {
        return false;
    }
    raw = static_cast<std::uint16_t>(record[1] << 8 | record[0]);
    return true;
}

AlarmRow AlarmRowOf(DebugLog& log, const DialOutSettings& settings, ByteView notepad, int channel,
                    const DialOutWords& words) {
    const std::uint8_t options = settings.channels[static_cast<std::size_t>(channel)].dialOptions;
    std::string dial = words.dataCall;
    if ((options & 3) != 0) {
        dial = (options & 3) == 1 ? words.sms : words.sms + words.plus + words.data;
        if (Has(options, 3)) dial += words.plus + words.modulo;
    }
    return {ChannelName(notepad, channel), AlarmText(log, settings, notepad, channel, true, words),
            AlarmText(log, settings, notepad, channel, false, words), dial};
}

ChannelAlarmView ShowChannelAlarm(DebugLog& log, const DialOutSettings& settings, ByteView notepad, int channel,
                                  const DialOutWords& words) {
    const AlarmChannel& alarm = settings.channels[static_cast<std::size_t>(channel)];
    ChannelAlarmView view;
    view.title = fmt::format("{} {}", EscapeKeyMarks(ChannelName(notepad, channel)), words.alarmSettings);
    if (alarm.IsState()) {
        std::tie(view.high, view.low) = GetNotepadFirstWords(notepad, channel);
    } else {
        const auto high = FormatAlarmThreshold(log, settings, notepad, channel, alarm.highRaw);
        const auto low = FormatAlarmThreshold(log, settings, notepad, channel, alarm.lowRaw);
        if (high && low) {
            view = {view.title, high->value, low->value, high->units, low->units};
            view.thresholdsEditable = true;
        }
    }
    view.highChoice = ChoiceOf(alarm.alarmFlags, kHighOn, kHighWindow);
    view.lowChoice = ChoiceOf(alarm.alarmFlags, kLowOn, kLowWindow);
    return view;
}

void StoreChannelAlarm(DebugLog& log, DialOutSettings& settings, ByteView notepad, int channel,
                       const ChannelAlarmEdits& edits) {
    if (channel < 0 || channel >= kDialOutChannels) return;
    AlarmChannel& alarm = settings.channels[static_cast<std::size_t>(channel)];
    const DialOutWords words;
    const ChannelAlarmView shown = ShowChannelAlarm(log, settings, notepad, channel, words);
    if (shown.thresholdsEditable && edits.high != shown.high &&
        !ParseAlarmThreshold(log, settings, notepad, channel, alarm.highRaw, edits.high)) {
        return;
    }
    alarm.alarmFlags = WithChoice(alarm.alarmFlags, edits.highChoice, kHighOn, kHighWindow);
    if (shown.thresholdsEditable && edits.low != shown.low &&
        !ParseAlarmThreshold(log, settings, notepad, channel, alarm.lowRaw, edits.low)) {
        return;
    }
    alarm.alarmFlags = WithChoice(alarm.alarmFlags, edits.lowChoice, kLowOn, kLowWindow);
}

std::uint8_t StepWrapping(std::uint8_t value, int delta, std::uint8_t largest) {
    if (delta <= 0) return value >= largest ? 0 : static_cast<std::uint8_t>(value + 1);
    return value == 0 || value > largest ? largest : static_cast<std::uint8_t>(value - 1);
}

std::optional<std::pair<std::uint8_t, std::uint8_t>> ReadWakeTime(std::string_view hour, std::string_view minute,
                                                                  std::uint8_t oldHour, std::uint8_t oldMinute) {
    const auto firstDigits = [](std::string_view text, unsigned old) {
        unsigned number = 0;
        std::size_t digits = 0;
        while (digits < 2 && digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
            number = number * 10 + static_cast<unsigned>(text[digits] - '0');
            ++digits;
        }
        return digits == 0 ? old : number;
    };
    const unsigned h = firstDigits(hour, oldHour);
    const unsigned m = firstDigits(minute, oldMinute);
    if (h >= 24 || m >= 60) return std::nullopt;
    return std::pair{static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(m)};
}

void ReadDialOut(Link& link, ToolHost& host, const FeatureLookup& features, DialOutSettings& s) {
    using namespace dialout_code;
    CommsState& state = link.State();
    state.wakeNeeded = true;
    host.Post(kStarted);
    const auto end = [&](std::optional<std::uint32_t> code) {
        EndLoggerSession(link);
        if (code) host.Post(*code);
    };
    const auto read = [&](std::uint16_t address, std::uint8_t count) -> std::optional<Bytes> {
        auto block = ReadLoggerMemory(link, address, count);
        if (block && block->size() < count) block.reset();
        return block;
    };
    // A read that worked, with the user gone meanwhile, ends the session quietly.
    const auto cancelled = [&] {
        if (!state.cancelRequested) return false;
        EndLoggerSession(link);
        return true;
    };

    if (!IdentifyLogger(link, features)) return end(kFailed);
    if (cancelled()) return;
    if (!SetLoggerKind(s, state.idText)) return end(kCannotDialOut);

    if (!ReadNotepad(link)) return end(kNotepadFailed);
    if (cancelled()) return;

    const auto numbers = read(kNumbers, kNumbersSize);
    if (!numbers) return end(kNumbersNotRead);
    if (cancelled()) return;
    s.number1 = TextAt(*numbers, 0, kLongNumber);
    s.number2 = TextAt(*numbers, 16, kLongNumber);
    s.number3 = TextAt(*numbers, 32, kShortNumber);
    host.Post(kNumbersShown);
    host.Post(kNumbersRead);

    if (s.gsm) {
        const auto gsm = read(kGsmNumbers, kGsmNumbersSize);
        if (!gsm) return end(kFailed);
        if (cancelled()) return;
        s.modulo = TextAt(*gsm, 0, kShortNumber);
        s.smsData = TextAt(*gsm, 16, kShortNumber);
        s.own = TextAt(*gsm, 32, kLongNumber);
        host.Post(kGsmNumbersRead);
        if (s.version >= kFirstGprsVersion) {
            const auto apn = read(kApn, kApnSize);
            if (!apn) return end(kNotepadFailed);
            if (cancelled()) return;
            s.apnName = TextAt(*apn, 0, kApnText);
            s.apnUser = TextAt(*apn, 32, kApnText);
            s.apnPassword = TextAt(*apn, 64, kApnPassword);
        }
    } else {
        s.modulo.clear();
        s.smsData.clear();
        s.own.clear();
    }

    host.Post(kAlarms);
    s.alarmMask = 0;
    const auto table = read(kTable, kTableSize);
    if (!table) return end(kNotepadFailed);
    if (cancelled()) return;
    s.status = (*table)[96 - kTable];
    s.intervalValue = (*table)[97 - kTable];
    s.intervalUnit = (*table)[98 - kTable];
    s.alarmWindowStart = (*table)[99 - kTable];
    s.alarmWindowEnd = (*table)[100 - kTable];
    for (int c = 0; c < kDialOutChannels; ++c) {
        AlarmChannel& channel = s.channels[static_cast<std::size_t>(c)];
        channel.settings = (*table)[static_cast<std::size_t>(16 + 2 * c)];
        if (!CanCarryAlarms(channel.settings)) continue;
        channel.settingA = (*table)[static_cast<std::size_t>(2 * c)];
        s.alarmMask = Bit(s.alarmMask, c, true);
    }

    const auto flags = read(kThresholdFlags, kThresholdFlagsSize);
    if (!flags) return end(kNotepadFailed);
    if (cancelled()) return;
    for (const int c : s.AlarmChannels()) s.channels[static_cast<std::size_t>(c)].thresholdFlag = (*flags)[c];

    const auto dialOut = read(kDialOut, kDialOutSize);
    if (!dialOut) return end(kNotepadFailed);
    if (cancelled()) return;
    const auto at = [&](std::uint16_t address) { return (*dialOut)[address - kDialOut]; };
    s.dialOutFlags = at(512);
    s.answerWindowStart = at(521);
    s.answerWindowEnd = at(522);
    s.sendDataDay = at(523);
    s.wakeHour = at(524);
    s.wakeMinute = at(525);
    s.modemOptions = at(526);
    s.dialSchedule = at(527);
    host.Post(kFlagsRead);
    for (const int c : s.AlarmChannels()) {
        AlarmChannel& channel = s.channels[static_cast<std::size_t>(c)];
        channel.alarmFlags = at(static_cast<std::uint16_t>(513 + c));
        channel.highRaw = BigEndian(*dialOut, static_cast<std::size_t>(16 + 4 * c));
        channel.lowRaw = BigEndian(*dialOut, static_cast<std::size_t>(18 + 4 * c));
    }

    if (s.gsm) {
        const auto options = read(kAlarmDial, kAlarmDialSize);
        if (!options) return end(kNotepadFailed);
        if (cancelled()) return;
        s.gsmOptions = (*options)[kGsmOptions - kAlarmDial];
        s.repeatCount = (*options)[kGsmOptions + 1 - kAlarmDial];
        s.repeatInterval = (*options)[kGsmOptions + 2 - kAlarmDial];
        s.messageWait = (*options)[kMessageWait - kAlarmDial];
        for (int c = 0; c < kDialOutChannels; ++c) s.channels[static_cast<std::size_t>(c)].dialOptions = (*options)[c];
        const auto threshold = read(kErrorThreshold, 1);
        if (!threshold) return end(kNotepadFailed);
        if (cancelled()) return;
        s.errorThreshold = (*threshold)[0];
    } else {
        s.gsmOptions = s.repeatCount = s.repeatInterval = s.messageWait = s.errorThreshold = 0;
        for (AlarmChannel& channel : s.channels) channel.dialOptions = 0;
    }
    end(kRead);
}

void WriteDialOut(Link& link, ToolHost& host, const DialOutSettings& s) {
    using namespace dialout_code;
    CommsState& state = link.State();
    state.wakeNeeded = true;
    host.Post(kWriting);
    const auto code = [&]() -> std::optional<std::uint32_t> {
        Bytes numbers(kNumbersSize);
        PutText(numbers, 0, s.number1, kLongNumber);
        PutText(numbers, 16, s.number2, kLongNumber);
        PutText(numbers, 32, s.number3, kShortNumber);
        if (!WriteLoggerMemory(link, kNumbers, numbers)) return kNumbersNotWritten;
        if (s.gsm) {
            Bytes gsm(kGsmNumbersSize);
            PutText(gsm, 0, s.modulo, kShortNumber);
            PutText(gsm, 16, s.smsData, kShortNumber);
            PutText(gsm, 32, s.own, kLongNumber);
            if (!WriteLoggerMemory(link, kGsmNumbers, gsm)) return kGsmNumbersNotWritten;
            const std::uint8_t options[] = {s.gsmOptions, s.repeatCount, s.repeatInterval};
            if (!WriteLoggerMemory(link, kGsmOptions, options)) return kTimeNotWritten;
            const std::uint8_t threshold[] = {s.errorThreshold};
            if (!WriteLoggerMemory(link, kErrorThreshold, threshold)) return kTimeNotWritten;
            const std::uint8_t wait[] = {s.messageWait};
            if (!WriteLoggerMemory(link, kMessageWait, wait)) return kTimeNotWritten;
            if (s.version >= kFirstGprsVersion && (s.gsmOptions & kGprs) != 0) {
                Bytes apn(kApnSize);
                PutText(apn, 0, s.apnName, kApnText);
                PutText(apn, 32, s.apnUser, kApnText);
                PutText(apn, 64, s.apnPassword, kApnPassword);
                if (!WriteLoggerMemory(link, kApn, apn)) return kTimeNotWritten;
            }
        }
        const std::uint8_t window[] = {s.alarmWindowStart, s.alarmWindowEnd};
        if (!WriteLoggerMemory(link, kAlarmWindow, window)) return kNumbersNotWritten;
        const std::uint8_t flags[] = {s.dialOutFlags};
        if (!WriteLoggerMemory(link, kDialOut, flags)) return kFlagsNotWritten;
        const std::uint8_t times[] = {s.answerWindowStart, s.answerWindowEnd, s.sendDataDay, s.wakeHour,
                                      s.wakeMinute,        s.modemOptions,    s.dialSchedule};
        if (!WriteLoggerMemory(link, kAnswerWindow, times)) return kTimeNotWritten;
        for (const int c : s.AlarmChannels()) {
            const AlarmChannel& channel = s.channels[static_cast<std::size_t>(c)];
            const std::uint8_t alarmFlags[] = {channel.alarmFlags};
            if (!WriteLoggerMemory(link, static_cast<std::uint16_t>(513 + c), alarmFlags)) return kTimeNotWritten;
            const std::uint8_t raw[] = {
                static_cast<std::uint8_t>(channel.highRaw >> 8), static_cast<std::uint8_t>(channel.highRaw & 0xFF),
                static_cast<std::uint8_t>(channel.lowRaw >> 8), static_cast<std::uint8_t>(channel.lowRaw & 0xFF)};
            if (!WriteLoggerMemory(link, static_cast<std::uint16_t>(528 + 4 * c), raw)) return kTimeNotWritten;
            if (s.gsm) {
                const std::uint8_t dial[] = {channel.dialOptions};
                if (!WriteLoggerMemory(link, static_cast<std::uint16_t>(kAlarmDial + c), dial)) return kTimeNotWritten;
            }
        }
        return std::nullopt;
    }();
    EndLoggerSession(link);
    host.Post(code.value_or(kWritten));
}

// The advanced dialogs' lists.

std::vector<std::string> HourlyEntries(const DialOutListWords& words) {
    return {words.hourly.begin(), words.hourly.end()};
}

std::vector<std::string> WeekdayEntries(const DialOutListWords& words) {
    return {words.weekdays.begin(), words.weekdays.end()};
}

std::vector<std::string> MonthDayEntries(const DialOutListWords& words) {
    std::vector<std::string> days;
    for (int day = 1; day <= 31; ++day) {
        const std::string* suffix = &words.other;
        if (day == 1 || day == 21 || day == 31) suffix = &words.first;
        if (day == 2 || day == 22) suffix = &words.second;
        if (day == 3 || day == 23) suffix = &words.third;
        days.push_back(fmt::format("{}{}", day, *suffix));
    }
    return days;
}

std::vector<std::string> MessageWaitEntries(const DialOutListWords& words) {
    std::vector<std::string> entries{words.disabled};
    for (const int seconds : {10, 20}) entries.push_back(fmt::format("{} {}", seconds, words.seconds));
    for (int seconds = 30; seconds <= 600; seconds += 30)
        entries.push_back(fmt::format("{} {}", seconds, words.seconds));
    return entries;
}

int MessageWaitIndex(std::uint8_t wait) {
    constexpr int kLast = 22;
    if (wait <= 3) return wait;
    for (int i = 4; i <= kLast; ++i) {
        if (wait <= (i - 2) * 3) return i;
    }
    return kLast;
}

std::uint8_t MessageWaitOf(int index) {
    return static_cast<std::uint8_t>(index <= 2 ? index : (index - 2) * 3);
}

namespace {
// The upper four bits of the error threshold, in the order of the list's entries.
constexpr std::array<std::uint8_t, 8> kThresholds{15, 14, 13, 12, 10, 8, 4, 0};
}  // namespace

std::vector<std::string> ThresholdEntries(const DialOutListWords& words) {
    return {words.thresholds.begin(), words.thresholds.end()};
}

std::optional<int> ThresholdIndex(std::uint8_t errorThreshold) {
    for (int i = 0; i < static_cast<int>(std::size(kThresholds)); ++i) {
        if (kThresholds[i] == errorThreshold >> 4) return i;
    }
    return std::nullopt;
}

std::vector<std::string> RingsEntries(const DialOutListWords& words) {
    std::vector<std::string> entries{words.disabled};
    for (int rings = 1; rings <= 50; ++rings) entries.push_back(fmt::format("{:02}", rings));
    return entries;
}

std::vector<std::string> RepeatCountEntries(const DialOutListWords& words) {
    std::vector<std::string> entries{words.noRepeats};
    for (int count = 1; count <= 254; ++count) entries.push_back(fmt::format("{}", count));
    entries.push_back(words.unlimited);
    return entries;
}

std::uint32_t RepeatStep(const DialOutSettings& settings) {
    return std::max<std::uint32_t>(1, settings.IntervalSeconds() / 60);
}

std::vector<std::string> RepeatIntervalEntries(std::uint32_t step) {
    std::vector<std::string> entries;
    for (std::uint32_t value = step; value <= kLargestRepeatEntry; value += step) {
        entries.push_back(fmt::format("{}", value));
    }
    return entries;
}

// "Advanced Dial-Out Settings".

AdvancedDialOutView ShowAdvancedDialOut(DialOutSettings& s, const DialOutListWords& words) {
    AdvancedDialOutView v;
    const bool hourly = s.Cnl() && s.version >= kFirstHourlyVersion;
    const bool daily = s.Cnl() && s.version >= kFirstDailyVersion;
    const std::uint8_t o = s.modemOptions;
    const std::uint8_t g = s.gsmOptions;

    v.checkHourly.enabled = hourly;
    v.checkDaily.enabled = daily;
    v.checkOnlySending.enabled = true;
    v.apn.enabled = s.version >= kFirstGprsVersion && s.gsm && (g & kGprs) != 0;

    // Check for messages.
    if (hourly && (s.dialSchedule & 0x07) != 0) {
        v.checkHourly.checked = true;
        v.checkList = ListOf(HourlyEntries(words), s.dialSchedule & 0x07);
        v.checkSyncMidnight = {true, !Has(s.dialSchedule, 3)};
        v.checkSyncDialOut = {true, Has(s.dialSchedule, 3)};
    } else {
        // Daily is usable from 342, and then shows what it stored.
        v.checkDaily.checked = daily && (s.sendDataDay & kCheckDaily) != 0;
        v.checkOnlySending.checked = !v.checkDaily.checked;
    }

    // Send data.
    v.sendDaily.enabled = v.sendWeekly.enabled = v.sendMonthly.enabled = true;
    v.sendHourly.enabled = hourly;
    if (HourlySendData(s)) {
        v.sendHourly.checked = true;
        v.sendList = ListOf(HourlyEntries(words), s.dialSchedule >> 4 & 7);
        v.sendSyncMidnight = {true, !Has(s.dialSchedule, 7)};
        v.sendSyncDialOut = {true, Has(s.dialSchedule, 7)};
    } else if ((s.sendDataDay & (kDayBits | kWeekly)) != 0) {
        const bool weekly = (s.sendDataDay & kWeekly) != 0;
        (weekly ? v.sendWeekly : v.sendMonthly).checked = true;
        int day = s.sendDataDay & kDayBits;
        // Other programs of the suite store Sunday as weekday 0.
        if (weekly && day == 0) day = kSunday;
        v.sendList = ListOf(weekly ? WeekdayEntries(words) : MonthDayEntries(words), day - 1);
    } else {
        v.sendDaily.checked = true;
    }

    // Retry mode.
    if (s.Cnl()) {
        v.retryGroup.enabled = true;
        v.singleSequence = {true, Has(o, 6)};
        v.repeatTwoHours = {true, !Has(o, 6)};
    }

    // Communications mode.
    if (s.gsm) {
        const bool sms = (g & kSmsWakeUp) != 0;
        v.modeGroup.enabled = true;
        v.dataCallWakeUp = {true, !sms};
        v.smsWakeUp = {true, sms};
        v.sendLatest = {sms, Has(g, 5)};
        v.sendIndex = {sms, Has(g, 6)};
        v.sendErrors = {sms, Has(g, 3)};
        v.syncClock = {sms, Has(g, 2)};
        v.messageWaitLabel.enabled = sms;
        v.thresholdLabel.enabled = sms;
        v.messageWait = ListOf(MessageWaitEntries(words), MessageWaitIndex(s.messageWait));
        v.messageWait.enabled = sms;
        v.threshold = ListOf(ThresholdEntries(words), ThresholdIndex(s.errorThreshold));
        v.threshold.enabled = sms;
    } else {
        v.dataCallWakeUp.checked = true;
    }

    // Modem.
    if (s.ambrit || s.dial) {
        v.modemGroup.enabled = true;
        v.atModem.enabled = true;
        if (s.dial) {
            v.padModem = {true, Has(o, 0)};
            v.atModem.checked = !Has(o, 0);
        } else {
            v.atModem.checked = true;
            v.noDialTone = {true, Has(o, 3)};
            v.pulseDialling = {true, Has(o, 1)};
            v.ukTiming = {Has(o, 1), !Has(o, 2)};
            v.usTiming = {Has(o, 1), Has(o, 2)};
            v.answerTone = {true, Has(o, 0)};
            v.guardTone = {true, Has(o, 4)};
            v.guard1800 = {Has(o, 4), !Has(o, 5)};
            v.guard500 = {Has(o, 4), Has(o, 5)};
        }
    }

    // Auto-answer.
    if (s.ambrit) {
        v.answerGroup.enabled = v.ringsLabel.enabled = true;
        v.rings = ListOf(RingsEntries(words), s.dialSchedule <= 50 ? std::optional<int>(s.dialSchedule) : std::nullopt);
        if (s.dialSchedule != 0) {
            v.answerWindow.enabled = true;
            v.answerStart = HourField(s.answerWindowStart);
            v.answerEnd = HourField(s.answerWindowEnd);
        }
    }
    return v;
}

void ChangeAdvancedDialOut(DialOutSettings& s, DialOutChange change, int value) {
    const bool on = value != 0;
    const auto index = static_cast<std::uint8_t>(value);
    auto& g = s.gsmOptions;
    auto& o = s.modemOptions;
    auto& day = s.sendDataDay;
    auto& schedule = s.dialSchedule;
    const auto setBits = [](std::uint8_t& byte, std::uint8_t mask, std::uint8_t bits) {
        byte = static_cast<std::uint8_t>((byte & ~mask) | (bits & mask));
    };
    using enum DialOutChange;
    switch (change) {
        case DataCallWakeUp: g = Bit(g, 4, false); break;
        case SmsWakeUp: g = Bit(g, 4, true); break;
        case SendLatest: g = Bit(g, 5, on); break;
        case SendIndex: g = Bit(g, 6, on); break;
        case SendErrors: g = Bit(g, 3, on); break;
        case SyncClock: g = Bit(g, 2, on); break;
        case MessageWait: s.messageWait = MessageWaitOf(value); break;
        case Threshold:
            if (value >= 0 && value < static_cast<int>(std::size(kThresholds))) {
                setBits(s.errorThreshold, 0xF0, static_cast<std::uint8_t>(kThresholds[value] << 4));
            }
            break;
        case CheckDaily:
            day = Bit(day, 6, true);
            setBits(schedule, 0x07, 0);
            break;
        case CheckHourly:
            schedule = Bit(schedule, 0, true);
            day = Bit(day, 6, false);
            break;
        case CheckOnlySending:
            day = Bit(day, 6, false);
            setBits(schedule, 0x07, 0);
            break;
        case CheckList: setBits(schedule, 0x07, index); break;
        case CheckSyncMidnight: schedule = Bit(schedule, 3, false); break;
        case CheckSyncDialOut: schedule = Bit(schedule, 3, true); break;
        // Daily and hourly sending leave no day behind, so that no old day reads as a monthly one.
        case SendHourly:
            setBits(day, kDayBits | kWeekly, 0);
            schedule = Bit(schedule, 4, true);
            break;
        case SendDaily:
            setBits(day, kDayBits | kWeekly, 0);
            setBits(schedule, 0x70, 0);
            break;
        case SendWeekly:
            day = static_cast<std::uint8_t>(day | 0x01 | kWeekly);
            if ((day & kDayBits) > 7) setBits(day, kDayBits, 1);
            setBits(schedule, 0x70, 0);
            break;
        case SendMonthly:
            setBits(schedule, 0x70, 0);
            day = static_cast<std::uint8_t>((day & ~kWeekly) | 0x01);
            break;
        case SendList:
            if (HourlySendData(s)) {
                setBits(schedule, 0x70, static_cast<std::uint8_t>(index << 4));
            } else {
                setBits(day, kDayBits, static_cast<std::uint8_t>(index + 1));
            }
            break;
        case SendSyncMidnight: schedule = Bit(schedule, 7, false); break;
        case SendSyncDialOut: schedule = Bit(schedule, 7, true); break;
        case SingleSequence: o = Bit(o, 6, true); break;
        case RepeatTwoHours: o = Bit(o, 6, false); break;
        case AtModem: o = Bit(o, 0, false); break;
        case PadModem: o = Bit(o, 0, true); break;
        case PulseDialling: o = Bit(o, 1, on); break;
        case NoDialTone: o = Bit(o, 3, on); break;
        case GuardTone: o = Bit(o, 4, on); break;
        case AnswerTone: o = Bit(o, 0, on); break;
        case Guard1800: o = Bit(o, 5, false); break;
        case Guard500: o = Bit(o, 5, true); break;
        case UkTiming: o = Bit(o, 2, false); break;
        case UsTiming: o = Bit(o, 2, true); break;
        case Rings:
            if (s.ambrit && value >= 0 && value <= 50) schedule = index;
            break;
        case AnswerStart: s.answerWindowStart = StepWrapping(s.answerWindowStart, value, 23); break;
        case AnswerEnd: s.answerWindowEnd = StepWrapping(s.answerWindowEnd, value, 23); break;
    }
}

// "Advanced Channel Alarm Settings".

AdvancedAlarmView ShowAdvancedAlarm(DialOutSettings& s, int channel, const DialOutListWords& words) {
    AdvancedAlarmView v;
    if (channel < 0 || channel >= kDialOutChannels) return v;
    const std::uint8_t d = s.channels[static_cast<std::size_t>(channel)].dialOptions;
    v.dataCall.enabled = true;
    if (!s.gsm) {
        v.dataCall.checked = (d & 3) == 0;
        v.sms.checked = (d & 3) != 0;
        return v;
    }
    v.sms.enabled = true;
    const int how = d & 3;
    v.dataCall.checked = how == 0;
    v.sms.checked = how != 0;
    if (how == 0) return v;
    v.modulo = {true, Has(d, 3)};
    v.justAlarm = {true, how == 1};
    v.thisChannel = {true, how == 2};
    v.allChannels = {true, how == 3};
    v.repeat.enabled = how >= 2;
    if (v.repeat.enabled && Has(d, 2) && s.repeats) {
        v.repeat.checked = true;
        v.countLabel.enabled = true;
        v.count = ListOf(RepeatCountEntries(words), s.repeatCount);
        if (s.repeatCount != 0) {
            const std::uint32_t step = RepeatStep(s);
            const std::optional<int> entry = RepeatIntervalIndex(s.repeatInterval, step);
            // The interval shown is the one stored; one without an entry is kept as it is.
            if (entry) s.repeatInterval = static_cast<std::uint8_t>((*entry + 1) * step);
            v.intervalLabel.enabled = true;
            v.interval = ListOf(RepeatIntervalEntries(step), entry);
        }
    }
    return v;
}

void ChangeAdvancedAlarm(DialOutSettings& s, int channel, AlarmChange change, int value) {
    if (channel < 0 || channel >= kDialOutChannels) return;
    std::uint8_t& d = s.channels[static_cast<std::size_t>(channel)].dialOptions;
    const auto setHow = [&](int how) { d = static_cast<std::uint8_t>((d & ~3) | how); };
    switch (change) {
        case AlarmChange::DataCall: setHow(0); break;
        case AlarmChange::Sms:
        case AlarmChange::JustAlarm: setHow(1); break;
        case AlarmChange::ThisChannel: setHow(2); break;
        case AlarmChange::AllChannels: setHow(3); break;
        case AlarmChange::Repeat: d = Bit(d, 2, value != 0); break;
        case AlarmChange::Modulo: d = Bit(d, 3, value != 0); break;
        case AlarmChange::Count:
            if (value >= 0 && value <= 255) s.repeatCount = static_cast<std::uint8_t>(value);
            break;
        case AlarmChange::Interval:
            if (value >= 0)
                s.repeatInterval = static_cast<std::uint8_t>((static_cast<std::uint32_t>(value) + 1) * RepeatStep(s));
            break;
    }
}

}  // namespace qarv::comms
