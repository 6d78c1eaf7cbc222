// A field engineer's working day with the suite as it comes out of the release zip, on a PC whose registry knows
// nothing of it yet: the bar, a download of a simulated VSK logger, the site in Graph and Values, an export, a sum, a
// setting changed in the logger, a second download that the viewers follow, and the site transferred into the store.
#include <windows.h>

#include <richedit.h>

#include "common/base/text.h"
#include "common/formats/byte_reader.h"
#include "common/formats/data_file.h"
#include "common/formats/spreadsheet.h"
#include "common/suite/settings.h"
#include "simulators/vsk/vsk_logger.h"
#include "simulators/wire/served_line.h"
#include "tests/rig/remote_memory.h"
#include "tests/rig/rig.h"
#include "win/clipboard.h"

namespace qarv {
namespace {

using testing::ElementsAreArray;

constexpr int kPort = 3;
constexpr std::size_t kDay = 96;  // Samples of 15 minutes.
constexpr std::size_t kHour = 4;

// The bar's buttons, by their place in the APPBAR.INI that ships, and their control id.
enum BarButton { kCommunications, kGraph, kValues, kSumEditor, kTunebench, kTransfer };
constexpr int kLaunchButton = 1001;
constexpr int kBarExit = 32771;  // Exit, on the bar's own menu.

// What the logger records on each channel: its one-byte readings.
std::uint8_t PressureReading(std::size_t sample) {
    return static_cast<std::uint8_t>(120 + sample % 10);
}
std::uint8_t FlowReading(std::size_t sample) {
    return static_cast<std::uint8_t>(40 + 2 * (sample % 5));
}

std::vector<std::uint8_t> Readings(std::uint8_t (*reading)(std::size_t), std::size_t from, std::size_t count) {
    std::vector<std::uint8_t> readings;
    for (std::size_t sample = from; sample < from + count; ++sample) readings.push_back(reading(sample));
    return readings;
}

// The notepad scales them: a pressure of SCALE 50 m for a SPAN of 100 counts from OFFSET 10 is 10 + 0.5 m a count; a
// flow of 1 l/s for 4 counts is 0.25 l/s a count.
double Pressure(std::size_t sample) {
    return 10 + 0.5 * PressureReading(sample);
}
double Flow(std::size_t sample) {
    return 0.25 * FlowReading(sample);
}

// "Hilltop Reservoir", logger 42, which has logged pressure and flow every 15 minutes for the 14th of December.
sim::VskLoggerConfig Hilltop() {
    const sim::DeviceTime start = sim::MakeTime(2026, 12, 14, 0, 0, 0);
    sim::VskLoggerConfig config;
    config.notepad = {"QARV", "SITE NAME\\Hilltop Reservoir\\?QARV ID\\42",
                      "",     "CH 1 NAME\\Pressure\\SCALE\\50 m\\OFFSET\\10\\SPAN\\100",
                      "",     "CH 2 NAME\\Flow\\SCALE\\1 l/s\\OFFSET\\0\\SPAN\\4"};
    config.clockAtStart = sim::MakeTime(2026, 12, 15, 0, 5, 0);
    config.channels[0] = sim::SteadyChannel(sim::VskInput::Analogue, start, 15, sim::VskUnit::Minutes,
                                            Readings(PressureReading, 0, kDay));
    config.channels[1] =
        sim::SteadyChannel(sim::VskInput::Analogue, start, 15, sim::VskUnit::Minutes, Readings(FlowReading, 0, kDay));
    return config;
}

const std::string kPressureFile = R"(data\Hilltop Reservoir(01).dat)";
const std::string kFlowFile = R"(data\Hilltop Reservoir(02).dat)";
const std::string kSumFile = R"(data\Hilltop flow.sum)";
const std::string kStore = R"(C:\QARV Plus)";

// Control ids where a control has no text to find it by.
constexpr int kChooserSites = 1003;  // Select Data File
constexpr int kChooserFolders = 1004;
constexpr int kValuesExportPeriod = 115;  // Values Export
constexpr int kValuesExportUnit = 116;
constexpr int kSumExpression = 898;  // The sum file editor
constexpr int kSumConstant = 1112;
constexpr int kSumSite = 1028;
constexpr int kSumMeasurand = 1029;
constexpr int kSumUnits = 1023;
constexpr int kDialOutPanelAnswer = 13;  // The rings before the logger answers
constexpr int kTransferFolders = 59650;  // The transfer program
constexpr int kTransferFiles = 59651;
constexpr int kTransferList = 59652;
constexpr int kTransferNext = 1005;
constexpr int kTransferProgress = 1003;
constexpr int kTransferChosenId = 1010;

// So that an export is seen to arrive.
void EmptyTheClipboard() {
    if (OpenClipboard(nullptr)) {
        EmptyClipboard();
        CloseClipboard();
    }
}

// The text on the clipboard in the format of spreadsheets.
std::vector<std::string> ClipboardLines() {
    const UINT csv = win::ClipboardFormat(kCsvClipboardFormat);
    WAIT_UNTIL(win::ClipboardHas(csv));
    const Bytes bytes = win::ReadClipboard(nullptr, csv).value_or(Bytes{});
    return Split(std::string(bytes.begin(), std::find(bytes.begin(), bytes.end(), 0)), "\r\n");
}

// An exported row: the number of the sample at its time, counted from the logger's first at 00:00 on 14 December
// 2026, and its text.
using Row = std::pair<long, std::string>;

// The rows of an export. A line that begins with a date ("14/12/26" or "\"14/12/26\"") gives the day from whose
// midnight the following rows count their time in days, as in " 0.010417,42.0000".
std::vector<Row> ExportedRows(const std::vector<std::string>& lines) {
    std::vector<Row> rows;
    std::optional<std::int64_t> day;
    for (const std::string& line : lines) {
        const auto fields = Split(line, ",");
        if (fields.size() < 2) continue;
        const std::string_view first = Trim(fields[0]);
        if (first.find('/') != std::string_view::npos) {
            const auto date = Split(ReplaceAll(first, "\"", ""), "/");
            day = date.size() == 3 && date[1] == "12" && date[2] == "26" ? LeadingInteger(date[0]) : std::nullopt;
            if (!day) rig::Fail("An export of another month: " + line);
        } else if (const auto time = LeadingDecimal(first); time && day) {
            const double samples = (static_cast<double>(*day - 14) + *time) * static_cast<double>(kDay);
            rows.emplace_back(std::lround(samples), std::string(Trim(fields[1])));
        }
    }
    return rows;
}

// The rows of so many samples from the first, of which those that the logger has give that value.
std::vector<Row> Expected(double (*value)(std::size_t), std::size_t count, std::size_t logged, int decimals) {
    std::vector<Row> rows;
    for (std::size_t sample = 0; sample < count; ++sample) {
        rows.emplace_back(sample, sample < logged ? fmt::format("{:.{}f}", value(sample), decimals) : "No Data");
    }
    return rows;
}

// Graph's Line, Export of the named line, to the clipboard with the options as they come.
std::vector<Row> ExportFromGraph(const rig::Window& graph, const std::string& measurand) {
    const rig::Window lines = graph.ItemOfClass(WC_LISTVIEWA);
    const auto rows = lines.Rows();
    const auto row = std::ranges::find_if(rows, [&](const auto& cells) { return cells.at(2) == measurand; });
    if (row == rows.end()) rig::Fail("Graph has no line of " + measurand);
    lines.SelectRow(static_cast<int>(row - rows.begin()));
    EmptyTheClipboard();
    graph.ChooseMenu({"Line", "Export"});
    const rig::Window options = rig::WaitForWindow("Export Options");
    options.Click("OK");
    options.WaitUntilGone();
    return ExportedRows(ClipboardLines());
}

// Values' File, Export... to the clipboard, of so many days from its top row.
std::vector<Row> ExportFromValues(const rig::Window& values, int days) {
    EmptyTheClipboard();
    values.ChooseMenu({"File", "Export..."});
    const rig::Window dialog = rig::WaitForWindow("Values Export");
    dialog.Item(kValuesExportPeriod).Type(std::to_string(days));
    dialog.Item(kValuesExportUnit).Select("days");
    dialog.Click("OK");
    dialog.WaitUntilGone();
    return ExportedRows(ClipboardLines());
}

std::string Sql(const std::string& database, const std::string& statement) {
    return rig::RunOnHost(fmt::format(
        R"(python3 -c 'import sqlite3,sys; c=sqlite3.connect("{}"); r=c.execute(sys.argv[1]).fetchall(); c.commit(); print("\n".join("|".join(map(str,x)) for x in r))' "{}")",
        database, statement));
}

class WorkingDay : public testing::Test {
protected:
    WorkingDay() {
        rig::RemoveAllPorts();
        cable_.emplace(kPort);
        served_.emplace(*cable_, logger_);
    }

    [[nodiscard]] rig::Window Button(BarButton place) const {
        std::vector<rig::Window> buttons = bar_.Descendants();
        std::erase_if(buttons, [](const rig::Window& window) { return window.Id() != kLaunchButton; });
        if (static_cast<std::size_t>(place) >= buttons.size()) rig::Fail("The bar lacks a button.");
        return buttons[place];
    }

    void StartTheBar() {
        bar_process_.emplace(rig::Start("QARVLite.exe"));
        bar_ = rig::WaitForWindow("QARV Lite");
        rig::WaitForWindowOfClass("Zivavez1_AH");
        WAIT_UNTIL(!rig::WindowOfClass("QARVLiteSplash"));
    }

    // Read Data on the Logger page of the communications window, answering so many questions about the files with
    // that button.
    void ReadData(const char* question, const char* answer, int questions) {
        if (!local_) {
            Button(kCommunications).Click();
            local_ = rig::WaitForWindow("QARV Lite Communications");
            local_.Item("Switch comms to 9600").SetChecked(true);
        }
        local_.Click("Read Data");
        for (int asking = 0; asking < questions; ++asking) {
            const rig::Window asked = rig::WaitForWindow(question);
            asked.Click(answer);
            asked.WaitUntilGone();
        }
        const rig::Window progress = rig::WaitForWindow("Local Logger Comms*");
        WAIT_UNTIL(progress.Shows("Data Downloaded OK"));
        progress.Screenshot("day-downloaded");
        progress.Click("Close");
        progress.WaitUntilGone();
    }

    // Graph from the bar, on the site's files as the chooser's Sites tab gives them.
    rig::Window GraphTheSite() {
        Button(kGraph).Click();
        const rig::Window chooser = rig::WaitForWindow("Select Data File");
        chooser.Item(kChooserFolders).SelectInTree({"C:\\", "Field Software", "QARV Lite", "data"});
        chooser.ItemOfClass(WC_TABCONTROLA).Select("Sites");
        const rig::Window sites = chooser.Item(kChooserSites);
        WAIT_UNTIL(sites.TreeChildren() == std::vector<std::string>{"Hilltop Reservoir"});
        sites.SelectInTree({"Hilltop Reservoir"});
        chooser.Screenshot("day-chooser");
        chooser.Click("OK");
        chooser.WaitUntilGone();
        const rig::Window graph = rig::WaitForWindow("Graph - Hilltop Reservoir");
        WAIT_UNTIL(graph.ItemOfClass(WC_LISTVIEWA).Rows().size() == 2);
        return graph;
    }

    // The sum editor from the bar, with a new sum: the flow in m3/h.
    rig::Window MakeTheSum() {
        Button(kSumEditor).Click();
        const rig::Window editor = rig::WaitForWindow("QARV Lite Sum File Editor [No file loaded]");
        rig::WaitForWindow("QARV Lite Sum File Editor").Click("New File");
        rig::AnswerMessageBox("\"base element\".");
        rig::ChooseDataFile("Hilltop Reservoir(02).dat");
        const rig::Window expression = editor.Item(kSumExpression);
        WAIT_UNTIL(Trim(expression.Text()) == "a");
        ClickOnFirstLetter(expression);
        editor.Click("Insert Item");
        const rig::Window insert = rig::WaitForWindow("Insert Item");
        insert.Click("multiply (*)");
        insert.Click("Constant");
        insert.Item(kSumConstant).Type("3.6");
        insert.Click("OK");
        insert.WaitUntilGone();
        WAIT_UNTIL(Trim(expression.Text()) != "a");
        editor.Item(kSumSite).Type("Hilltop Reservoir");
        editor.Item(kSumMeasurand).Type("Hourly flow");
        editor.Item(kSumUnits).Type("m3/h");
        editor.Screenshot("day-sum");
        editor.ChooseMenu({"File", "Save As..."});
        rig::AnswerFileDialog("Save SUM File", rig::SuitePath(kSumFile));
        WAIT_UNTIL(rig::FileExists(rig::SuitePath(kSumFile)));
        return editor;
    }

    static void ClickOnFirstLetter(const rig::Window& expression) {
        const rig::RemoteMemory memory(expression);
        expression.Send(EM_POSFROMCHAR, memory.Put(POINTL{}), 0);
        expression.ClickAt({memory.Get<POINTL>().x + 2, 8});
    }

    // Tunebench from the bar: the logger answers after three rings, as written to it on leaving.
    void ChangeTheRingsInTheLogger() {
        Button(kTunebench).Click();
        const rig::Window frame = rig::WaitForWindow("Logger Settings Editor : Local");
        frame.ItemOfClass("KIVOGX04.DLL").Item(kDialOutPanelAnswer).Select(3);
        frame.Screenshot("day-tunebench");
        frame.ChooseMenu({"File", "Exit"});
        const rig::Window exit = rig::WaitForWindow("Exit Logger Settings Editor");
        EXPECT_TRUE(exit.Item("Write changes to logger").IsChecked());
        exit.Click("OK");
        WAIT_UNTIL(!rig::IsRunning("Tunebench.exe"));
    }

    // The store of QARV Plus: its site database and its folders.
    std::string SetUpTheStore() {
        std::string database = std::string(Trim(rig::RunOnHost("pwd"))) + "/sites.db";
        (void)Sql(database,
                  "CREATE TABLE SITELIST (Id INTEGER, Name TEXT, DialGrp TEXT, VSKProtocolId INTEGER, PagerTel TEXT, "
                  "Protocol TEXT, Tel TEXT, Type TEXT)");
        EXPECT_TRUE(suite::Settings::Plus("").SetText("DataBase", "DRIVER=SQLite3;Database=" + database));
        const suite::IniSettings winIni = suite::IniSettings::WinIni();
        EXPECT_TRUE(winIni.SetText("qarv directories", "datfiles", kStore + R"(\DATA\)"));
        EXPECT_TRUE(winIni.SetText("qarv directories", "lgrfiles", kStore + R"(\LGR\)"));
        rig::PutFile(kStore + R"(\DATA\readme.txt)", "The recordings of the district.");
        rig::PutFile(kStore + R"(\LGR\readme.txt)", "The loggers' images.");
        return database;
    }

    // The transfer program from the bar, from the data folder on this PC; returns the state of each file.
    std::vector<std::string> TransferTheSite() {
        Button(kTransfer).Click();
        const rig::Window type = rig::WaitForWindow("Connection Type");
        type.Click("Local");
        type.Click(IDOK);
        const rig::Window frame = rig::WaitForWindowOfClass("QARVLiteExportClient");
        frame.Item(kTransferFolders).SelectInTree({"C:", "Field Software", "QARV Lite", "data"});
        const rig::Window files = frame.Item(kTransferFiles);
        WAIT_UNTIL(files.Rows().size() == 2);
        files.ClickAt(
            files.CellCenter(0, 0));  // As a user picks a file, which makes the file list the pane Add serves.
        files.SelectRow(1, true);
        frame.ChooseMenu({"Transfer List", "Add"});
        for (int file = 0; file < 2; ++file) {
            const rig::Window dialog = rig::WaitForWindow("Select QARV Plus Id");
            EXPECT_EQ(dialog.Item(kTransferChosenId).Text(), "0042");
            dialog.Click("OK");
            dialog.WaitUntilGone();
        }
        WAIT_UNTIL(frame.Item(kTransferList).Rows().size() == 2);
        frame.Screenshot("day-transfer");
        frame.Item(kTransferNext).Click();
        const rig::Window page = rig::WaitForWindow("Transferring Data");
        WAIT_UNTIL(page.Item(IDCANCEL).Text() == "OK");
        std::vector<std::string> states;
        for (const auto& row : page.Item(kTransferProgress).Rows()) states.push_back(row.at(2) + ": " + row.at(1));
        std::ranges::sort(states);
        page.Click(IDCANCEL);
        return states;
    }

    sim::VskLogger logger_{Hilltop()};
    std::optional<rig::Cable> cable_;
    std::optional<sim::ServedLine<rig::Cable>> served_;
    std::optional<win::Process> bar_process_;
    rig::Window bar_;
    rig::Window local_;
};

TEST_F(WorkingDay, FromTheBarToTheStore) {
    StartTheBar();
    ReadData("Create Data File", "Create File", 2);
    const Bytes pressureFile = rig::FileBytes(rig::SuitePath(kPressureFile));
    const Bytes flowFile = rig::FileBytes(rig::SuitePath(kFlowFile));
    for (const auto& [file, measurand, units] :
         {std::tuple{pressureFile, "Pressure", "m"}, {flowFile, "Flow", "l/s"}}) {
        ByteReader in(file);
        const std::optional<DataFileHeader> header = ReadDataFileHeader(in);
        ASSERT_TRUE(header) << measurand;
        EXPECT_EQ(header->site, "Hilltop Reservoir");
        EXPECT_EQ(header->measurand, measurand);
        EXPECT_EQ(header->units, units);
        EXPECT_EQ(header->start, (DateTime{.year = 2026, .month = 12, .day = 14}));
        EXPECT_EQ(header->interval, 15min);
    }

    const rig::Window graph = GraphTheSite();
    graph.Screenshot("day-graph");
    EXPECT_THAT(ExportFromGraph(graph, "Pressure"), ElementsAreArray(Expected(Pressure, kDay, kDay, 4)));
    EXPECT_THAT(ExportFromGraph(graph, "Flow"), ElementsAreArray(Expected(Flow, kDay, kDay, 4)));

    graph.ChooseMenu({"Line", "Values..."});
    rig::Window values = rig::WaitForWindow("Values - Hilltop Reservoir (Flow)");
    values.Screenshot("day-values");
    EXPECT_THAT(ExportFromValues(values, 1), ElementsAreArray(Expected(Flow, kDay, kDay, 3)));

    const rig::Window editor = MakeTheSum();
    EXPECT_EQ(rig::FileText(rig::SuitePath(kSumFile)),
              fmt::format(R"(Hilltop Reservoir,Hourly flow,m3/h,="{}"*<3.600000>)", rig::SuitePath(kFlowFile)));
    editor.ChooseMenu({"View", "Values"});
    const rig::Window sum = rig::WaitForWindow("Values - Hilltop Reservoir (Hourly flow)");
    const auto hourly = [](std::size_t sample) { return Flow(sample) * 3.6; };
    EXPECT_THAT(ExportFromValues(sum, 1), ElementsAreArray(Expected(hourly, kDay, kDay, 3)));

    ChangeTheRingsInTheLogger();
    served_.reset();
    EXPECT_EQ(logger_.Memory(527), 3) << "the rings before it answers";

    // An hour later the logger has four samples more of each channel.
    logger_.LogWhileAway(1h, {{1, Readings(PressureReading, kDay, kHour)}, {2, Readings(FlowReading, kDay, kHour)}});
    served_.emplace(*cable_, logger_);
    ReadData("Save Data File", "Append All", 1);
    for (const auto& [name, before] : {std::pair{kPressureFile, pressureFile}, {kFlowFile, flowFile}}) {
        const Bytes after = rig::FileBytes(rig::SuitePath(name));
        ASSERT_GT(after.size(), before.size()) << name;
        EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin())) << name;
        const std::size_t recordSize = (after.size() - before.size()) / kHour;
        EXPECT_EQ(after.size() - before.size(), kHour * recordSize) << name;
    }
    graph.ChooseMenu({"View", "Refresh Data Files"});
    EXPECT_THAT(ExportFromGraph(graph, "Pressure"),
                ElementsAreArray(Expected(Pressure, kDay + kHour, kDay + kHour, 4)));
    values.Close();
    values.WaitUntilGone();
    graph.ChooseMenu({"Line", "Values..."});
    values = rig::WaitForWindow("Values - Hilltop Reservoir (Pressure)");
    EXPECT_THAT(ExportFromValues(values, 2), ElementsAreArray(Expected(Pressure, 2 * kDay, kDay + kHour, 3)));

    const std::string database = SetUpTheStore();
    EXPECT_THAT(TransferTheSite(), testing::ElementsAre("Hilltop Reservoir(01).dat: Completed Ok",
                                                        "Hilltop Reservoir(02).dat: Completed Ok"));
    EXPECT_EQ(rig::FileBytes(kStore + R"(\DATA\0042_01.dat)"), rig::FileBytes(rig::SuitePath(kPressureFile)));
    EXPECT_EQ(rig::FileBytes(kStore + R"(\DATA\0042_02.dat)"), rig::FileBytes(rig::SuitePath(kFlowFile)));
    EXPECT_TRUE(rig::FileExists(kStore + R"(\LGR\0042.LGR)"));
    EXPECT_EQ(Trim(Sql(database, "SELECT Id, Name, Type FROM SITELIST")), "42|Hilltop Reservoir|Permanent");

    // The bar's Exit closes the suite, all but the transfer program.
    bar_.ChooseCommand(kBarExit);
    EXPECT_EQ(rig::WaitForExit(*bar_process_), 0U);
    for (const char* program : {"Wirehand.exe", "local.exe", "Graph.exe", "Values.exe", "QARVLiteSumFileEditor.exe"}) {
        rig::WaitUntil(std::string(program) + " to end", [&] { return !rig::IsRunning(program); });
    }
    EXPECT_TRUE(rig::IsRunning("QARVlite2QARVplus.exe"));
    rig::WindowOfClass("QARVLiteExportClient").Close();
    WAIT_UNTIL(!rig::IsRunning("QARVlite2QARVplus.exe"));
}

}  // namespace
}  // namespace qarv
