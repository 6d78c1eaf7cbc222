#include "common/base/text.h"
#include "common/formats/byte_reader.h"
#include "common/formats/byte_writer.h"
#include "common/suite/command_message.h"
#include "common/suite/settings.h"
#include "graph/res/resource.h"
#include "tests/builders/data_file_builder.h"
#include "tests/rig/rig.h"
#include "win/clipboard.h"
#include "win/screen.h"

namespace qarv::graph {
namespace {

const std::string kFile = R"(C:\DATA\0012_03.dat)";

class GraphWindow : public testing::Test {
protected:
    GraphWindow() {
        rig::PutFile(kFile, test::DataFileBuilder(Strategy::Count)
                                .Site("Hill")
                                .Start({2003, 2, 1})
                                .Units("l/s")
                                .Repeat(2, 192)
                                .Build());
    }

    rig::Window StartOn(const std::string& arguments) {
        process_ = rig::Start("Graph.exe", arguments);
        return rig::WaitForWindow("Graph - Hill");
    }

    std::optional<win::Process> process_;
};

TEST_F(GraphWindow, TheCopySwitchPutsTheShownRangeOnTheClipboard) {
    const rig::Window frame = StartOn("/c /s:08:00:00,01/02/2003 /e:08:00:00,02/02/2003 " + kFile);
    frame.Screenshot("graph-day");
    rig::PhotographMenus(frame, "graph");
    const UINT format = win::ClipboardFormat("Graph Range Format");
    WAIT_UNTIL(win::ClipboardHas(format));
    const Bytes record = win::ReadClipboard(nullptr, format).value_or(Bytes{});
    ASSERT_GE(record.size(), 110U);
    ByteReader in(record);
    const std::vector<std::uint16_t> start{in.U16(), in.U16(), in.U16(), in.U16(), in.U16(), in.U16()};
    EXPECT_EQ(start, (std::vector<std::uint16_t>{2003, 2, 1, 8, 0, 0}));
    EXPECT_EQ(in.I32(), 86400);
    in.Skip(8);
    EXPECT_EQ(in.Text(30), "Hill");
    in.Skip(102 - 54);
    EXPECT_EQ(in.U32(), suite::PackWindow(frame));
    EXPECT_EQ(in.I32(), 192);
}

TEST_F(GraphWindow, AnUnknownSwitchIsNamedAndEndsTheProgram) {
    process_ = rig::Start("Graph.exe", "/x " + kFile);
    rig::AnswerMessageBox("Invalid Parameter : \"x\"");
    rig::WaitForExit(*process_);
}

// Far deeper than any sum that a user builds: refused with the sum's own message, and nothing crashes.
TEST_F(GraphWindow, ASumNestedTooDeeplyIsRefused) {
    const std::string deep = R"(C:\DATA\deep.sum)";
    rig::PutFile(deep, "Hill,Flow=" + std::string(20000, '(') + "\"0012_03.dat\"" + std::string(20000, ')'));
    process_ = rig::Start("Graph.exe", deep);
    rig::WaitForMessageBox("Error in sum file definition!").Screenshot("graph-sum-too-deep");
    rig::AnswerMessageBox("Error in sum file definition!");
    EXPECT_EQ(rig::WaitForExit(*process_), 0U);  // With nothing to show it ends, and cleanly.
}

TEST_F(GraphWindow, AnswersTheQueryAndClosesOnShutdownUnasked) {
    const rig::Window frame = StartOn(kFile);
    EXPECT_EQ(frame.Send(suite::CommandMessage(), Command::GraphQuery), kGraphAnswer);
    ASSERT_TRUE(suite::BroadcastCommand(Command::Shutdown));
    rig::WaitForExit(*process_);
}

TEST_F(GraphWindow, ALoggersDownloadMovesTheEndOfItsLine) {
    ByteWriter columns;
    for (const int id : {0, 1, 9}) columns.I32(id);
    for (int slot = 3; slot < 15; ++slot) columns.I32(-1);
    ASSERT_TRUE(suite::Settings::Plus("Graph").SetBinary("Columns", columns.View()));
    const rig::Window frame = StartOn(kFile);
    const rig::Window list = frame.ItemOfClass(WC_LISTVIEWA);
    const auto endOfLine = [&] { return list.Rows().at(0).at(2); };
    WAIT_UNTIL(endOfLine() == "23:45:00  2 Feb 2003");

    Bytes file = rig::FileBytes(kFile);
    for (int sample = 0; sample < 4; ++sample) file.insert(file.end(), {2, 0});
    rig::PutFile(kFile, file);
    ASSERT_TRUE(suite::BroadcastCommand(Command::DataChanged, 0x0004'0003));
    frame.Settle();
    EXPECT_EQ(endOfLine(), "23:45:00  2 Feb 2003");
    ASSERT_TRUE(suite::BroadcastCommand(Command::DataChanged, 0x000C'0003));
    WAIT_UNTIL(endOfLine() == "00:45:00  3 Feb 2003");
}

TEST_F(GraphWindow, TheLineListShrinksToItsHeaderWhenItsLastLineGoes) {
    const rig::Window frame = StartOn(kFile);
    const rig::Window list = frame.ItemOfClass(WC_LISTVIEWA);
    WAIT_UNTIL(list.Rows().size() == 1);
    const auto height = [&] { return win::Height(list.ScreenBounds()); };
    const int withLine = height();
    list.SelectRow(0);
    frame.ChooseCommand(ID_REMOVE_LINE);
    WAIT_UNTIL(list.Rows().empty());
    WAIT_UNTIL(height() < withLine);
    frame.Screenshot("graph-without-lines");
}

TEST_F(GraphWindow, EveryColumnIsFilledToTheLast) {
    ByteWriter columns;
    for (int id = 0; id < 15; ++id) columns.I32(id);
    ASSERT_TRUE(suite::Settings::Plus("Graph").SetBinary("Columns", columns.View()));
    const rig::Window frame = StartOn("/s:00:00:00,01/02/2003 /e:00:00:00,03/02/2003 " + kFile);
    const rig::Window list = frame.ItemOfClass(WC_LISTVIEWA);
    // All but the statistic's column, which only lines of statistics have.
    WAIT_UNTIL(list.Rows().size() == 1 && list.Rows()[0].size() == 14);
    // Two days of 2 l/s in 15-minute samples. The first sample of count data closes the interval before the range, so
    // the total is of 191 samples: 191 x 2 x 900 litres.
    const std::vector<std::string> row = list.Rows()[0];
    EXPECT_THAT(std::vector(row.begin() + 10, row.end()),
                testing::ElementsAre(" 2.00", " 2.00", " 2.00", "343800.00 l"));
}

TEST_F(GraphWindow, EachDialogOpensAndCloses) {
    const rig::Window frame = StartOn(kFile);
    frame.ItemOfClass(WC_LISTVIEWA).SelectRow(0);
    const std::pair<int, const char*> dialogs[] = {
        {ID_LINE_SETTINGS, "Line Settings*"},
        {ID_DEFINE_COLUMNS, "Columns"},
        {ID_EXPORT, "Export Options"},
        {ID_SUMMARISE, "Summarise"},
        {ID_SET_RANGE, "Set Range"},
        {ID_SET_TITLE, "Graph Title"},
        {ID_ABOUT, "About*"},
        {ID_STARTUP_SETTINGS, "Startup Settings"},
    };
    for (const auto& [command, title] : dialogs) {
        frame.Post(WM_COMMAND, command);
        const rig::Window dialog = rig::WaitForWindow(title);
        dialog.Screenshot(fmt::format("graph-dialog-{}", command));
        if (command == ID_LINE_SETTINGS) {
            const rig::Window tabs = dialog.ItemOfClass(WC_TABCONTROLA);
            for (int page = 1; page < tabs.Send(TCM_GETITEMCOUNT); ++page) {
                tabs.Select(page);
                dialog.Screenshot(fmt::format("graph-dialog-{}-{}", command, page));
            }
            tabs.Select(1);
            dialog.Click("Add/Edit Conversions");
            const rig::Window conversions = rig::WaitForWindow("Add/Edit Conversions");
            conversions.Screenshot("graph-dialog-conversions");
            conversions.Click("&Add");
            const rig::Window conversion = rig::WaitForWindow("Add Conversion");
            conversion.Screenshot("graph-dialog-conversion");
            conversion.Post(WM_COMMAND, IDCANCEL);
            conversion.WaitUntilGone();
            conversions.Post(WM_COMMAND, IDOK);
            conversions.WaitUntilGone();
        }
        dialog.Post(WM_COMMAND, IDCANCEL);
        dialog.WaitUntilGone();
    }
}

TEST_F(GraphWindow, PreviewShowsOnePageAndGoesBackToTheGraph) {
    const rig::Window frame = StartOn(kFile);
    frame.Post(WM_COMMAND, ID_PRINT_PREVIEW);
    const rig::Window close = frame.Item("Close");
    EXPECT_FALSE(frame.Item("Next Page").IsEnabled());
    frame.Screenshot("graph-preview");
    close.Click();
    WAIT_UNTIL(!close.IsVisible());
    EXPECT_TRUE(frame.ItemOfClass(WC_LISTVIEWA).IsVisible());
}

TEST_F(GraphWindow, SetRangeStaysOpenOnADayThatTheMonthHasNot) {
    const rig::Window frame = StartOn(kFile);
    frame.Post(WM_COMMAND, ID_SET_RANGE);
    const rig::Window dialog = rig::WaitForWindow("Set Range");
    dialog.Item(IDC_RANGE_DAY).Type("31");
    dialog.Item(IDC_RANGE_MONTH).Type("2");
    dialog.Item(IDC_RANGE_YEAR).Type("2003");
    dialog.Click(IDOK);
    rig::AnswerMessageBox("between 1 and 28");
    EXPECT_TRUE(dialog.IsVisible());
    dialog.Post(WM_COMMAND, IDCANCEL);
    dialog.WaitUntilGone();
}

TEST_F(GraphWindow, SaveNeverSilentlyReplacesTheGraphOfTheLastFile) {
    const std::string other = R"(C:\DATA\0012_04.dat)";
    const std::string graph = R"(C:\DATA\0012_04.QVG)";
    rig::PutFile(other, rig::FileBytes(kFile));
    rig::PutFile(graph, std::string_view("old"));
    const rig::Window frame = StartOn(kFile + "|" + other);
    frame.ChooseCommand(ID_SAVE);
    const rig::Window saveAs = rig::WaitForWindow("Save As");
    saveAs.Click(IDCANCEL);
    saveAs.WaitUntilGone();
    EXPECT_EQ(rig::FileText(graph), "old");
}

TEST_F(GraphWindow, ADaysPulsesAreTotalledInTheLinesAmountUnits) {
    const rig::Window frame = StartOn("/s:00:00:00,01/02/2003 /e:00:00:00,02/02/2003 " + kFile);
    frame.ItemOfClass(WC_LISTVIEWA).SelectRow(0);
    frame.Post(WM_COMMAND, ID_SUMMARISE);
    const rig::Window dialog = rig::WaitForWindow("Summarise");
    EXPECT_EQ(dialog.Item(IDC_PERIOD_START).Text(), " 1 Feb 2003 00:00:00");
    // The shown range ends on a whole division of the time axis, after the end that was asked for.
    const rig::Window end = dialog.Item(IDC_PERIOD_END);
    const rig::Window earlier = dialog.Item(IDC_PERIOD_END_SPIN);
    const RECT arrows = earlier.ClientBounds();
    for (int click = 0; click < 100 && end.Text() != " 2 Feb 2003 00:00:00"; ++click) {
        earlier.ClickAt({arrows.right / 2, arrows.bottom * 3 / 4});
    }
    EXPECT_EQ(end.Text(), " 2 Feb 2003 00:00:00");
    dialog.Click(IDC_SUMMARISE);
    WAIT_UNTIL(dialog.Item(IDC_RESULT_TOTAL).Text() == "172800.00 l");
    dialog.Screenshot("graph-summarise");
}

TEST_F(GraphWindow, AFileBringsItsEarlierCopiesAndAThirdUnitHasNoAxis) {
    for (const char* copy : {R"(C:\DATA\0012_03_1.dat)", R"(C:\DATA\0012_03_2.dat)"}) {
        rig::PutFile(copy, rig::FileBytes(kFile));
    }
    for (const auto& [name, units] : {std::pair{"bar", "bar"}, {"temp", "degC"}}) {
        rig::PutFile(fmt::format(R"(C:\DATA\{}.dat)", name),
                     test::DataFileBuilder(Strategy::Word).Site(name).Units(units).Repeat(5, 10).Build());
    }
    ASSERT_TRUE(suite::Settings::Plus("QVCommon32").SetText("DefaultDir", R"(C:\DATA)"));
    const rig::Window frame = StartOn(kFile);
    const rig::Window list = frame.ItemOfClass(WC_LISTVIEWA);
    WAIT_UNTIL(list.Rows().size() == 3);
    list.SelectRow(0);
    frame.ChooseCommand(ID_DUPLICATE_LINE);
    WAIT_UNTIL(list.Rows().size() == 4);

    frame.Post(WM_COMMAND, ID_ADD_LINE);
    rig::ChooseDataFile("bar.dat");
    WAIT_UNTIL(list.Rows().size() == 5);
    frame.Post(WM_COMMAND, ID_ADD_LINE);
    rig::ChooseDataFile("temp.dat");
    rig::AnswerMessageBox("both axes are in use");
    EXPECT_EQ(list.Rows().size(), 5U);
}

TEST_F(GraphWindow, AGraphSavedBesideItsFileOpensWithIt) {
    const std::string graph = R"(C:\DATA\0012_03.QVG)";
    rig::Window frame = StartOn(kFile);
    frame.ChooseCommand(ID_ANNOTATE_VERTICAL);
    frame.ChooseCommand(ID_SAVE);
    WAIT_UNTIL(rig::FileText(graph).find("CVerticalAnnotation") != std::string::npos);
    frame.Close();
    rig::WaitForExit(*process_);

    // Only a graph that was opened from that file saves into it without asking.
    const Bytes saved = rig::FileBytes(graph);
    frame = StartOn(kFile);
    frame.Screenshot("graph-reopened");
    frame.ChooseCommand(ID_ADD_TIME_DIVISION);
    frame.ChooseCommand(ID_SAVE);
    WAIT_UNTIL(rig::FileBytes(graph) != saved);
    EXPECT_NE(rig::FileText(graph).find("CVerticalAnnotation"), std::string::npos);
}

// The library finds a file's labels by its long name, and a graph knows its file by it.
TEST_F(GraphWindow, AFileOpenedByItsShortNameIsKnownByItsLongOne) {
    const std::string file = R"(C:\DATA\Pumping station\0012_03.dat)";
    rig::PutFile(file, rig::FileBytes(kFile));
    std::string shortName(MAX_PATH, '\0');
    shortName.resize(GetShortPathNameA(file.c_str(), shortName.data(), MAX_PATH));
    ASSERT_THAT(shortName, testing::Not(testing::HasSubstr("Pumping station")));

    rig::Window frame = StartOn(file);
    frame.ChooseCommand(ID_SAVE);
    WAIT_UNTIL(rig::FileExists(R"(C:\DATA\Pumping station\0012_03.QVG)"));
    frame.Close();
    rig::WaitForExit(*process_);

    // Opened again through the short name, the graph beside the file is its own and shows the end of it unasked.
    frame = StartOn(shortName);
    frame.Settle();
    EXPECT_EQ(static_cast<HWND>(rig::WindowTitled("Graph")), nullptr) << rig::DescribeDesktop();
}

TEST_F(GraphWindow, PrintsOneLandscapePageWithTitleAndKey) {
    rig::InstallFilePrinter("Graph File");
    const rig::Window frame = StartOn(kFile);
    frame.Post(WM_COMMAND, ID_PRINT);
    rig::WaitForWindow("Print").Click(IDOK);
    const rig::Window toFile = rig::WaitForWindow("Print to File");
    toFile.ItemOfClass("Edit").Type(R"(C:\graph.ps)");
    toFile.Click(IDOK);
    WAIT_UNTIL(frame.IsEnabled() && rig::FileExists(R"(C:\graph.ps)"));

    const std::string printed = rig::PrintedText("graph.ps");
    EXPECT_THAT(printed, testing::HasSubstr("Hill"));
    EXPECT_THAT(printed, testing::HasSubstr("Site Name"));
    EXPECT_EQ(std::ranges::count(printed, '\f'), 1) << printed;
    EXPECT_THAT(rig::FileText(R"(C:\graph.ps)"), testing::HasSubstr("%%Orientation: Landscape"));
}

}  // namespace
}  // namespace qarv::graph
