// The dial-out and alarms editor: its read and write against the simulated logger, the alarm rows and edits, and
// what the two advanced dialogs show and change.
#include "comms/tools/dialout.h"

#include "comms/tests/link_fixture.h"
#include "simulators/vsk/vsk_logger.h"

namespace qarv::comms {
namespace {

using test::LinkFixture;

struct Codes final : ToolHost {
    void Post(std::uint32_t code, std::int64_t /*detail*/) override { codes.push_back(code); }
    bool Ask(ToolQuestion /*question*/) override { return true; }
    std::uint16_t AskResetId(std::uint16_t /*current*/) override { return 0; }
    std::vector<std::uint32_t> codes;
};

Bytes Text(std::string_view text, std::size_t size) {
    Bytes bytes(text.begin(), text.end());
    bytes.resize(size);
    return bytes;
}

// An Ombrel logger with a channel of each kind that matters here, over a 15-minute interval:
//   0 a voltage input whose threshold 100 reads 33.33 m (a third of a metre a step), high alarm on, sent by SMS with
//     this channel's data, repeated, with modulo alarms;
//   1 a state input with its words, high alarm inside the window;
//   2 a shaft encoder, which carries no alarms;
//   3 a frequency input without an interval multiplier, so without scaling; high alarm on;
//   4 a frequency input whose low threshold 1000 reads 3333.33 l/s.
sim::VskLoggerConfig Ombrel(std::string idText) {
    sim::VskLoggerConfig config;
    config.idText = std::move(idText);
    config.address = 0x2A;
    config.logging = false;
    config.notepad = {"QARV", "LOGGER",
                      "",     "CH 1\\Level\\SCALE\\1 m\\OFFSET\\0\\SPAN\\3\\ZERO\\0",
                      "",     "CH 2\\Pump\\HIGH\\Running\\LOW\\Stopped",
                      "",     "CH 3\\Shaft\\SCALE\\1 m",
                      "",     "CH 4\\Spare\\SCALE\\1 l/s\\OFFSET\\0\\SPAN\\1\\ZERO\\0",
                      "",     "CH 5\\Flow\\SCALE\\10 l/s\\OFFSET\\0\\SPAN\\3\\ZERO\\0"};
    Bytes table(37);
    table[0] = 1;
    table[16] = 4 << 1 | 1;
    table[2] = 1;
    table[18] = 1 << 1 | 1;
    table[20] = 5 << 1 | 1;
    table[6] = 0;
    table[22] = 3 << 1 | 1;
    table[8] = 1;
    table[24] = 3 << 1 | 1;
    table[33] = 15;  // 97: 15 minutes.
    table[34] = 1;
    table[35] = 8;  // 99, 100: the alarm window.
    table[36] = 18;
    Bytes dialOut(49);
    dialOut[0] = 0x42;                                        // 512: wake-up, and a bit of its own.
    dialOut[1] = 0x02, dialOut[2] = 0x0A, dialOut[4] = 0x02;  // 513-: alarm flags.
    dialOut[5] = 0x01;                                        // Channel 4: low alarm.
    dialOut[9] = 6, dialOut[10] = 18, dialOut[11] = 0xC3;     // 521-523.
    dialOut[12] = 7, dialOut[13] = 30, dialOut[14] = 0x41, dialOut[15] = 0x8A;
    dialOut[16] = 0x00, dialOut[17] = 100, dialOut[18] = 0x12, dialOut[19] = 7;  // 528: channel 0 high, low.
    dialOut[16 + 12] = 0x01, dialOut[16 + 13] = 0x02;                            // Channel 3 high.
    dialOut[16 + 16 + 2] = 0x03, dialOut[16 + 16 + 3] = 0xE8;                    // Channel 4 low: 1000.
    Bytes options(22);
    options[0] = 0x0E;
    options[8] = 0x94, options[9] = 3, options[10] = 20, options[21] = 6;  // 664-666, 677.
    Bytes numbers = Text("0123456789012345", 16);
    const Bytes two = Text("0800123456", 16), three = Text("123456789012345", 15);
    numbers.insert(numbers.end(), two.begin(), two.end());
    numbers.insert(numbers.end(), three.begin(), three.end());
    Bytes gsm = Text("111111111111111", 16);
    const Bytes sms = Text("222222222222222", 16), own = Text("3333333333333333", 16);
    gsm.insert(gsm.end(), sms.begin(), sms.end());
    gsm.insert(gsm.end(), own.begin(), own.end());
    Bytes apn = Text("internet.example", 32);
    const Bytes user = Text("qarv", 32), password = Text("secret", 16);
    apn.insert(apn.end(), user.begin(), user.end());
    apn.insert(apn.end(), password.begin(), password.end());
    config.memory = {{64, table},    {512, dialOut}, {656, options}, {702, {0xA5}},
                     {768, numbers}, {816, gsm},     {960, apn},     {384, {0, 0, 0, 0, 0, 0, 0, 0, 0x55}}};
    return config;
}

class DialOut : public LinkFixture {
protected:
    void Read(sim::VskLogger& logger, int port = 3) {
        ports.Attach(port, logger);
        Open(port);
        state.protocol = Protocol::Vsk;
        state.loggerAddress = 0x2A;
        ReadDialOut(link, host, {}, settings);
    }

    static Bytes Memory(const sim::VskLogger& logger) {
        Bytes memory;
        for (int address = 0; address < 0x4000; ++address) {
            memory.push_back(logger.Memory(static_cast<std::uint16_t>(address)));
        }
        return memory;
    }

    // Every row selected and left as it was shown.
    void VisitAllRows() {
        for (const int channel : settings.AlarmChannels()) {
            const ChannelAlarmView shown = ShowChannelAlarm(log, settings, state.notepad, channel, {});
            StoreChannelAlarm(log, settings, state.notepad, channel,
                              {shown.high, shown.low, shown.highChoice, shown.lowChoice});
        }
    }

    Codes host;
    DialOutSettings settings;
};

TEST_F(DialOut, OnlyLoggersThatCanDialOutAreServed) {
    const struct {
        std::string id;
        bool served;
    } cases[] = {{"N320", false}, {"K345", false}, {"N325", true}, {"L100", true}, {"U100", true}, {"C342", true}};
    int port = 3;
    for (const auto& one : cases) {
        SCOPED_TRACE(one.id);
        sim::VskLogger logger(Ombrel(one.id));
        host.codes.clear();
        settings = {};
        Read(logger, port++);
        EXPECT_EQ(host.codes.back(), one.served ? dialout_code::kRead : dialout_code::kCannotDialOut);
        if (!one.served) {
            EXPECT_EQ(host.codes, (std::vector<std::uint32_t>{2, 12}));
        }
        link.CloseComPort();
    }
}

TEST_F(DialOut, AnOmbrelIsReadWhole) {
    sim::VskLogger logger(Ombrel("C371"));
    Read(logger);
    EXPECT_EQ(host.codes, (std::vector<std::uint32_t>{2, 40, 6, 10, 25, 8, 11}));
    EXPECT_TRUE(settings.gsm && settings.repeats && !settings.dial && !settings.ambrit);
    EXPECT_EQ(settings.number1, "0123456789012345");
    EXPECT_EQ(settings.number3, "123456789012345");
    EXPECT_EQ(settings.modulo, "111111111111111");
    EXPECT_EQ(settings.own, "3333333333333333");
    EXPECT_EQ(settings.apnPassword, "secret");
    EXPECT_EQ(settings.alarmMask, 0b11011);
    EXPECT_EQ(settings.sendDataDay, 0xC3);
    EXPECT_EQ(settings.errorThreshold, 0xA5);
    EXPECT_EQ(settings.channels[0].highRaw, 100);
    EXPECT_EQ(settings.channels[0].lowRaw, 0x1207);

    // The channel without scaling shows its alarm without a threshold, and the channels after it still come.
    const DialOutWords words;
    const std::vector<AlarmRow> expected = {{"Level", "33.33m", "Disabled", "SMS+Data+Modulo"},
                                            {"Pump", "Running (Window)", "Disabled", "Data Call"},
                                            {"Spare", "Enabled", "Disabled", "Data Call"},
                                            {"Flow", "Disabled", "3333.33l/s", "Data Call"}};
    std::vector<AlarmRow> rows;
    for (const int channel : settings.AlarmChannels())
        rows.push_back(AlarmRowOf(log, settings, state.notepad, channel, words));
    EXPECT_EQ(rows, expected);
    // Support reads why that channel has none.
    EXPECT_NE(files.Text(R"(C:\QARVDbg.txt)")
                  .find("(Err=11,Imp=99)DataFile_CalculateOffsetRangeUnits - interval out of range (0)\r\n"),
              std::string::npos);
}

// The group box takes the channel's name as its title, where a lone & would mark a key: the name shows as written and
// the group keeps its own letter.
TEST_F(DialOut, TheGroupTitleShowsTheChannelsNameAsWritten) {
    sim::VskLoggerConfig config = Ombrel("C371");
    config.notepad.back() = "CH 5\\Flow & Level\\SCALE\\10 l/s\\OFFSET\\0\\SPAN\\3\\ZERO\\0";
    sim::VskLogger logger(config);
    Read(logger);
    const int flow = settings.AlarmChannels().back();
    EXPECT_EQ(ShowChannelAlarm(log, settings, state.notepad, flow, {}).title, "Flow && Level Alarm &Settings");
    EXPECT_EQ(AlarmRowOf(log, settings, state.notepad, flow, {})[0], "Flow & Level");
}

TEST_F(DialOut, VisitingEveryRowAndUpdatingChangesNoByte) {
    sim::VskLogger logger(Ombrel("C371"));
    const Bytes before = Memory(logger);
    Read(logger);
    VisitAllRows();
    // Re-coding "33.33" would have given 99, and "3333.33" 999.
    EXPECT_EQ(settings.channels[0].highRaw, 100);
    EXPECT_EQ(settings.channels[4].lowRaw, 1000);
    WriteDialOut(link, host, settings);
    EXPECT_EQ(host.codes.back(), dialout_code::kWritten);
    EXPECT_EQ(Memory(logger), before);
}

TEST_F(DialOut, EditsAreCodedInTheChannelsScaling) {
    sim::VskLogger logger(Ombrel("C371"));
    Read(logger);
    // Channel 0: 10 m at a third of a metre a step is raw 30; its high byte is the logger's.
    StoreChannelAlarm(log, settings, state.notepad, 0,
                      {.high = "10", .low = "0.00", .highChoice = AlarmChoice::Window, .lowChoice = std::nullopt});
    EXPECT_EQ(settings.channels[0].highRaw, 30);
    EXPECT_EQ(settings.channels[0].lowRaw, 0x1200);
    EXPECT_EQ(settings.channels[0].alarmFlags, 0x0A);
    EXPECT_EQ(AlarmRowOf(log, settings, state.notepad, 0, {})[1], "10.00m (Window)");
    // A state channel keeps its words; its choices are still stored.
    const Bytes notepad = state.notepad;
    StoreChannelAlarm(log, settings, state.notepad, 1, {"x", "y", AlarmChoice::Enabled, AlarmChoice::Enabled});
    EXPECT_EQ(settings.channels[1].alarmFlags, 0x03);
    EXPECT_EQ(state.notepad, notepad);
    EXPECT_EQ(settings.channels[1].highRaw, 0);
    // Without scaling nothing is coded, and the raw values stay.
    StoreChannelAlarm(log, settings, state.notepad, 3, {"5", "5", AlarmChoice::Disabled, std::nullopt});
    EXPECT_EQ(settings.channels[3].highRaw, 0x0102);
    EXPECT_EQ(settings.channels[3].alarmFlags, 0x00);
}

TEST_F(DialOut, TheWriteKeepsToTheSlotsAndTheApnNeedsGprs) {
    sim::VskLogger logger(Ombrel("C371"));
    Read(logger);
    settings.number1 = "ABCDEFGHIJKLMNOPQ";  // 17: 16 are kept.
    settings.number3 = "ABCDEFGHIJKLMNOP";   // 16: 15 are kept.
    settings.modulo = "ABCDEFGHIJKLMNO";     // 15 fit.
    settings.apnName = "changed";
    settings.gsmOptions &= 0x7F;
    WriteDialOut(link, host, settings);
    EXPECT_EQ(host.codes.back(), dialout_code::kWritten);
    EXPECT_EQ(logger.Memory(768 + 15), 'P');
    EXPECT_EQ(logger.Memory(768 + 16), '0');  // Number 2 as it was.
    EXPECT_EQ(logger.Memory(800 + 14), 'O');
    EXPECT_EQ(logger.Memory(800 + 15), 0);
    EXPECT_EQ(logger.Memory(816 + 14), 'O');
    EXPECT_EQ(logger.Memory(960), 'i');  // Without GPRS the APN is not sent.
    for (const Bytes& command : logger.Commands()) {
        if (command.size() >= 3 && command[0] == 'M') {
            EXPECT_NE(command[1] << 8 | command[2], 960);
        }
    }
}

TEST_F(DialOut, AnOmbrelBefore371HasNoApn) {
    sim::VskLogger logger(Ombrel("C370"));
    Read(logger);
    settings.gsmOptions |= 0x80;
    WriteDialOut(link, host, settings);
    EXPECT_TRUE(settings.apnName.empty());
    for (const Bytes& command : logger.Commands()) {
        if (command.size() >= 3) {
            EXPECT_NE(command[1] << 8 | command[2], 960);
        }
    }
}

TEST_F(DialOut, AFailedReadOrWriteSaysWhich) {
    const struct {
        int reply;  // The reply that is lost, counted from 1.
        std::vector<std::uint32_t> codes;
    } reads[] = {{1, {2, 9}}, {2, {2, 4}}};
    int port = 3;
    for (const auto& one : reads) {
        sim::VskLogger logger(Ombrel("C371"));
        logger.Spoil(one.reply, {sim::Fault::Drop}, true);
        host.codes.clear();
        Read(logger, port++);
        EXPECT_EQ(host.codes, one.codes);
        link.CloseComPort();
    }

    // A logger that stops answering during the write: the numbers are reported unwritten, and nothing more is sent.
    sim::VskLogger logger(Ombrel("C371"));
    Read(logger, port);
    logger.Spoil(logger.RepliesSent() + 1, {sim::Fault::Drop}, true);
    host.codes.clear();
    WriteDialOut(link, host, settings);
    EXPECT_EQ(host.codes, (std::vector<std::uint32_t>{20, 21}));
    for (const Bytes& command : logger.Commands()) {
        if (command.size() >= 3 && command[0] == 'M') {
            EXPECT_EQ(command[1] << 8 | command[2], 768);
        }
    }
}

TEST(DialOutPage, ArrowsWrapAndTheWakeTimeIsChecked) {
    EXPECT_EQ(StepWrapping(59, 0, 59), 0);
    EXPECT_EQ(StepWrapping(0, 1, 23), 23);
    EXPECT_EQ(StepWrapping(23, -1, 23), 0);
    EXPECT_EQ(StepWrapping(12, 1, 23), 11);
    EXPECT_EQ(ReadWakeTime("07", "30", 0, 0), (std::pair<std::uint8_t, std::uint8_t>{7, 30}));
    EXPECT_FALSE(ReadWakeTime("255", "00", 0, 0));  // Read as 25.
    EXPECT_FALSE(ReadWakeTime("12", "60", 0, 0));
    EXPECT_EQ(ReadWakeTime("", "5", 9, 0), (std::pair<std::uint8_t, std::uint8_t>{9, 5}));
}

DialOutSettings Logger(std::string_view id) {
    DialOutSettings settings;
    EXPECT_TRUE(SetLoggerKind(settings, id));
    return settings;
}

TEST(AdvancedDialOut, SendDataDayKeepsOnlyWhatItsChoiceMeans) {
    using enum DialOutChange;
    const struct {
        std::uint8_t day;
        DialOutChange change;
        int value;
        std::uint8_t result;
    } cases[] = {
        {0xC3, SendDaily, 0, 0x40},   // Weekly on Wednesday, and a daily check for messages that stays.
        {0x83, SendHourly, 0, 0x00},  // No day is left behind to read as a monthly one.
        {0x1F, SendWeekly, 0, 0x81},  // Day 31 is no weekday: Monday.
        {0x05, SendWeekly, 0, 0x85}, {0x85, SendMonthly, 0, 0x05},  // Shown as the 5th.
        {0xC3, SendList, 6, 0xC7},                                  // Sunday, and the check for messages kept.
        {0x5F, SendList, 0, 0x41},
    };
    for (const auto& one : cases) {
        DialOutSettings settings = Logger("C343");
        settings.sendDataDay = one.day;
        ChangeAdvancedDialOut(settings, one.change, one.value);
        EXPECT_EQ(settings.sendDataDay, one.result) << static_cast<int>(one.day);
    }
    DialOutSettings hourly = Logger("C343");
    ChangeAdvancedDialOut(hourly, SendHourly, 0);
    EXPECT_EQ(hourly.dialSchedule, 0x10);
    ChangeAdvancedDialOut(hourly, SendList, 3);
    EXPECT_EQ(hourly.dialSchedule, 0x30);
}

TEST(AdvancedDialOut, ShowsTheScheduleAsStored) {
    DialOutSettings c343 = Logger("C343");
    c343.sendDataDay = 0x83;
    c343.dialSchedule = 0x8A;
    AdvancedDialOutView view = ShowAdvancedDialOut(c343);
    EXPECT_TRUE(view.checkHourly.checked);
    EXPECT_EQ(view.checkList.selection, 2);
    EXPECT_EQ(view.checkList.entries.at(2), "2 Hourly");
    EXPECT_TRUE(view.checkSyncDialOut.checked);
    EXPECT_TRUE(view.sendWeekly.checked);  // Bits 4-6 are clear: the day says.
    EXPECT_EQ(view.sendList.entries.at(*view.sendList.selection), "Wednesday");
    EXPECT_FALSE(view.sendSyncMidnight.enabled);

    // Sunday as this editor stores it, and as weekday 0.
    c343.dialSchedule = 0;
    for (const std::uint8_t sunday : {0x87, 0x80}) {
        c343.sendDataDay = sunday;
        view = ShowAdvancedDialOut(c343);
        EXPECT_TRUE(view.sendWeekly.checked) << int{sunday};
        ASSERT_TRUE(view.sendList.selection) << int{sunday};
        EXPECT_EQ(view.sendList.entries.at(*view.sendList.selection), "Sunday") << int{sunday};
        EXPECT_EQ(c343.sendDataDay, sunday);  // Shown, not changed.
    }

    c343.sendDataDay = 0x1F;
    c343.dialSchedule = 0;
    view = ShowAdvancedDialOut(c343);
    EXPECT_TRUE(view.sendMonthly.checked);
    EXPECT_EQ(view.sendList.entries.at(*view.sendList.selection), "31st");

    c343.sendDataDay = 0x40;
    view = ShowAdvancedDialOut(c343);
    EXPECT_TRUE(view.sendDaily.checked);
    EXPECT_FALSE(view.sendList.enabled);
    EXPECT_TRUE(view.checkDaily.checked);

    // A 342 has a daily check but no hourly choices, and shows the daily check that it stored.
    DialOutSettings c342 = Logger("C342");
    ChangeAdvancedDialOut(c342, DialOutChange::CheckDaily, 1);
    view = ShowAdvancedDialOut(c342);
    EXPECT_TRUE(view.checkDaily.enabled && view.checkDaily.checked);
    EXPECT_FALSE(view.checkHourly.enabled || view.sendHourly.enabled);
    EXPECT_FALSE(view.checkOnlySending.checked);
}

TEST(AdvancedDialOut, GroupsFollowTheKindOfLogger) {
    DialOutSettings ambrit = Logger("U100");
    ambrit.modemOptions = 0x12;  // Pulse dialling, a guard tone.
    AdvancedDialOutView view = ShowAdvancedDialOut(ambrit);
    EXPECT_TRUE(view.answerGroup.enabled);
    EXPECT_EQ(view.rings.selection, 0);
    EXPECT_EQ(view.rings.entries.at(0), "Disabled");
    EXPECT_FALSE(view.answerWindow.enabled);
    EXPECT_EQ(view.answerStart, "");
    EXPECT_TRUE(view.atModem.checked && !view.padModem.enabled);
    EXPECT_TRUE(view.ukTiming.enabled && view.ukTiming.checked && view.guard1800.checked);
    EXPECT_FALSE(view.retryGroup.enabled || view.modeGroup.enabled || view.apn.enabled);
    // The rings chosen are kept, and open the answer window.
    ChangeAdvancedDialOut(ambrit, DialOutChange::Rings, 3);
    ambrit.answerWindowStart = 23;
    ChangeAdvancedDialOut(ambrit, DialOutChange::AnswerStart, 0);
    view = ShowAdvancedDialOut(ambrit);
    EXPECT_EQ(ambrit.dialSchedule, 3);
    EXPECT_TRUE(view.answerWindow.enabled);
    EXPECT_EQ(view.answerStart, "00");

    DialOutSettings radio = Logger("N325");
    radio.modemOptions = 0x41;
    view = ShowAdvancedDialOut(radio);
    EXPECT_TRUE(view.padModem.checked && view.singleSequence.checked);
    EXPECT_FALSE(view.pulseDialling.enabled || view.answerGroup.enabled || view.modeGroup.enabled);

    DialOutSettings ombrel = Logger("C371");
    ombrel.gsmOptions = 0x90;
    view = ShowAdvancedDialOut(ombrel);
    EXPECT_TRUE(view.apn.enabled && view.smsWakeUp.checked && view.messageWait.enabled);
    EXPECT_FALSE(view.modemGroup.enabled);
    ChangeAdvancedDialOut(ombrel, DialOutChange::DataCallWakeUp, 1);
    view = ShowAdvancedDialOut(ombrel);
    EXPECT_TRUE(view.dataCallWakeUp.checked);
    EXPECT_FALSE(view.sendLatest.enabled || view.threshold.enabled);
}

TEST(AdvancedDialOut, ListsOfWaitAndThreshold) {
    EXPECT_EQ(MessageWaitEntries({}).size(), 23U);
    EXPECT_EQ(MessageWaitEntries({}).at(4), "60 secs");
    EXPECT_EQ(MessageWaitOf(4), 6);
    EXPECT_EQ(MessageWaitIndex(5), 4);
    EXPECT_EQ(MessageWaitIndex(200), 22);
    EXPECT_EQ(MessageWaitIndex(2), 2);

    DialOutSettings settings = Logger("C343");
    settings.errorThreshold = 0x3F;
    ChangeAdvancedDialOut(settings, DialOutChange::Threshold, 4);  // "Batt, Operation + Firmware".
    EXPECT_EQ(settings.errorThreshold, 0xAF);
    EXPECT_EQ(ThresholdIndex(0x90), std::nullopt);
    EXPECT_EQ(MonthDayEntries({}).at(21), "22nd");
    EXPECT_EQ(MonthDayEntries({}).at(10), "11th");
}

TEST(AdvancedAlarm, RepeatsNeedDataAndAnInterval) {
    DialOutSettings settings = Logger("C371");
    settings.intervalValue = 15;
    settings.intervalUnit = 1;
    settings.repeatCount = 3;
    settings.repeatInterval = 20;
    settings.channels[0].dialOptions = 0x06;  // SMS with this channel's data, repeated.
    AdvancedAlarmView view = ShowAdvancedAlarm(settings, 0);
    EXPECT_TRUE(view.thisChannel.checked && view.repeat.checked && view.count.enabled);
    EXPECT_EQ(view.interval.entries,
              (std::vector<std::string>{"15", "30", "45", "60", "75", "90", "105", "120", "135", "150", "165", "180",
                                        "195", "210", "225", "240", "255"}));
    EXPECT_EQ(view.interval.selection, 1);
    EXPECT_EQ(settings.repeatInterval, 30);

    ChangeAdvancedAlarm(settings, 0, AlarmChange::JustAlarm, 1);
    view = ShowAdvancedAlarm(settings, 0);
    EXPECT_FALSE(view.repeat.enabled || view.count.enabled);
    EXPECT_EQ(settings.channels[0].dialOptions, 0x05);

    // An interval beyond the list's last entry selects nothing and is kept.
    settings.channels[0].dialOptions = 0x07;
    settings.intervalValue = 200;
    settings.repeatInterval = 250;
    view = ShowAdvancedAlarm(settings, 0);
    EXPECT_EQ(view.interval.selection, std::nullopt);
    EXPECT_EQ(settings.repeatInterval, 250);

    DialOutSettings radio = Logger("N325");
    view = ShowAdvancedAlarm(radio, 0);
    EXPECT_TRUE(view.dataCall.enabled);
    EXPECT_FALSE(view.sms.enabled || view.modulo.enabled);
}

}  // namespace
}  // namespace qarv::comms
