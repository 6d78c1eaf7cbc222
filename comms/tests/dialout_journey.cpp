// The dial-out and alarms editor through the real comms handler, against a simulated logger on a COM port.
#include <chrono>

#include "common/suite/command_message.h"
#include "comms/res/dialout_ids.h"
#include "comms/res/tools_ids.h"
#include "simulators/vsk/vsk_logger.h"
#include "simulators/wire/served_line.h"
#include "tests/rig/rig.h"

namespace qarv::comms {
namespace {

using Line = sim::ServedLine<rig::Cable>;
using namespace std::chrono_literals;

Bytes Text(std::string_view text, std::size_t size) {
    Bytes bytes(text.begin(), text.end());
    bytes.resize(size);
    return bytes;
}

// Channel 0 a level whose high threshold 100 reads 33.33 m, channel 1 a pump's state; a regular wake-up at 07:30,
// data sent weekly on Wednesdays with a daily check for messages.
sim::VskLoggerConfig Logger(std::string idText) {
    sim::VskLoggerConfig config;
    config.idText = std::move(idText);
    config.address = 42;
    config.logging = false;
    config.notepad = {"QARV", "LOGGER",
                      "",     "CH 1\\Level\\SCALE\\1 m\\OFFSET\\0\\SPAN\\3\\ZERO\\0",
                      "",     "CH 2\\Pump\\HIGH\\Running\\LOW\\Stopped"};
    Bytes table(37);
    table[0] = 1;
    table[16] = 4 << 1 | 1;
    table[18] = 1 << 1 | 1;
    table[33] = 15;
    table[34] = 1;
    table[35] = 8;
    table[36] = 18;
    Bytes dialOut(49);
    dialOut[0] = 0x02;
    dialOut[1] = 0x02;
    dialOut[2] = 0x0B;
    dialOut[11] = 0xC3;
    dialOut[12] = 7;
    dialOut[13] = 30;
    dialOut[17] = 100;
    dialOut[19] = 7;
    Bytes numbers = Text("01632960000", 32);
    const Bytes third = Text("123456789012345", 15);
    numbers.insert(numbers.end(), third.begin(), third.end());
    Bytes options(22);
    options[0] = 0x02;
    options[8] = 0x80;
    config.memory = {{64, table},
                     {512, dialOut},
                     {656, options},
                     {768, numbers},
                     {816, Text("07700900000", 48)},
                     {960, Text("internet", 80)}};
    return config;
}

class DialOutEditor : public testing::Test {
protected:
    DialOutEditor() {
        rig::RemoveAllPorts();
        cable_.emplace(3);
        rig::PutFile(rig::SuitePath("Verscribe.DEF"), std::string("tUnAmbrit\r\nm1v100c0200\r\n"));
        wirehand_.emplace(rig::Start("Wirehand.exe"));
        rig::WaitForWindowOfClass("Zivavez1_AH");
    }

    ~DialOutEditor() override {
        suite::BroadcastCommand(Command::Shutdown);
        EXPECT_EQ(rig::WaitForExit(*wirehand_), 0U);
    }

    rig::Window OpenEditor(std::string_view menuCaption) {
        suite::BroadcastCommand(Command::SetupLogger, suite::PackWindow(listener_));
        menu_ = rig::WaitForWindow(menuCaption);
        menu_.Click(IDC_MENU_DIALOUT);
        return rig::WaitForWindow("Logger Dial-Out and Alarms Editor");
    }

    void CloseMenu() {
        menu_.Click(IDC_MENU_CLOSE);
        menu_.WaitUntilGone();
    }

    static std::vector<std::uint8_t> Memory(const sim::VskLogger& logger) {
        constexpr int kMemorySize = 0x4000;
        std::vector<std::uint8_t> memory;
        memory.reserve(kMemorySize);
        for (int address = 0; address < kMemorySize; ++address) {
            memory.push_back(logger.Memory(static_cast<std::uint16_t>(address)));
        }
        return memory;
    }

    std::optional<rig::Cable> cable_;
    std::optional<win::Process> wirehand_;
    rig::Listener listener_;
    rig::Window menu_;
};

TEST_F(DialOutEditor, ALoggerThatCannotDialOutIsRefused) {
    sim::VskLogger logger(Logger("N320"));
    const Line line(*cable_, logger);
    const rig::Window editor = OpenEditor("Kestrog 3 Setup");
    WAIT_UNTIL(editor.Item(IDC_DIAL_STATUS).Text() == "Logger does not support dial-out");
    EXPECT_FALSE(editor.Item(IDC_DIAL_NUMBER1).IsEnabled());
    EXPECT_FALSE(editor.Item(IDC_DIAL_UPDATE).IsEnabled());
    editor.Click(IDCANCEL);
    editor.WaitUntilGone();
    CloseMenu();
}

TEST_F(DialOutEditor, VisitingEveryRowAndUpdatingChangesNoByte) {
    sim::VskLogger logger(Logger("C371"));
    const std::vector<std::uint8_t> before = Memory(logger);
    const Line line(*cable_, logger);
    const rig::Window editor = OpenEditor("Ombrel Setup");
    WAIT_UNTIL(editor.Item(IDC_DIAL_NUMBER1).IsEnabled());
    EXPECT_EQ(editor.Item(IDC_DIAL_NUMBER1).Text(), "01632960000");
    EXPECT_EQ(editor.Item(IDC_DIAL_NUMBER3).Text(), "123456789012345");
    EXPECT_EQ(editor.Item(IDC_DIAL_MODULO).Text(), "07700900000");
    EXPECT_EQ(editor.Item(IDC_DIAL_WAKE_HOUR).Text(), "07");
    EXPECT_EQ(editor.Item(IDC_DIAL_WAKE_MINUTE).Text(), "30");
    EXPECT_EQ(editor.Item(IDC_DIAL_WINDOW_START).Text(), "08");
    EXPECT_TRUE(editor.Item(IDC_DIAL_WAKE_ENABLE).IsChecked());
    const rig::Window list = editor.Item(IDC_DIAL_ALARM_LIST);
    EXPECT_EQ(list.Rows(),
              (std::vector<std::vector<std::string>>{{"Level", "33.33m", "Disabled", "SMS+Data"},
                                                     {"Pump", "Running (Window)", "Stopped", "Data Call"}}));

    list.SelectRow(0);
    WAIT_UNTIL(editor.Item(IDC_DIAL_HIGH).IsEnabled());
    EXPECT_EQ(editor.Item(IDC_DIAL_HIGH).Text(), "33.33");
    EXPECT_EQ(editor.Item(IDC_DIAL_HIGH_UNITS).Text(), "m");
    EXPECT_EQ(editor.Item(IDC_DIAL_CHANNEL_GROUP).Text(), "Level Alarm &Settings");
    EXPECT_FALSE(editor.Item(IDC_DIAL_LOW).IsEnabled());  // Its alarm is off.
    editor.Screenshot("dialout-editor");
    list.SelectRow(1);
    EXPECT_FALSE(editor.Item(IDC_DIAL_HIGH).IsEnabled());  // A state's words are not edited here.
    EXPECT_EQ(editor.Item(IDC_DIAL_HIGH).Text(), "Running");
    editor.Click(IDC_DIAL_UPDATE);
    editor.WaitUntilGone();
    EXPECT_EQ(Memory(logger), before);
    CloseMenu();
}

TEST_F(DialOutEditor, SendingDataDailyLeavesOnlyTheDailyCheckForMessages) {
    sim::VskLogger logger(Logger("C371"));
    const Line line(*cable_, logger);
    const rig::Window editor = OpenEditor("Ombrel Setup");
    WAIT_UNTIL(editor.Item(IDC_DIAL_ADVANCED).IsEnabled());
    editor.Click(IDC_DIAL_ADVANCED);
    const rig::Window advanced = rig::WaitForWindow("Advanced Dial-Out Settings");
    EXPECT_TRUE(advanced.Item(IDC_ADV_SEND_WEEKLY).IsChecked());
    const rig::Window days = advanced.Item(IDC_ADV_SEND_LIST);
    EXPECT_EQ(days.Entries().at(days.SelectedIndex()), "Wednesday");
    EXPECT_TRUE(advanced.Item(IDC_ADV_CHECK_DAILY).IsChecked());
    EXPECT_TRUE(advanced.Item(IDC_ADV_APN).IsEnabled());
    EXPECT_EQ(advanced.Item(IDC_ADV_APN).Text(), "internet");
    advanced.Screenshot("dialout-advanced");
    advanced.Click(IDC_ADV_SEND_DAILY);
    EXPECT_TRUE(advanced.Item(IDC_ADV_SEND_DAILY).IsChecked());
    EXPECT_FALSE(advanced.Item(IDC_ADV_SEND_WEEKLY).IsChecked());
    EXPECT_FALSE(advanced.Item(IDC_ADV_SEND_LIST).IsEnabled());
    advanced.Click(IDOK);
    advanced.WaitUntilGone();

    // The channel's alarm options, from its row.
    const rig::Window list = editor.Item(IDC_DIAL_ALARM_LIST);
    list.SelectRow(0);
    WAIT_UNTIL(editor.Item(IDC_DIAL_ALARM_ADVANCED).IsEnabled());
    editor.Click(IDC_DIAL_ALARM_ADVANCED);
    const rig::Window alarm = rig::WaitForWindow("Advanced Channel Alarm Settings");
    EXPECT_TRUE(alarm.Item(IDC_ALARM_THIS).IsChecked());
    alarm.Screenshot("dialout-alarm-advanced");
    alarm.Click(IDC_ALARM_JUST);
    alarm.Click(IDOK);
    alarm.WaitUntilGone();
    EXPECT_EQ(list.Rows().at(0).at(3), "SMS");

    editor.Click(IDC_DIAL_UPDATE);
    editor.WaitUntilGone();
    EXPECT_EQ(logger.Memory(523), 0x40);
    EXPECT_EQ(logger.Memory(656), 0x01);
    EXPECT_EQ(logger.Memory(528 + 1), 100);  // The threshold as it was.
    CloseMenu();
}

// Cancel while the settings are being written: the write is finished first, and then the editor closes.
TEST_F(DialOutEditor, CancelDuringAWriteLetsItFinish) {
    sim::VskLogger logger(Logger("C371"));
    const Line line(*cable_, logger);
    const rig::Window editor = OpenEditor("Ombrel Setup");
    WAIT_UNTIL(editor.Item(IDC_DIAL_NUMBER1).IsEnabled());
    editor.Item(IDC_DIAL_NUMBER2).Type("01632960999");
    const rig::Window list = editor.Item(IDC_DIAL_ALARM_LIST);
    list.SelectRow(0);
    WAIT_UNTIL(editor.Item(IDC_DIAL_ALARM_ADVANCED).IsEnabled());
    editor.Click(IDC_DIAL_ALARM_ADVANCED);
    const rig::Window alarm = rig::WaitForWindow("Advanced Channel Alarm Settings");
    alarm.Click(IDC_ALARM_ALL);
    alarm.Click(IDOK);
    alarm.WaitUntilGone();

    logger.Spoil(logger.RepliesSent() + 2, {sim::Fault::Delay, 1500ms});
    editor.Click(IDC_DIAL_UPDATE);
    WAIT_UNTIL(editor.Item(IDC_DIAL_STATUS).Text() == "Updating dial-out details in the logger");
    EXPECT_FALSE(editor.Item(IDC_DIAL_UPDATE).IsEnabled());
    editor.Item(IDCANCEL).ClickWithoutWaiting();
    editor.WaitUntilGone();
    EXPECT_EQ(logger.Memory(784), '0');
    EXPECT_EQ(logger.Memory(784 + 10), '9');
    EXPECT_EQ(logger.Memory(656), 0x03);  // The last block of all.
    CloseMenu();
}

}  // namespace
}  // namespace qarv::comms
