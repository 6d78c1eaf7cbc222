// The real Values, started as the suite starts it, read through its exports.
#include "common/base/text.h"
#include "common/formats/spreadsheet.h"
#include "common/suite/command_message.h"
#include "common/suite/settings.h"
#include "tests/builders/data_file_builder.h"
#include "tests/rig/rig.h"
#include "values/res/ids.h"
#include "win/clipboard.h"

namespace qarv::values {
namespace {

using test::DataFileBuilder;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

const std::string kData = R"(C:\DATA\0017_03.DAT)";
const std::string kTitle = "Values - Mill Lane (Flow)";
constexpr int kFull = 32766;
constexpr std::uint32_t kThisChannel = 17u << 16 | 3;

// 15 minutes of l/s from 1 January 2000, range 10 and offset 1, with one gap at 10:15.
DataFileBuilder Flow(std::size_t samples = 48) {
    auto file = DataFileBuilder(Strategy::Frequency).Site("Mill Lane").Measurand("Flow").Units("l/s").Scale(10, 1);
    file.Repeat(kFull, 41).Missing();
    if (samples > 42) file.Repeat(kFull, samples - 42);
    return file;
}

class Values : public testing::Test {
protected:
    Values() {
        rig::PutFile(kData, Flow().Build());
        suite::Settings::Plus("QVCommon32").SetText("DefaultDir", R"(C:\DATA\)");
        suite::IniSettings::WinIni().SetText("qarv directories", "datfiles", R"(C:\DATA\)");
    }

    rig::Window StartValues(const std::string& arguments) {
        process_ = rig::Start("Values.exe", arguments);
        return rig::WaitForWindow(kTitle);
    }

    // The rows of an export to the clipboard, from the top row for so many of the unit.
    static std::vector<std::string> ExportedRows(const rig::Window& values, const std::string& number, int unit) {
        values.ChooseMenu({"File", "Export..."});
        const rig::Window dialog = rig::WaitForWindow("Values Export");
        dialog.Item(IDC_EXPORT_PERIOD).Type(number);
        dialog.Item(IDC_EXPORT_UNIT).Select(unit);
        dialog.Click(IDC_OK);
        dialog.WaitUntilGone();
        const auto bytes = win::ReadClipboard(nullptr, win::ClipboardFormat(kCsvClipboardFormat));
        if (!bytes) rig::Fail("Nothing was exported to the clipboard.");
        const std::string text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
        const auto lines = Split(text.c_str(), "\r\n");
        return {lines.begin() + 13, lines.end() - 1};
    }

    std::optional<win::Process> process_;
};

TEST_F(Values, ShowsTheFileFromTheGivenTimeAndExportsIt) {
    const rig::Window values = StartValues("/S:10:00:00,01/01/2000 " + kData);
    values.Screenshot("values-main");
    rig::PhotographMenus(values, "values");
    EXPECT_THAT(ExportedRows(values, "1", 1), ElementsAre("0.416667,  11.000  ", "0.427083, No Data   ",
                                                          "0.437500,  11.000  ", "0.447917,  11.000  "));

    values.ChooseMenu({"File", "Export..."});
    const rig::Window dialog = rig::WaitForWindow("Values Export");
    dialog.Screenshot("values-export");
    dialog.Click(IDC_TO_FILE);
    dialog.Item(IDC_DAYS_FROM_1900).SetChecked(true);
    dialog.Click(IDC_OK);
    rig::AnswerFileDialog("Export to CSV File", R"(C:\DATA\flow.csv)");
    dialog.WaitUntilGone();
    const auto lines = Split(rig::FileText(R"(C:\DATA\flow.csv)"), "\r\n");
    ASSERT_GT(lines.size(), 14U);
    EXPECT_EQ(lines[2], R"("Site name:","Mill Lane","Site ID:","0017","Channel No.:","03")");
    EXPECT_THAT(lines[13], StartsWith("36526.416667,  11.000  "));

    values.ChooseMenu({"Help", "About..."});
    const rig::Window about = rig::WaitForWindow("About QARV Lite Values");
    about.Screenshot("values-about");
    about.Click(IDOK);
    values.Close();
    EXPECT_EQ(rig::WaitForExit(*process_), 0U);
}

TEST_F(Values, OptionsSummariseInOtherUnits) {
    rig::PutFile(kData, Flow(2 * 96).Build());  // Two days, so that the guide's picture of it shows a table.
    rig::PutFile(rig::SuitePath("convert.usr"), "[l]\r\nm3=y*0.001+0\r\n");
    const rig::Window values = StartValues(kData);
    values.ChooseMenu({"File", "Options..."});
    const rig::Window options = rig::WaitForWindow("Options");
    const auto summaries = options.Item(IDC_SUMMARY).Entries();
    EXPECT_THAT(summaries, testing::Contains("30 mins"));
    EXPECT_THAT(summaries, testing::Not(testing::Contains("20 mins")));
    options.Item(IDC_SUMMARY).Select("1 hours");
    options.Item(IDC_UNITS).Select("m3/h");
    options.Item(IDC_SHOW_TOTAL).SetChecked(true);
    options.Item(IDC_START_HOUR).Type("10");
    options.Item(IDC_START_HOUR).Leave();
    options.Screenshot("values-options");
    options.Click(IDC_OK);
    options.WaitUntilGone();
    values.Screenshot("values-summary");
    EXPECT_THAT(ExportedRows(values, "2", 1),
                ElementsAre("0.416667,  39.600  , No Data   ", "0.458333,  39.600  ,  39.600  "));
}

TEST_F(Values, WithoutColumnsItNeitherExportsNorPrints) {
    const rig::Window values = StartValues(kData);
    values.ChooseMenu({"File", "Options..."});
    const rig::Window options = rig::WaitForWindow("Options");
    for (const int column : {IDC_SHOW_MAXIMUM, IDC_SHOW_MINIMUM, IDC_SHOW_MEAN, IDC_SHOW_DEVIATION, IDC_SHOW_TOTAL}) {
        options.Item(column).SetChecked(false);
    }
    options.Click(IDC_OK);
    options.WaitUntilGone();

    values.ChooseMenu({"File", "Export..."});
    const rig::Window exportWarning = rig::WaitForMessageBox("There must be columns set to export!");
    EXPECT_EQ(GetWindow(exportWarning, GW_OWNER), values.Handle());
    exportWarning.Click(IDOK);
    const rig::Window dialog = rig::WaitForWindow("Values Export");
    EXPECT_EQ(dialog.Item(IDC_EXPORT_PERIOD).Text(), "");
    EXPECT_THAT(dialog.Item(IDC_EXPORT_UNIT).Entries(), IsEmpty());
    dialog.Click(IDC_OK);
    rig::AnswerMessageBox("Period of export is not valid!");
    dialog.Item(IDC_EXPORT_PERIOD).Type("5");
    dialog.Click(IDC_OK);
    EXPECT_TRUE(dialog.IsEnabled());  // No message box is up.
    EXPECT_TRUE(dialog.Exists());
    dialog.Click(IDC_CANCEL);
    dialog.WaitUntilGone();

    values.ChooseMenu({"File", "Print..."});
    const rig::Window printWarning = rig::WaitForMessageBox("There must be columns set to print!");
    EXPECT_EQ(GetWindow(printWarning, GW_OWNER), values.Handle());
    printWarning.Click(IDOK);
    printWarning.WaitUntilGone();
    EXPECT_EQ(rig::WindowTitled("Print Options").Handle(), nullptr);
}

TEST_F(Values, ReloadsItsOwnChannelAndEndsOnShutdown) {
    const rig::Window values = StartValues("/S:11:45:00,01/01/2000 " + kData);
    const auto rowsOf = [&] { return ExportedRows(values, "30", 0); };
    EXPECT_THAT(rowsOf(), ElementsAre("0.489583,  11.000  ", "0.500000, No Data   "));

    rig::PutFile(kData, Flow(50).Build());
    suite::BroadcastCommand(Command::DataChanged, 17u << 16 | 4);
    values.Settle();
    EXPECT_THAT(rowsOf()[1], StartsWith("0.500000, No Data"));
    suite::BroadcastCommand(Command::DataChanged, kThisChannel);
    values.Settle();
    EXPECT_THAT(rowsOf(), ElementsAre("0.489583,  11.000  ", "0.500000,  11.000  "));

    suite::BroadcastCommand(Command::Shutdown);
    EXPECT_EQ(rig::WaitForExit(*process_), 0U);
}

TEST_F(Values, WithoutANameItAsksTheChooserAndStartsGraph) {
    rig::PutFile(kData, Flow(400).Build());  // Given no time, Graph would show another day.
    process_ = rig::Start("Values.exe");
    rig::ChooseDataFile("0017_03.DAT");
    const rig::Window values = rig::WaitForWindow(kTitle);
    for (int row = 0; row < 100; ++row) values.Press(VK_DOWN);
    EXPECT_THAT(ExportedRows(values, "15", 0), ElementsAre("0.041667,  11.000  "));
    values.ChooseMenu({"File", "Graph..."});
    WAIT_UNTIL(rig::IsRunning("Graph.exe"));
    const rig::Window graph = rig::WaitForWindow("*Graph*");

    // Graph's own Set Range dialog shows where its view begins, rounded to its divisions: at 2 January 2000.
    graph.ChooseMenu({"Options", "Set Range..."});
    const rig::Window range = rig::WaitForWindow("Set Range");
    constexpr int kYear = 101, kMonth = 103, kDay = 105, kHour = 1000, kMinute = 109;  // Graph's item ids
    EXPECT_THAT((std::vector{range.Item(kDay).Text(), range.Item(kMonth).Text(), range.Item(kYear).Text(),
                             range.Item(kHour).Text(), range.Item(kMinute).Text()}),
                ElementsAre("2", "1", "2000", "0", "0"));
    range.Click(IDCANCEL);
    range.WaitUntilGone();
    graph.Close();
    values.Close();
    EXPECT_EQ(rig::WaitForExit(*process_), 0U);
}

TEST_F(Values, WithoutAPrinterThePrintDialogStaysEmpty) {
    const rig::Window values = StartValues(kData);
    values.ChooseMenu({"File", "Print..."});
    rig::AnswerMessageBox("No Printers selected");
    const rig::Window options = rig::WaitForWindow("Print Options");
    EXPECT_THAT(options.Item(IDC_PRINTERS).Entries(), IsEmpty());
    EXPECT_EQ(options.Item(IDC_PRINT_PERIOD).Text(), "");
    EXPECT_THAT(options.Item(IDC_PRINT_UNIT).Entries(), IsEmpty());
    options.Click(IDC_CANCEL);
    options.WaitUntilGone();
    values.Close();
    EXPECT_EQ(rig::WaitForExit(*process_), 0U);
}

TEST_F(Values, PrintsEveryRowOnceOnNumberedPages) {
    rig::InstallFilePrinter("Values File");
    rig::PutFile(kData, Flow(200).Build());
    const rig::Window values = StartValues(kData);
    values.ChooseMenu({"File", "Print..."});
    const rig::Window options = rig::WaitForWindow("Print Options");
    EXPECT_THAT(options.Item(IDC_PRINTERS).Entries(), testing::Contains("Values File on FILE:"));
    EXPECT_EQ(options.Item(IDC_PRINT_PERIOD).Text(), "5");
    options.Item(IDC_SUBTITLE).Type("Weekly check");
    options.Item(IDC_PRINT_PERIOD).Type("25");
    options.Screenshot("values-print-options");
    options.Click(IDC_PRINT);
    const rig::Window toFile = rig::WaitForWindow("Print to File");
    toFile.ItemOfClass("Edit").Type(R"(C:\values.ps)");
    toFile.Click(IDOK);
    const rig::Window cancelBox = rig::WaitForWindow("Printing Values");
    EXPECT_FALSE(cancelBox.IsSystemCommandEnabled(SC_CLOSE));
    const std::string question = rig::AnswerMessageBox("Print from", IDYES);
    EXPECT_THAT(question, HasSubstr(" 1 Jan 00 00:00:00\nto  2 Jan 00 01:00:00"));
    WAIT_UNTIL(values.IsEnabled() && rig::FileExists(R"(C:\values.ps)"));

    const std::string printed = rig::PrintedText("values.ps");
    const auto count = [&](const std::string& part) {
        std::size_t found = 0;
        for (auto at = printed.find(part); at != std::string::npos; at = printed.find(part, at + 1)) ++found;
        return found;
    };
    const std::size_t pages = count("Page ");
    ASSERT_GE(pages, 1U) << printed;
    for (std::size_t page = 1; page <= pages; ++page) {
        EXPECT_EQ(count(fmt::format("Page {} of {}", page, pages)), 1U) << printed;
    }
    EXPECT_EQ(count("Weekly check"), pages);
    for (int row = 0; row < 100; ++row) {
        const DateTime time = TimeFrom(DateTime{2000, 1, 1}, Seconds{row * 900});
        const std::string text = fmt::format("{:2} Jan 00 {:02}:{:02}:00", time.day, time.hour, time.minute);
        EXPECT_EQ(count(text), 1U) << text;
    }
    EXPECT_EQ(count(" 2 Jan 00 01:00:00"), 0U);
}

TEST_F(Values, RefusesOptionsItDoesNotKnowAndIntervalsBelowASecond) {
    process_ = rig::Start("Values.exe", "/X " + kData);
    EXPECT_THAT(rig::AnswerMessageBox("Invalid Parameter"), HasSubstr("\"X\""));
    EXPECT_EQ(rig::WaitForExit(*process_), 0U);

    rig::PutFile(R"(C:\DATA\0017_05.DAT)", Flow().Interval(Tenths{5}).Build());
    process_ = rig::Start("Values.exe", R"(C:\DATA\0017_05.DAT)");
    rig::AnswerMessageBox("less than 1 second");
    EXPECT_EQ(rig::WaitForExit(*process_), 0U);
}

// No program of the session shows web pages, so the box says where the guide lies; once its page is gone, it says that.
TEST_F(Values, HelpThatCannotBeOpenedSaysWhyAndWhereTheGuideIs) {
    const std::string folder = rig::SuitePath("help");
    const rig::Window values = StartValues(kData);
    values.ChooseMenu({"Help", "Contents"});
    rig::WaitForMessageBox("The help could not be opened.").Screenshot("values-help-not-opened");
    EXPECT_EQ(rig::AnswerMessageBox("The help could not be opened."),
              "The help could not be opened.\n\nNo web browser on this PC would show its page, values.html. The user "
              "guide's pages are in this folder, where any web browser opens them:\n\n" +
                  folder);

    const std::string page = folder + R"(\values.html)";
    ASSERT_TRUE(DeleteFileA(page.c_str())) << page;
    values.ChooseMenu({"Help", "Contents"});
    EXPECT_EQ(rig::AnswerMessageBox("The help could not be opened."),
              "The help could not be opened.\n\nIts page, values.html, is missing from the suite's help folder: unpack "
              "the suite again to have it back. The user guide's other pages are in this folder:\n\n" +
                  folder);
}

}  // namespace
}  // namespace qarv::values
