// The suite under a Dutch Windows: Tunebench, its panels, Wirehand and Graph speak Dutch, and what they write is what
// they write in English. The expected bytes are those of the English journeys of the same programs.
#include "common/base/text.h"
#include "common/formats/byte_reader.h"
#include "common/formats/data_file.h"
#include "common/formats/logger_image.h"
#include "common/formats/spreadsheet.h"
#include "common/suite/command_message.h"
#include "panels/kivods00/ids.h"
#include "panels/kivods02/ids.h"
#include "simulators/vsk/vsk_logger.h"
#include "simulators/wire/recordings.h"
#include "simulators/wire/served_line.h"
#include "tests/builders/data_file_builder.h"
#include "tests/builders/hex.h"
#include "tests/builders/image_builder.h"
#include "tests/rig/rig.h"
#include "win/clipboard.h"

namespace qarv {
namespace {

using test::Hex;

TEST(Dutch, TheSessionIsDutch) {
    EXPECT_EQ(PRIMARYLANGID(GetUserDefaultUILanguage()), LANG_DUTCH);
}

// Tunebench reads a packet logger through the handler (this test), and the edits of two panels go back to it.
class DutchTunebench : public testing::Test {
protected:
    static constexpr std::uint16_t kLoggerId = 1234;

    static std::string WorkingFile() { return rig::SuitePath("0000.TMP"); }

    CommsRequestParam Take(std::uint16_t code) {
        return CommsRequestParam::Unpack(listener_.WaitFor(static_cast<Command>(code)));
    }

    static void Answer(const CommsRequestParam& request, Command answer) {
        suite::PostCommand(suite::FindRequester(request.requester), answer, kLoggerId);
    }

    rig::Listener listener_;
};

TEST_F(DutchTunebench, ShowsDutchAndWritesTheSameBytesAsInEnglish) {
    Bytes image = test::ImageBuilder()
                      .Site("Reservoir")
                      .Table(0, 0, 100)
                      .Set(0, 0, Hex("04 D2"))
                      .Table(1, 2, 80)
                      .Set(1, 0, Hex("00 96 20 00 05 18"))
                      .Table(5, 33, 40)
                      .Build();
    image[0] = 0;
    const win::Process editor = rig::Start("Tunebench.exe");
    const auto read = Take(0xA081);
    rig::PutFile(WorkingFile(), image);
    Answer(read, Command::JobTalking);
    Answer(read, Command::JobDone);

    const rig::Window frame = rig::WaitForWindow("Loggerinstellingen : lokaal");
    EXPECT_EQ(frame.MenuEntries().front(), "Bestand");
    const rig::Window table = frame.ItemOfClass("KIVODS02.DLL");
    std::ignore = table.Item("Instellingen");  // A label that the panel loads from its strings.
    EXPECT_EQ(table.Text(), "Analog Input 1") << "the name that it writes into the table stays English";
    table.Item(IDC_RANGE).Type("10");
    table.Item(IDC_RANGE).Leave();
    WAIT_UNTIL(table.Item(IDC_RANGE).Text() == "10.000");
    table.Item(IDC_MINUTES).Type("200");
    table.Item(IDC_MINUTES).Leave();
    WAIT_UNTIL(table.Item(IDC_MINUTES).Text() == "109");
    table.Screenshot("nl-tunebench-data-table");
    const rig::Window master = frame.ItemOfClass("KIVODS00.DLL");
    master.Item(IDC_DIAL_NUMBER_FIRST).Type("0t12p3x4");
    master.Item(IDC_DIAL_NUMBER_FIRST).Leave();
    WAIT_UNTIL(master.Item(IDC_DIAL_NUMBER_FIRST).Text() == "0T12P34");
    master.Screenshot("nl-tunebench-master-table");
    frame.Screenshot("nl-tunebench-frame");

    frame.ChooseMenu({"Bestand", "Afsluiten"});
    const rig::Window exit = rig::WaitForWindow("Loggerinstellingen afsluiten");
    EXPECT_TRUE(exit.Item("Wijzigingen naar logger schrijven").IsChecked());
    exit.Screenshot("nl-tunebench-exit");
    exit.Click("OK");
    const auto write = Take(0xA011);
    const auto sent = ReadLoggerImage(rig::FileBytes(WorkingFile()));
    ASSERT_TRUE(sent);
    const Bytes& data = sent->FindTableRecord(1)->data;
    EXPECT_EQ(Bytes(data.begin(), data.begin() + 5), Hex("FF 78 20 00 04"));
    const Bytes& masterData = sent->FindTableRecord(0)->data;
    EXPECT_EQ(Bytes(masterData.begin() + 19, masterData.begin() + 31),
              ToBytes(std::string_view("0T12P34\0\0\0\0\0", 12)));
    Answer(write, Command::JobDone);
    EXPECT_EQ(rig::WaitForExit(editor), 0U);
}

// Reservoir, logger 42, its first channel analogue: 281 samples of 15 minutes from 10:07:23.
sim::VskLoggerConfig Reservoir() {
    const sim::DeviceTime start = sim::MakeTime(2026, 12, 11, 10, 7, 23);
    sim::VskLoggerConfig config;
    config.notepad = {"QARV", "SITE NAME\\Reservoir\\?QARV ID\\42", "",
                      "CH 1 NAME\\Level\\SCALE\\10\\OFFSET\\0\\SPAN\\1"};
    config.clockAtStart = sim::MakeTime(2026, 12, 14, 10, 30);
    config.channels[0] =
        sim::SteadyChannel(sim::VskInput::Analogue, start, 15, sim::VskUnit::Minutes,
                           sim::DailyCurve(sim::Curve::Pressure, start, std::chrono::minutes(15), 281));
    return config;
}

TEST(DutchWirehand, DownloadsInDutchIntoTheSameFilesAsInEnglish) {
    rig::RemoveAllPorts();
    rig::Cable cable(3);
    const win::Process wirehand = rig::Start("Wirehand.exe");
    rig::WaitForWindowOfClass("Zivavez1_AH");
    sim::VskLogger logger(Reservoir());
    const sim::ServedLine<rig::Cable> line(cable, logger);
    rig::Listener listener;
    suite::BroadcastCommand(Command::ReadData, suite::PackWindow(listener));

    const rig::Window create = rig::WaitForWindow("Databestand maken");
    create.Screenshot("nl-wirehand-create-file");
    create.Click("Bestand maken");
    create.WaitUntilGone();
    const rig::Window progress = rig::WaitForWindow("Lokale loggercommunicatie - *");
    EXPECT_EQ(listener.WaitFor(Command::JobDone), 42U);
    std::ignore = progress.Item("Gegevens uitgelezen");
    progress.Screenshot("nl-wirehand-progress");

    const Bytes dat = rig::FileBytes(rig::SuitePath("data\\Reservoir(01).dat"));
    EXPECT_EQ(dat.size(), 359U);
    ByteReader in(dat);
    const DataFileHeader header = ReadDataFileHeader(in).value_or(DataFileHeader{});
    EXPECT_EQ(header.site, "Reservoir");
    EXPECT_EQ(header.strategy, Strategy::Analogue);
    EXPECT_EQ(header.start, (DateTime{2026, 12, 11, 10, 0, 0}));
    EXPECT_EQ(header.interval, Tenths(9000));
    EXPECT_EQ(rig::FileBytes(rig::SuitePath("data\\Reservoir.lgr")).size(), 3510U);
    progress.Click("Sluiten");
    progress.WaitUntilGone();
    suite::BroadcastCommand(Command::Shutdown);
    EXPECT_EQ(rig::WaitForExit(wirehand), 0U);
}

TEST(DutchGraph, ExportsTheSameTextAsInEnglish) {
    const std::string file = R"(C:\DATA\0012_03.dat)";
    rig::PutFile(
        file,
        test::DataFileBuilder(Strategy::Count).Site("Hill").Start({2003, 2, 1}).Units("l/s").Repeat(2, 4).Build());
    const win::Process graph = rig::Start("Graph.exe", file);
    const rig::Window frame = rig::WaitForWindow("Graph - Hill");
    EXPECT_EQ(frame.MenuEntries().front(), "Bestand");
    frame.Screenshot("nl-graph");
    frame.ItemOfClass(WC_LISTVIEWA).SelectRow(0);
    frame.ChooseMenu({"Lijn", "Exporteren"});
    const rig::Window options = rig::WaitForWindow("Exportopties");
    options.Screenshot("nl-graph-export");
    options.Click("OK");
    const UINT csv = win::ClipboardFormat(kCsvClipboardFormat);
    WAIT_UNTIL(win::ClipboardHas(csv));
    const Bytes text = win::ReadClipboard(nullptr, csv).value_or(Bytes{});
    const std::vector<std::string> lines = Split(std::string(text.begin(), text.end()), "\r\n");
    ASSERT_GE(lines.size(), 12U);
    // The list separator is the user's, from the regional settings; the texts are those of the English export.
    std::string header = R"("Site Name :","Hill","QARV ID:","0012","Channel No:","03")";
    std::string time = R"("Time",)";
    char separator[2] = ",";
    GetProfileStringA("intl", "sList", ",", separator, sizeof separator);
    std::ranges::replace(header, ',', separator[0]);
    std::ranges::replace(time, ',', separator[0]);
    EXPECT_EQ(lines[2], header);
    EXPECT_EQ(lines[11].substr(0, time.size()), time);
    frame.Close();
    EXPECT_EQ(rig::WaitForExit(graph), 0U);
}

}  // namespace
}  // namespace qarv
