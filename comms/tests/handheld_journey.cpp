// The handheld cable download through Wirehand: command 802, the choice of flow, the download window and, in the
// MANUAL flow, the file properties that give a received file its name, over a simulated handheld on a pty.
#include "common/formats/byte_reader.h"
#include "common/formats/data_file.h"
#include "common/suite/command_message.h"
#include "common/suite/settings.h"
#include "comms/res/handheld_ids.h"
#include "simulators/handheld/served_handheld.h"
#include "simulators/wire/recordings.h"
#include "tests/builders/data_file_builder.h"
#include "tests/builders/hex.h"
#include "tests/rig/rig.h"
#include "win/handles.h"
#include "win/system_clock.h"

namespace qarv::comms {
namespace {

using test::DataFileBuilder;
using test::Hex;

constexpr int kPort = 3;
constexpr char kDownloadWindow[] = "AUTOMATIC Psion II+Workabout ZKJ File Download";

std::string DataPath(std::string_view name) {
    return rig::SuitePath("data\\") + std::string(name);
}

// Three bytes, the settings of an analogue channel 1 from its start (2020-06-01 10:07:23 unless told) at so many
// minutes, then samples.
Bytes Channel(const Bytes& samples, std::uint8_t minutes = 15, const DateTime& start = {2020, 6, 1, 10, 7, 23}) {
    Bytes data = Hex("000000 FF");
    const std::uint8_t settings[] = {LowByte(start.year % 100),
                                     LowByte(start.month),
                                     LowByte(start.day),
                                     LowByte(start.second),
                                     LowByte(start.minute),
                                     LowByte(start.hour),
                                     minutes,
                                     1,
                                     1};
    data.insert(data.end(), std::begin(settings), std::end(settings));
    const Bytes rest = Hex("00 00 00 08 00 00");
    data.insert(data.end(), rest.begin(), rest.end());
    data.insert(data.end(), samples.begin(), samples.end());
    return data;
}

sim::HandheldChannel Handheld(std::string name, const std::string& site, const std::string& id, const Bytes& data) {
    return {
        std::move(name),
        {"HEADER", "SITE NAME\\" + site + "\\QARV ID\\" + id, "", "CH 1 NAME\\Level\\SCALE\\10 m\\OFFSET\\0\\SPAN\\1"},
        data};
}

DataFileBuilder MainFile(Tenths interval) {
    return DataFileBuilder(Strategy::Analogue)
        .Site("Main")
        .Start({2020, 6, 1, 10, 0, 0})
        .Interval(interval)
        .Measurand("LEVEL")
        .Units("M")
        .Scale(2540);
}

class HandheldDownload : public testing::Test {
protected:
    HandheldDownload() {
        rig::RemoveAllPorts();
        cable_.emplace(kPort);
        const suite::Settings port = suite::Settings::Lite("PsionII");
        port.SetText("PortName", "COM3");
        port.SetNumber("BaudRate", 9600);
        rig::PutFile(DataPath("readme.txt"), "");
    }

    // Names the existing file for both received files, DATA0101 and DATA0102, in the MANUAL flow's properties.
    static void SendBothTo(const rig::Window& properties, const std::string& name) {
        const rig::Window files = properties.Item(IDC_RECEIVED_FILES);
        properties.Item(IDC_NEW_FILE_NAME).Type(name);
        properties.Click("Update File Info");
        files.ClickAt(files.CellCenter(1));
        WAIT_UNTIL(properties.Item(IDC_NEW_FILE_NAME).Text() == "DATA0102");
        properties.Item(IDC_NEW_FILE_NAME).Type(name);
        properties.Click("Update File Info");
        WAIT_UNTIL(files.Rows() == (std::vector<std::vector<std::string>>{{"DATA0101", name}, {"DATA0102", name}}));
    }

    // Asks for the download and chooses the flow; the handheld then starts to send.
    rig::Window Begin(bool manual) {
        rig::WaitForWindowOfClass("Zivavez1_AH");
        suite::BroadcastCommand(Command::HandheldDownload, suite::PackWindow(listener_));
        const rig::Window choice = rig::WaitForWindow("Psion Data Download");
        EXPECT_EQ(choice.Item(IDC_CHOICE_FOLDER).Text(), rig::SuitePath("data"));
        if (manual) {
            choice.Click(IDC_MANUAL);
            EXPECT_FALSE(choice.Item(IDC_CHOICE_FOLDER).IsEnabled());
        }
        choice.Screenshot(manual ? "wirehand-handheld-manual-choice" : "wirehand-handheld-choice");
        choice.Click("Continue");
        const rig::Window window = rig::WaitForWindow(kDownloadWindow);
        served_.emplace(*cable_, handheld_);
        return window;
    }

    win::SystemClock clock_;
    sim::HandheldSimulator handheld_{clock_};
    std::optional<rig::Cable> cable_;
    win::Process wirehand_ = rig::Start("Wirehand.exe");
    rig::Listener listener_;
    std::optional<sim::ServedHandheld<rig::Cable>> served_;
};

TEST_F(HandheldDownload, AutomaticAppendsEachChannelToItsSitesFileAndTellsTheOtherPrograms) {
    rig::PutFile(DataPath("Main(01).dat"), MainFile(10min).Build());
    handheld_.Add(Handheld("DATA0101", "Nowhere", "", Channel(Hex("01 02 03"))));
    handheld_.Add(Handheld("DATA0102", "Main", "42", Channel(Hex("01 02 03"))));
    handheld_.Add(Handheld("DATA0103", "../x", "43", Channel(Bytes(300, 7))));
    const rig::Window window = Begin(false);
    // One download at a time.
    suite::BroadcastCommand(Command::HandheldDownload, suite::PackWindow(listener_));
    EXPECT_EQ(listener_.WaitFor(Command::JobFailed), 0U);

    const rig::Window rows = window.Item(IDC_HANDHELD_FILES);
    WAIT_UNTIL(rows.Rows().size() == 3);
    const auto shown = rows.Rows();
    EXPECT_EQ(shown[0][1], "Invalid Site ID");
    EXPECT_EQ(shown[1], (std::vector<std::string>{"Main_1(01).dat", "Finished", "Main", "1", "Level", "DATA0102"}));
    EXPECT_EQ(shown[2][0], "..x(01).dat");
    EXPECT_EQ(shown[2][1], "Finished");
    window.Screenshot("wirehand-handheld-download");
    EXPECT_EQ(listener_.WaitFor(Command::DataSaved), (42U << 16) | 3);

    window.Click("Close");
    window.WaitUntilGone();
    EXPECT_EQ(rig::FileBytes(DataPath("Main_1(01).dat")), MainFile(15min).Samples({1, 2, 3}).Build());
    EXPECT_EQ(rig::FileBytes(DataPath("Main(01).dat")), MainFile(10min).Build());
    EXPECT_EQ(rig::FileBytes(DataPath("..x(01).dat")).size(), 78U + 300);
    EXPECT_TRUE(rig::IsRunning(wirehand_));

    // The port is free again.
    suite::BroadcastCommand(Command::HandheldDownload, suite::PackWindow(listener_));
    rig::WaitForWindow("Psion Data Download").Click("Cancel");
}

// The demo's site, collected by a handheld on the day after the week that the demo downloads: a file of each channel.
TEST_F(HandheldDownload, TheDemosSiteGetsAFileOfEachChannel) {
    const sim::DeviceTime day = sim::MakeTime(2026, 12, 14);
    const struct {
        const char* file;
        std::string notes;
        sim::Curve curve;
    } channels[] = {{"DATA0101", "CH 1 NAME\\Pressure\\SCALE\\10.0 m\\OFFSET\\0\\SPAN\\50", sim::Curve::Pressure},
                    {"DATA0102", "CH 1 NAME\\Flow\\SCALE\\1.00 l/s\\OFFSET\\0\\SPAN\\4", sim::Curve::Flow}};
    for (std::size_t c = 0; c < std::size(channels); ++c) {
        const std::vector<std::uint8_t> samples = sim::DailyCurve(channels[c].curve, day, 15min, 96);
        Bytes data = Channel(Bytes(samples.begin(), samples.end()), 15, {2026, 12, 14, 0, 0, 0});
        data[3 + 15] = static_cast<std::uint8_t>(c);  // The settings' byte 15: the channel's number less one.
        handheld_.Add({channels[c].file,
                       {"HEADER", "SITE NAME\\Hilltop Reservoir\\QARV ID\\42", "", channels[c].notes},
                       std::move(data)});
    }
    const rig::Window window = Begin(false);
    const rig::Window rows = window.Item(IDC_HANDHELD_FILES);
    WAIT_UNTIL(rows.Rows().size() == 2 && rows.Rows()[1][1] == "Finished");
    EXPECT_EQ(rows.Rows()[0][0], "Hilltop Reservoir(01).dat");
    EXPECT_EQ(rows.Rows()[1][0], "Hilltop Reservoir(02).dat");
    window.Screenshot("guide-handheld-download");
    EXPECT_EQ(rig::FileBytes(DataPath("Hilltop Reservoir(02).dat")).size(), 78U + 96);
    window.Click("Close");
    window.WaitUntilGone();
}

TEST_F(HandheldDownload, AThreeMinuteFileStartsOnItsBoundaryAndTheNextFileFillsTheGapFromThere) {
    // The first file's channel started at 07:07:23. Three minutes (1800 tenths) divide the hour, so the file starts at
    // 07:06:00 and its two samples are those of 07:06 and 07:09; it ends at 07:12:00. The next file's channel started
    // at 07:22:10, whose samples start at 07:21:00: (07:21:00 - 07:06:00) / 3 min = 5 intervals after the file's
    // start, after its 2 samples, so 5 - 2 = 3 missing records come first, and the new samples are filed at 07:21 and
    // 07:24. From the unaligned 07:07:23 the gap would be 887 s / 180 s = 4 intervals, 2 missing records, and the new
    // samples would land one interval, 3 minutes, early.
    handheld_.Add(Handheld("DATA0101", "Main", "42", Channel(Hex("01 02"), 3, {2020, 6, 1, 7, 7, 23})));
    handheld_.Add(Handheld("DATA0102", "Main", "42", Channel(Hex("07 08"), 3, {2020, 6, 1, 7, 22, 10})));
    const rig::Window window = Begin(false);
    const rig::Window rows = window.Item(IDC_HANDHELD_FILES);
    WAIT_UNTIL(rows.Rows().size() == 2);
    for (const auto& row : rows.Rows()) EXPECT_EQ(row[1], "Finished");
    window.Click("Close");
    window.WaitUntilGone();
    EXPECT_EQ(rig::FileBytes(DataPath("Main(01).dat")),
              MainFile(3min).Start({2020, 6, 1, 7, 6, 0}).Samples({1, 2, 255, 255, 255, 7, 8}).Build());
}

TEST_F(HandheldDownload, TheProgramEndsWhileTheFlowIsStillToBeChosen) {
    rig::WaitForWindowOfClass("Zivavez1_AH");
    suite::BroadcastCommand(Command::HandheldDownload, suite::PackWindow(listener_));
    rig::WaitForWindow("Psion Data Download");
    suite::BroadcastCommand(Command::Shutdown);
    EXPECT_EQ(rig::WaitForExit(wirehand_), 0U);
}

TEST_F(HandheldDownload, ManualJoinsReceivedFilesOntoTheFileThatTheUserNames) {
    // The existing file ends at 09:57, ten minutes before the received ones start; the second overlaps the first.
    const auto main = [] { return MainFile(1min).Start({2020, 6, 1, 9, 55, 0}); };
    rig::PutFile(DataPath("Main(01).dat"), main().Samples({1, 2}).Build());
    handheld_.Add(Handheld("DATA0101", "Main", "42", Channel(Hex("07 08"), 1)));
    handheld_.Add(Handheld("DATA0102", "Main", "42", Channel(Hex("09 0A"), 1)));
    const rig::Window window = Begin(true);

    const rig::Window properties = rig::WaitForWindow("Qarv Lite File Properties");
    const rig::Window files = properties.Item(IDC_RECEIVED_FILES);
    WAIT_UNTIL(files.Rows().size() == 2);
    EXPECT_EQ(files.Headings(), (std::vector<std::string>{"Psion File Name", "QARV File Name"}));
    EXPECT_EQ(properties.Item(IDC_NEW_FILE_NAME).Text(), "DATA0101");
    EXPECT_EQ(properties.Item(IDC_NEW_SITE_NAME).Text(), "Main");
    properties.Screenshot("wirehand-file-properties");
    SendBothTo(properties, "Main(01)");

    properties.Click("Write Data Files");
    rig::AnswerMessageBox("DEBUG");
    const rig::Window overlap = rig::WaitForWindow("Choose File Overlap Priority");
    EXPECT_EQ(overlap.Item(IDC_OLD_FILE_NAME).Text(), DataPath("Main(01).dat"));
    EXPECT_EQ(overlap.Item(IDC_NEW_FILE_NAME_SHOWN).Text(), DataPath("DATA0102.dat"));
    overlap.Screenshot("wirehand-overlap-priority");
    overlap.Click("New File");
    properties.WaitUntilGone();

    const std::vector<int> joined = {1, 2, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 9, 10};
    EXPECT_EQ(rig::FileBytes(DataPath("Main(01).dat")), main().Samples(joined).Build());
    EXPECT_FALSE(rig::FileExists(DataPath("DATA0101.dat")));
    EXPECT_FALSE(rig::FileExists(DataPath("DATA0102.dat")));
    window.Click("Close");
    window.WaitUntilGone();
}

TEST_F(HandheldDownload, ManualPlacesFilesThatStartBetweenTwoSamplesOfTheExistingOneByTime) {
    // Hourly channels keep the logger's start. The existing file holds 1 2 3 4 at 10:00 to 13:00 and ends at 14:00.
    // The first received file holds 7 8 9 at 12:30 to 14:30 and wins: 3 of 12:00 lies before its start and stays.
    // The second holds 5 6 at 08:30 and 09:30, both before the existing start, and loses: both stay, first.
    rig::PutFile(DataPath("Main(01).dat"), MainFile(1h).Samples({1, 2, 3, 4}).Build());
    handheld_.Add(Handheld("DATA0101", "Main", "42", Channel(Hex("07 08 09"), 60, {2020, 6, 1, 12, 30, 0})));
    handheld_.Add(Handheld("DATA0102", "Main", "42", Channel(Hex("05 06"), 60, {2020, 6, 1, 8, 30, 0})));
    const rig::Window window = Begin(true);

    const rig::Window properties = rig::WaitForWindow("Qarv Lite File Properties");
    const rig::Window files = properties.Item(IDC_RECEIVED_FILES);
    WAIT_UNTIL(files.Rows().size() == 2);
    SendBothTo(properties, "Main(01)");

    properties.Click("Write Data Files");
    rig::WaitForWindow("Choose File Overlap Priority").Click("New File");
    const rig::Window second = rig::WaitForWindow("Choose File Overlap Priority");
    EXPECT_EQ(second.Item(IDC_NEW_FILE_NAME_SHOWN).Text(), DataPath("DATA0102.dat"));
    second.Click("Old File");
    properties.WaitUntilGone();

    const Bytes joined = rig::FileBytes(DataPath("Main(01).dat"));
    ByteReader in(joined);
    const auto header = ReadDataFileHeader(in);
    ASSERT_TRUE(header);
    EXPECT_EQ(std::tuple(header->start, header->interval), std::tuple(DateTime{2020, 6, 1, 8, 30, 0}, Tenths(36000)));
    EXPECT_EQ(ToBytes(in.Rest()), Hex("05 06 01 02 03 07 08 09"));
    EXPECT_FALSE(rig::FileExists(DataPath("DATA0101.dat")));
    EXPECT_FALSE(rig::FileExists(DataPath("DATA0102.dat")));
    window.Click("Close");
    window.WaitUntilGone();
}

TEST_F(HandheldDownload, ClosingAManualDownloadAsksAboutFilesWithoutANewName) {
    handheld_.Add(Handheld("DATA0101", "Main", "42", Channel(Hex("07 08"), 1)));
    const rig::Window window = Begin(true);
    const rig::Window properties = rig::WaitForWindow("Qarv Lite File Properties");
    WAIT_UNTIL(properties.Item(IDC_RECEIVED_FILES).Rows().size() == 1);
    properties.Click("Cancel");
    properties.WaitUntilGone();

    window.Click("Close");
    const rig::Window ask = rig::WaitForWindow("Save File");
    ask.Screenshot("wirehand-save-file");
    ask.Click("Continue");
    window.WaitUntilGone();
    EXPECT_TRUE(rig::FileExists(DataPath("DATA0101.dat")));
}

TEST_F(HandheldDownload, AFolderBrowsedToIsTheDownloadsFolderEvenWhenNothingIsWritten) {
    const std::string other = rig::SuitePath("other") + "\\";
    rig::PutFile(other + "Main(01).dat", MainFile(1min).Samples({1, 2}).Build());
    handheld_.Add(Handheld("DATA0101", "Main", "42", Channel(Hex("07 08"), 1)));
    const rig::Window window = Begin(true);
    const rig::Window properties = rig::WaitForWindow("Qarv Lite File Properties");
    WAIT_UNTIL(properties.Item(IDC_RECEIVED_FILES).Rows().size() == 1);
    properties.Click(IDC_BROWSE_NEW_FILE);
    rig::AnswerFileDialog("Select Data File", other + "Main(01).dat");
    WAIT_UNTIL(properties.Item(IDC_PROPERTIES_FOLDER).Text() == other);
    properties.Click("Cancel");
    properties.WaitUntilGone();
    window.Click("Close");
    rig::WaitForWindow("Save File").Click("Continue");
    window.WaitUntilGone();

    suite::BroadcastCommand(Command::Shutdown);
    EXPECT_EQ(rig::WaitForExit(wirehand_), 0U);
    EXPECT_EQ(suite::Settings::Lite("Local").Text("DataDirectory"), other);
}

TEST_F(HandheldDownload, AFileThatCannotBeWrittenSaysSoAndKeepsItsHandheldName) {
    const Bytes existing = MainFile(1min).Samples({1, 2}).Build();
    rig::PutFile(DataPath("Main(01).dat"), existing);
    handheld_.Add(Handheld("DATA0101", "Main", "42", Channel(Hex("07 08"), 1)));
    const rig::Window window = Begin(true);
    const rig::Window properties = rig::WaitForWindow("Qarv Lite File Properties");
    WAIT_UNTIL(properties.Item(IDC_RECEIVED_FILES).Rows().size() == 1);
    properties.Item(IDC_NEW_FILE_NAME).Type("Main(01)");
    properties.Click("Update File Info");

    {
        // Another program holds the file that the channel is to join.
        const win::OwnedHandle held(CreateFileA(DataPath("Main(01).dat").c_str(), GENERIC_READ, 0, nullptr,
                                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_NE(held.get(), INVALID_HANDLE_VALUE);
        properties.Click("Write Data Files");
        EXPECT_THAT(rig::AnswerMessageBox("Failed to write to data file"), testing::HasSubstr("DATA0101.dat"));
        properties.WaitUntilGone();
    }
    EXPECT_EQ(rig::FileBytes(DataPath("Main(01).dat")), existing);
    EXPECT_TRUE(rig::FileExists(DataPath("DATA0101.dat")));
    window.Click("Close");
    window.WaitUntilGone();
}

TEST_F(HandheldDownload, AFolderThatDoesNotExistIsMadeWhenTheUserAgrees) {
    const std::string folder = rig::SuitePath("new data");
    rig::WaitForWindowOfClass("Zivavez1_AH");
    suite::BroadcastCommand(Command::HandheldDownload, suite::PackWindow(listener_));
    const rig::Window choice = rig::WaitForWindow("Psion Data Download");
    choice.Item(IDC_CHOICE_FOLDER).Type(folder);
    choice.Click("Continue");
    rig::WaitForWindow("Create Directory").Click("No");
    EXPECT_TRUE(choice.IsVisible());
    choice.Click("Continue");
    const rig::Window create = rig::WaitForWindow("Create Directory");
    EXPECT_EQ(create.Item(IDC_MISSING_FOLDER).Text(), folder);
    create.Click("Yes");

    const rig::Window window = rig::WaitForWindow(kDownloadWindow);
    EXPECT_EQ(window.Item(IDC_DOWNLOAD_FOLDER).Text(), folder);
    const DWORD made = GetFileAttributesA(folder.c_str());
    EXPECT_TRUE(made != INVALID_FILE_ATTRIBUTES && (made & FILE_ATTRIBUTE_DIRECTORY) != 0);
    window.Click("Close");
    window.WaitUntilGone();
}

}  // namespace
}  // namespace qarv::comms
