// The logger setup menus and their tools through the real comms handler, against simulated loggers on a COM port.
#include <chrono>

#include "common/suite/command_message.h"
#include "comms/res/tools_ids.h"
#include "simulators/packet/packet_logger.h"
#include "simulators/vsk/vsk_logger.h"
#include "simulators/wire/served_line.h"
#include "tests/rig/rig.h"

namespace qarv::comms {
namespace {

using Line = sim::ServedLine<rig::Cable>;
using namespace std::chrono_literals;

// An Ambrit logger that says how large its memory is, a Kestrog 3 of model 3 whose device name is Tarn, and one of
// model 4 whose name is longer than the nine characters that Wirehand keeps.
constexpr std::string_view kFeatureTable =
    "tUnAmbrit\r\nm1v100c0200\r\ntKnTarn\r\nm3v300c0000\r\nm4nTarnValley\r\nm4v400c0000\r\n";

sim::VskLoggerConfig Vsk(std::string idText) {
    sim::VskLoggerConfig config;
    config.idText = std::move(idText);
    config.address = 42;
    config.logging = false;
    config.clockAtStart = sim::MakeTime(2026, 12, 14, 9, 15, 42);
    config.memory = {{97, {3, 2}}, {sim::VskLogger::kMemorySizeByte, {4}}};
    return config;
}

sim::PacketLoggerConfig Packet(std::uint8_t major, std::uint8_t minor) {
    sim::PacketLoggerConfig config;
    config.id = 42;
    config.clockAtStart = sim::MakeTime(2026, 12, 14, 10, 30, 0);
    config.tables = {sim::MasterTable(42, "QRV", major, minor)};
    return config;
}

class Tools : public testing::Test {
protected:
    Tools() {
        rig::RemoveAllPorts();
        cable_.emplace(3);
        rig::PutFile(rig::SuitePath("Verscribe.DEF"), std::string(kFeatureTable));
        wirehand_.emplace(rig::Start("Wirehand.exe"));
        rig::WaitForWindowOfClass("Zivavez1_AH");
    }

    ~Tools() override {
        suite::BroadcastCommand(Command::Shutdown);
        EXPECT_EQ(rig::WaitForExit(*wirehand_), 0U);
    }

    // Command 825, and the menu that it opens.
    rig::Window OpenMenu(std::string_view caption) {
        suite::BroadcastCommand(Command::SetupLogger, suite::PackWindow(listener_));
        return rig::WaitForWindow(caption);
    }

    static void CloseMenu(const rig::Window& menu) {
        menu.Click(IDC_MENU_CLOSE);
        menu.WaitUntilGone();
    }

    std::optional<rig::Cable> cable_;
    std::optional<win::Process> wirehand_;
    rig::Listener listener_;
};

TEST_F(Tools, EachKindOfLoggerGetsItsMenu) {
    struct Case {
        std::string caption;
        std::function<std::unique_ptr<sim::Device>()> make;
        std::string screenshot;
        std::string group;
    };
    const Case cases[] = {
        {"Kestrog 4 Setup", [] { return std::make_unique<sim::PacketLogger>(Packet(4, 80)); }, "tools-kestrog4-menu",
         "Set&up Kestrog 4"},
        {"Ambrit Setup", [] { return std::make_unique<sim::VskLogger>(Vsk("U100")); }, "tools-ambrit-menu",
         "Set&up Ambrit"},
        {"Ombrel Setup", [] { return std::make_unique<sim::VskLogger>(Vsk("C371")); }, "tools-ombrel-menu",
         "Set&up Ombrel"},
        {"Tarn Setup", [] { return std::make_unique<sim::VskLogger>(Vsk("K345")); }, "tools-kestrog3-menu",
         "Set&up Tarn"},
        {"Kestrog 3 Setup", [] { return std::make_unique<sim::VskLogger>(Vsk("K245")); }, "", "Set&up Kestrog 3"},
        {"TarnValle Setup", [] { return std::make_unique<sim::VskLogger>(Vsk("K445")); }, "", "Set&up TarnValle"},
    };
    for (const Case& one : cases) {
        const std::unique_ptr<sim::Device> logger = one.make();
        const Line line(*cable_, *logger);
        const rig::Window menu = OpenMenu(one.caption);
        EXPECT_EQ(menu.Item(IDC_MENU_GROUP).Text(), one.group);
        if (!one.screenshot.empty()) menu.Screenshot(one.screenshot);
        CloseMenu(menu);
    }
    // The port was given back each time: a job finds it free.
    EXPECT_EQ(listener_.Count(Command::JobFailed), 0U);
}

// The fixture's end shuts Wirehand down while the menu asks its question; it ends as ever.
TEST_F(Tools, WirehandEndsWhileAMenuAsks) {
    sim::PacketLogger logger(Packet(4, 80));
    const Line line(*cable_, logger);
    const rig::Window menu = OpenMenu("Kestrog 4 Setup");
    menu.Click(IDC_MENU_RESET);
    rig::WaitForMessageBox("Resetting the logger will delete");
}

TEST_F(Tools, InformationShowsTheLoggerAndChangesOnlyWhatWasAskedFor) {
    sim::VskLogger logger(Vsk("U100"));
    const Line line(*cable_, logger);
    const rig::Window menu = OpenMenu("Ambrit Setup");
    menu.Click(IDC_MENU_GENERAL);
    const rig::Window info = rig::WaitForWindow("Logger Information");
    WAIT_UNTIL(info.Item(IDC_INFO_UPDATE).IsEnabled());
    info.Screenshot("tools-logger-information");
    EXPECT_EQ(info.Item(IDC_INFO_MEMORY).Text(), "256K");
    const rig::Window interval = info.Item(IDC_INFO_INTERVAL);
    EXPECT_EQ(interval.Entries().at(interval.SelectedIndex()), "3 Hours");
    EXPECT_EQ(info.Item(IDC_INFO_TYPE).Text(), "Ambrit 1.00 (standby)");
    EXPECT_EQ(info.Item(IDC_INFO_ADDRESS).Text(), "42");

    // 254 answers to any logger, so no logger may have it.
    info.Item(IDC_INFO_ADDRESS).Type("254");
    info.Click(IDC_INFO_UPDATE);
    rig::AnswerMessageBox("between 0 and 253 ONLY");
    EXPECT_EQ(info.Item(IDC_INFO_ADDRESS).Text(), "42");
    EXPECT_EQ(logger.Memory(106), 42);

    info.Item(IDC_INFO_ADDRESS).Type("253");
    info.Click(IDC_INFO_UPDATE);
    WAIT_UNTIL(info.Item(IDC_INFO_UPDATE).IsEnabled());
    EXPECT_EQ(logger.Memory(106), 253);
    EXPECT_EQ(logger.Memory(97), 3);  // Nothing else changed.
    EXPECT_EQ(logger.Memory(98), 2);
    EXPECT_EQ(info.Item(IDC_INFO_STATUS).Text(), "");

    // The clock is set to the PC's.
    info.Click(IDC_INFO_SYNC);
    WAIT_UNTIL(info.Item(IDC_INFO_SYNC).IsEnabled());
    EXPECT_EQ(info.Item(IDC_INFO_LOGGER_TIME).Text(), info.Item(IDC_INFO_PC_TIME).Text());
    EXPECT_NE(info.Item(IDC_INFO_LOGGER_TIME).Text().find(fmt::format("/{}", 2000 + logger.Memory(0x4006))),
              std::string::npos);

    // Start, after the question.
    info.Click(IDC_INFO_START_STOP);
    rig::AnswerMessageBox("Starting the logger will delete", IDYES);
    WAIT_UNTIL(info.Item(IDC_INFO_START_STOP).Text() == "S&top Logger");
    EXPECT_TRUE(logger.Logging());
    EXPECT_FALSE(info.Item(IDC_INFO_UPDATE).IsEnabled());
    EXPECT_EQ(info.Item(IDC_INFO_TYPE).Text(), "Ambrit 1.00 (active)");

    // And stop again.
    info.Click(IDC_INFO_START_STOP);
    rig::AnswerMessageBox("You are about to stop the logger", IDYES);
    WAIT_UNTIL(info.Item(IDC_INFO_START_STOP).Text() == "S&tart Logger");
    EXPECT_FALSE(logger.Logging());
    EXPECT_TRUE(info.Item(IDC_INFO_UPDATE).IsEnabled());

    info.Click(IDOK);
    info.WaitUntilGone();
    CloseMenu(menu);
}

TEST_F(Tools, ClosingAToolMidReadLeavesTheNextOneAPortOfItsOwn) {
    sim::VskLogger logger(Vsk("U100"));
    const Line line(*cable_, logger);
    const rig::Window menu = OpenMenu("Ambrit Setup");
    // The first reply of the tool's read comes late; the dialog is closed while it waits.
    const int before = logger.RepliesSent();
    logger.Spoil(before + 2, {sim::Fault::Delay, 1500ms});
    menu.Click(IDC_MENU_GENERAL);
    const rig::Window slow = rig::WaitForWindow("Logger Information");
    slow.Click(IDOK);
    slow.WaitUntilGone();

    menu.Click(IDC_MENU_GENERAL);
    const rig::Window info = rig::WaitForWindow("Logger Information");
    WAIT_UNTIL(info.Item(IDC_INFO_UPDATE).IsEnabled());
    EXPECT_EQ(info.Item(IDC_INFO_MEMORY).Text(), "256K");
    EXPECT_EQ(info.Item(IDC_INFO_TYPE).Text(), "Ambrit 1.00 (standby)");
    info.Click(IDOK);
    info.WaitUntilGone();
    CloseMenu(menu);
}

TEST_F(Tools, StartStopAsksAndStopsAPacketLogger) {
    sim::PacketLogger logger(Packet(4, 80));
    const Line line(*cable_, logger);
    const rig::Window menu = OpenMenu("Kestrog 4 Setup");
    menu.Click(IDC_MENU_START_STOP);
    const rig::Window dialog = rig::WaitForWindow("Logger Start/Stop");
    rig::AnswerMessageBox("You are about to stop the logger", IDYES);
    WAIT_UNTIL(dialog.Item(IDC_START_STOP_STATUS).Text() == "Stopped Logger");
    dialog.Screenshot("tools-start-stop");
    EXPECT_EQ(dialog.Item(IDC_START_STOP_BUTTON).Text(), "&Close");
    EXPECT_FALSE(logger.Logging());
    dialog.Click(IDC_START_STOP_BUTTON);
    dialog.WaitUntilGone();
    CloseMenu(menu);
}

TEST_F(Tools, ResetGivesAPacketLoggerItsNewId) {
    struct Case {
        sim::PacketLoggerConfig config;
        std::string ending;
        std::uint16_t idAfter;
    };
    sim::PacketLoggerConfig ignoring = Packet(4, 80);
    ignoring.ignoresIdChange = true;
    const Case cases[] = {
        {Packet(4, 79), "The logger version is too low to support Reset.", 42},
        {Packet(4, 80), "Configuration completed sucessfully", 1234},
        {ignoring, "Unknown communications error", 42},
    };
    for (const Case& one : cases) {
        sim::PacketLogger logger(one.config);
        const Line line(*cable_, logger);
        const rig::Window menu = OpenMenu("Kestrog 4 Setup");
        menu.Click(IDC_MENU_RESET);
        rig::AnswerMessageBox("Resetting the logger will delete", IDYES);
        const rig::Window reset = rig::WaitForWindow("Reset Logger");
        if (one.idAfter != 42 || one.config.ignoresIdChange) {
            const rig::Window request = rig::WaitForWindow("Logger Reset Request");
            EXPECT_EQ(request.Item(IDC_RESET_ID).Text(), "42");
            if (one.idAfter == 1234) request.Screenshot("tools-reset-request");
            request.Item(IDC_RESET_ID).Type("1234");
            request.Click(IDC_RESET_USE_ID);
            rig::AnswerMessageBox("ARE YOU SURE", IDYES);
        }
        WAIT_UNTIL(reset.Item(IDC_RESET_BUTTON).Text() == "Close");
        EXPECT_EQ(reset.Item(IDC_RESET_STATUS).Text(), one.ending);
        if (one.idAfter == 1234) reset.Screenshot("tools-reset");
        EXPECT_EQ(logger.Id(), one.idAfter);
        if (one.idAfter == 1234) {
            const Bytes& master = logger.Table(0)->data;
            EXPECT_EQ(master.at(28 - 4), 0x04);
            EXPECT_EQ(master.at(29 - 4), 0xD2);
        }
        reset.Click(IDC_RESET_BUTTON);
        reset.WaitUntilGone();
        CloseMenu(menu);
    }
}

TEST_F(Tools, TheEventLogIsShownAndCleared) {
    // Thirteen code entries from 0xFF80 on, then a modem's error that ends at 0xFE10.
    sim::VskLoggerConfig config = Vsk("C371");
    Bytes ring;
    for (std::uint8_t code = 0; code < 13; ++code) Append(ring, Bytes{0xFF, 23, 6, 15, 12, 5, 30, 254, code});
    const std::string_view error = "+CME ERROR: 10 (x3)";
    Append(ring, Bytes{0xFF, 23, 6, 15, 12, 6, 2, 17});
    ring.insert(ring.end(), error.begin(), error.end());
    ASSERT_EQ(ring.size(), 144U);
    config.memory.push_back({0x02AA, {0x80, 0xFF, 0x10, 0xFE, 0x80, 0xFF}});
    config.memory.push_back({0xFF80, Bytes(ring.begin(), ring.begin() + 128)});
    config.memory.push_back({0xFE00, Bytes(ring.begin() + 128, ring.end())});
    sim::VskLogger logger(config);
    const Line line(*cable_, logger);
    const rig::Window menu = OpenMenu("Ombrel Setup");
    menu.Click(IDC_MENU_EVENT_LOG);
    const rig::Window viewer = rig::WaitForWindow("Ombrel Event Log Viewer");
    WAIT_UNTIL(viewer.Item(IDC_EVENT_STATUS).Text() == "Finished Reading the Event Log");
    viewer.Screenshot("tools-event-log");
    const auto rows = viewer.Item(IDC_EVENT_LIST).Rows();
    ASSERT_EQ(rows.size(), 14U);
    EXPECT_EQ(rows[0].at(0), "(15/06/2023) 12:05, 30s, sig:-- - OK (Duration = modem power-on duration)");
    EXPECT_EQ(rows[13].at(0), "(15/06/2023) 12:06, 02s, sig:17 - SIM not inserted");

    viewer.Click(IDC_EVENT_CLEAR);
    WAIT_UNTIL(viewer.Item(IDC_EVENT_LIST).Rows() == (std::vector<std::vector<std::string>>{{"Event Log Empty"}}));
    EXPECT_EQ(logger.Memory(0x02AA), 0x00);
    EXPECT_EQ(logger.Memory(0x02AB), 0xFE);
    viewer.Click(IDOK);
    viewer.WaitUntilGone();
    CloseMenu(menu);
}

TEST_F(Tools, AConfigurationFileIsChosenAndSent) {
    sim::VskLoggerConfig config = Vsk("C343");
    config.memory.push_back({96, {0x00}});
    sim::VskLogger logger(config);
    const Line line(*cable_, logger);
    const std::string path = rig::SuitePath("SITE1.cfg");
    rig::PutFile(path, "site1\r\n* Reservoir outlet\r\nC 3.43\r\nM005A\r\n00 01 02 03 04 05 FF 07 08 09\r\nEND\r\n");
    const rig::Window menu = OpenMenu("Ombrel Setup");
    menu.Click(IDC_MENU_CONFIGURE);
    rig::WaitForWindow("Open Configuration File").Screenshot("tools-open-configuration");
    rig::AnswerFileDialog("Open Configuration File", path);
    const rig::Window progress = rig::WaitForWindow("VSK Logger Configuration");
    WAIT_UNTIL(progress.Item(IDC_CONFIG_STOP).Text() == "Close");
    progress.Screenshot("tools-configuration");
    EXPECT_EQ(progress.Item(IDC_CONFIG_TEXT).Text(), "Configuration completed successfully");
    EXPECT_EQ(logger.Memory(96), 0xB4);
    EXPECT_EQ(logger.Memory(99), 0x09);

    // Another pass, on the logger now on the cable, reads the file again: it has changed since.
    rig::PutFile(path, "site1\r\n* Reservoir outlet\r\nC 3.43\r\nM005A\r\n00 01 02 03 04 05 FF 07 08 0A\r\nEND\r\n");
    progress.Click(IDC_CONFIG_AGAIN);
    WAIT_UNTIL(progress.Item(IDC_CONFIG_AGAIN).IsEnabled());
    EXPECT_EQ(progress.Item(IDC_CONFIG_TEXT).Text(), "Configuration completed successfully");
    EXPECT_EQ(logger.Memory(99), 0x0A);
    // And now it is gone.
    std::remove(path.c_str());
    progress.Click(IDC_CONFIG_AGAIN);
    WAIT_UNTIL(progress.Item(IDC_CONFIG_TEXT).Text() == "File could not be opened");
    WAIT_UNTIL(progress.Item(IDC_CONFIG_AGAIN).IsEnabled());
    progress.Click(IDC_CONFIG_STOP);
    progress.WaitUntilGone();
    CloseMenu(menu);
}

TEST_F(Tools, TheConfigurationsQuestionsAreOwnedByTheWindowThatAskedForTheSetup) {
    sim::VskLoggerConfig config = Vsk("C343");
    config.memory.push_back({96, {0x01}});  // Logging.
    sim::VskLogger logger(config);
    const Line line(*cable_, logger);
    const std::string path = rig::SuitePath("SITE1.cfg");
    rig::PutFile(path, "site1\r\nC 3.43\r\nM005A\r\n00\r\nEND\r\n");
    const rig::Window menu = OpenMenu("Ombrel Setup");
    menu.Click(IDC_MENU_CONFIGURE);
    rig::AnswerFileDialog("Open Configuration File", path);
    const rig::Window progress = rig::WaitForWindow("VSK Logger Configuration");
    const rig::Window question = rig::WaitForWindow("Stop Logger or Exit Configuration");
    EXPECT_EQ(GetWindow(question, GW_OWNER), listener_.Handle());
    question.Click(IDCANCEL);
    WAIT_UNTIL(progress.Item(IDC_CONFIG_STOP).Text() == "Close");
    EXPECT_TRUE(logger.Logging());
    progress.Click(IDC_CONFIG_STOP);
    progress.WaitUntilGone();
    CloseMenu(menu);
}

TEST_F(Tools, TheNotepadEditorChangesOnlyTheValueThatWasEdited) {
    sim::VskLoggerConfig config = Vsk("U100");
    config.notepad = {"QARV", "LOGGER\\SITE NAME\\Reservoir \\QARV ID\\42  ", "", "CH 1\\Level\\UNITS\\ m"};
    config.memory.push_back({80, {0x02}});
    sim::VskLogger logger(config);
    const Line line(*cable_, logger);
    const rig::Window menu = OpenMenu("Ambrit Setup");
    menu.Click(IDC_MENU_NOTEPAD);
    const rig::Window editor = rig::WaitForWindow("Setup VSK Notepad");
    WAIT_UNTIL(editor.Item(IDC_NOTEPAD_WRITE).IsEnabled());
    const rig::Window list = editor.Item(IDC_NOTEPAD_LIST);
    const auto rows = list.Rows();
    ASSERT_EQ(rows.size(), 9U);
    EXPECT_EQ(rows[3].at(0), "SITE NAME   Reservoir ");
    EXPECT_EQ(rows[4].at(0), "QARV ID   42  ");
    EXPECT_EQ(rows[6].at(0), "Level");

    // Visiting the units changes nothing; the site name is edited within its nine characters.
    list.SelectRow(8);
    list.SelectRow(3);
    WAIT_UNTIL(editor.Item(IDC_NOTEPAD_EDIT).IsEnabled());
    EXPECT_EQ(editor.Item(IDC_NOTEPAD_EDIT).Text(), "Reservoir");
    editor.Item(IDC_NOTEPAD_EDIT).Type("Outflow");
    editor.Click(IDC_NOTEPAD_SAVE);
    WAIT_UNTIL(list.Rows().at(3).at(0) == "SITE NAME   Outflow   ");
    editor.Screenshot("tools-notepad");
    editor.Click(IDC_NOTEPAD_WRITE);
    editor.WaitUntilGone();
    const std::vector<std::string> notepad = logger.Notepad();
    ASSERT_GE(notepad.size(), 4U);
    EXPECT_EQ(notepad[1], "LOGGER\\SITE NAME\\Outflow   \\QARV ID\\42  ");
    EXPECT_EQ(notepad[3], "CH 1\\Level\\UNITS\\ m");
    CloseMenu(menu);
}

TEST_F(Tools, ChannelSetupShowsMemoryUseAndKeepsWhatWasOnlyVisited) {
    // Channel 0 logs every two 15-minute intervals from 0x8000 on; channel 1 logs nothing.
    sim::VskLoggerConfig config = Vsk("U100");
    config.notepad = {"QARV", "LOGGER", "", "CH 1\\Level   \\SCALE\\10 m", "", "CH 2\\Alarms  \\SCALE\\1 l"};
    Bytes table(37);
    table[0] = 2;
    table[0x10] = 4 << 1 | 1;
    table[0x12] = 2 << 1 | 1;
    table[0x21] = 15;
    table[0x22] = 1;
    config.memory.push_back({0x40, table});
    config.memory.push_back({0x0190, {0x80, 0x00, 0x90, 0x00}});
    config.memory.push_back({0x01A0, {0x90, 0x00, 0x90, 0x00}});
    config.memory.push_back({0x01B0, {0xFF, 0xFF, 0xFF, 0xFF}});
    config.memory.push_back({0xFDD0, {1, 2, 3, 4, 5, 6, 7, 8}});
    sim::VskLogger logger(config);
    const Line line(*cable_, logger);
    const rig::Window menu = OpenMenu("Ambrit Setup");
    menu.Click(IDC_MENU_CHANNELS);
    const rig::Window setup = rig::WaitForWindow("Channel Setup");
    WAIT_UNTIL(setup.Item(IDC_CHANNEL_TIMEBASE).IsEnabled());
    const rig::Window list = setup.Item(IDC_CHANNEL_LIST);
    EXPECT_EQ(list.Rows(), (std::vector<std::vector<std::string>>{{"Level   ", "4096, 28671", "30 Minutes", "", " "},
                                                                  {"Alarms  ", "Alarm Only", "", "", " "}}));

    list.SelectRow(0);
    WAIT_UNTIL(setup.Item(IDC_CHANNEL_NAME).IsEnabled());
    setup.Item(IDC_CHANNEL_NAME).Type("Outlet");
    setup.Click(IDC_CHANNEL_SAVE);
    list.SelectRow(1);  // Alarm only: nothing can be edited, and leaving it keeps its name.
    EXPECT_FALSE(setup.Item(IDC_CHANNEL_NAME).IsEnabled());
    list.SelectRow(0);
    setup.Screenshot("tools-channel-setup");
    setup.Click(IDC_CHANNEL_UPDATE);
    setup.WaitUntilGone();
    const std::vector<std::string> notepad = logger.Notepad();
    ASSERT_GE(notepad.size(), 6U);
    EXPECT_EQ(notepad[3], "CH 1\\Outlet  \\SCALE\\10 m");
    EXPECT_EQ(notepad[5], "CH 2\\Alarms  \\SCALE\\1 l");
    EXPECT_EQ(logger.Memory(0xFDD0), 1);  // No index counters: the offsets are not written.
    EXPECT_EQ(logger.Memory(0xFDD7), 8);

    // The notepad editor sees the new name.
    menu.Click(IDC_MENU_NOTEPAD);
    const rig::Window editor = rig::WaitForWindow("Setup VSK Notepad");
    WAIT_UNTIL(editor.Item(IDC_NOTEPAD_WRITE).IsEnabled());
    const auto rows = editor.Item(IDC_NOTEPAD_LIST).Rows();
    EXPECT_TRUE(std::ranges::any_of(rows, [](const auto& row) { return row.at(0) == "Outlet  "; }));
    editor.Click(IDCANCEL);
    editor.WaitUntilGone();
    CloseMenu(menu);
}

}  // namespace
}  // namespace qarv::comms
