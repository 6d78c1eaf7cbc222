#include <windows.h>

#include <richedit.h>

#include "common/base/text.h"
#include "common/formats/spreadsheet.h"
#include "common/suite/res/about_ids.h"
#include "common/suite/settings.h"
#include "sumeditor/res/ids.h"
#include "tests/builders/data_file_builder.h"
#include "tests/rig/remote_memory.h"
#include "tests/rig/rig.h"
#include "win/clipboard.h"
#include "win/handles.h"

namespace qarv::sumeditor {
namespace {

const std::string kA = R"(C:\DATA\A.DAT)";
const std::string kB = R"(C:\DATA\B.DAT)";
const std::string kC = R"(C:\DATA\C.DAT)";
const std::string kSum = R"(C:\DATA\net.sum)";

// Values' export dialog.
constexpr int kExportPeriod = 115;
constexpr int kExportOk = 6;

class SumEditor : public testing::Test {
protected:
    SumEditor() {
        for (const auto& [path, value] : {std::pair{kA, 10}, {kB, 4}, {kC, 2}}) {
            rig::PutFile(path, test::DataFileBuilder(Strategy::Count)
                                   .Site("Hill")
                                   .Measurand("Flow")
                                   .Units("l/s")
                                   .Repeat(value, 9)
                                   .Build());
        }
        suite::Settings::Lite("Local").SetText("DataDirectory", R"(C:\DATA)");
        process_ = rig::Start("QARVLiteSumFileEditor.exe");
        editor_ = rig::WaitForWindow("QARV Lite Sum File Editor [No file loaded]");
        question_ = rig::WaitForWindow("QARV Lite Sum File Editor");
    }

    void StartByOpening(const std::string& path, const std::string& shown) const {
        question_.Click("Open Existing");
        rig::AnswerFileDialog("Open SUM File", path);
        WaitToShow(shown);
    }

    void WaitToShow(const std::string& shown) const { WAIT_UNTIL(Trim(View().Text()) == shown); }
    [[nodiscard]] rig::Window View() const { return editor_.Item(IDC_EXPRESSION); }

    void ClickOn(int position) const {
        const rig::RemoteMemory memory(View());
        View().Send(EM_POSFROMCHAR, memory.Put(POINTL{}), position);
        View().ClickAt({memory.Get<POINTL>().x + 2, 8});
    }

    // Presses the button on one character and lets it go on another.
    void Drag(int from, int to) const {
        const rig::RemoteMemory memory(View());
        const auto xOf = [&](int position) {
            View().Send(EM_POSFROMCHAR, memory.Put(POINTL{}), position);
            return memory.Get<POINTL>().x + 2;
        };
        const int start = xOf(from);
        const int end = xOf(to);
        View().Post(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(start, 8));
        View().Post(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(end, 8));
        View().Post(WM_LBUTTONUP, 0, MAKELPARAM(end, 8));
        View().Settle();
    }

    [[nodiscard]] std::string Selected() const {
        const rig::RemoteMemory memory(View());
        View().Send(EM_EXGETSEL, 0, memory.Put(CHARRANGE{}));
        const auto [start, end] = memory.Get<CHARRANGE>();
        return std::string(Trim(View().Text()).substr(start, end - start));
    }

    // The tooltips are numbered from 1, in the order of the letters.
    [[nodiscard]] std::string Tooltip(UINT_PTR number = 1) const {
        const rig::RemoteMemory memory(View());
        const TTTOOLINFOA tool{.cbSize = sizeof tool, .hwnd = View(), .uId = number, .lpszText = memory.TextAddress()};
        for (const win::WindowRef window : win::TopLevelWindows()) {
            if (window.ClassName() != TOOLTIPS_CLASSA || GetWindow(window, GW_OWNER) != editor_) continue;
            window.Send(TTM_GETTEXTA, rig::RemoteMemory::kTextSize, memory.Put(tool));
        }
        return memory.Text();
    }

    [[nodiscard]] std::string EnabledButtons() const {
        std::string enabled;
        for (const auto& [id, letter] : {std::pair{ID_EDIT_ITEM, 'E'}, {ID_INSERT_ITEM, 'I'}, {ID_REMOVE_ITEM, 'R'}}) {
            if (editor_.Item(id).IsEnabled()) enabled += letter;
        }
        return enabled;
    }

    static void WaitForSum(const std::string& line) { WAIT_UNTIL(rig::FileText(kSum) == line); }

    std::optional<win::Process> process_;
    rig::Window editor_;
    rig::Window question_;
};

TEST_F(SumEditor, ANewSumIsBuiltAndSaved) {
    question_.Screenshot("sum-question");
    question_.Click("New File");
    rig::AnswerMessageBox("\"base element\".");
    rig::ChooseDataFile("A.DAT");
    WaitToShow("a");
    WAIT_UNTIL(editor_.Text() == "QARV Lite Sum File Editor [Untitled]");
    EXPECT_EQ(Tooltip(), kA + ", Hill, Flow");
    EXPECT_EQ(EnabledButtons(), "");
    EXPECT_FALSE(editor_.IsMenuEnabled({"File", "Save"}));

    ClickOn(0);
    editor_.Click("Insert Item");
    const rig::Window insert = rig::WaitForWindow("Insert Item");
    insert.Click(IDOK);
    rig::AnswerMessageBox("File is not valid.");
    insert.Click("minus (-)");
    insert.Item("...").ClickWithoutWaiting();
    EXPECT_EQ(GetWindow(rig::WaitForWindow("Select Data File"), GW_OWNER), editor_.Handle());
    rig::ChooseDataFile("B.DAT");
    WAIT_UNTIL(insert.Item(IDC_PATH).Text() == kB);
    WAIT_UNTIL(GetForegroundWindow() == insert.Handle());
    insert.Screenshot("sum-insert");
    insert.Click(IDOK);
    WaitToShow("(a-b)");
    WAIT_UNTIL(editor_.Item(IDC_RANGE).Text() == "65532");

    editor_.ChooseMenu({"File", "Save As..."});
    rig::AnswerFileDialog("Save SUM File", R"(C:\DATA\net)");
    WaitForSum(fmt::format(R"(Hill,Flow,l/s,="{}"-"{}")", kA, kB));

    editor_.Item(IDC_RANGE_GIVEN).SetChecked(true);
    editor_.Item(IDC_RANGE).Type("lots");
    editor_.ChooseMenu({"File", "Save"});
    rig::AnswerMessageBox("Enter a number.");
    EXPECT_EQ(rig::FileText(kSum), fmt::format(R"(Hill,Flow,l/s,="{}"-"{}")", kA, kB));
    editor_.Item(IDC_RANGE).Type("100");
    editor_.Item(IDC_SITE).Type("Hill, north");
    editor_.ChooseMenu({"File", "Save"});
    rig::AnswerMessageBox("cannot contain a comma");
    editor_.Item(IDC_SITE).Type("North");
    editor_.ChooseMenu({"File", "Save"});
    WaitForSum(fmt::format(R"(North,Flow,l/s,100.000000="{}"-"{}")", kA, kB));
}

// Far deeper than any sum that a user builds: refused with the sum's own message, and the editor goes on.
TEST_F(SumEditor, ASumNestedTooDeeplyIsRefused) {
    const std::string deep = R"(C:\DATA\deep.sum)";
    rig::PutFile(deep, "Hill,Flow=" + std::string(20000, '(') + "\"A.DAT\"" + std::string(20000, ')'));
    question_.Click("Open Existing");
    rig::AnswerFileDialog("Open SUM File", deep);
    rig::WaitForMessageBox("Error in sum file definition!").Screenshot("sum-too-deep");
    rig::AnswerMessageBox("Error in sum file definition!");
    EXPECT_TRUE(rig::IsRunning(*process_));
    EXPECT_EQ(editor_.Text(), "QARV Lite Sum File Editor [No file loaded]");
}

TEST_F(SumEditor, OperatorsAndConstantsAreEdited) {
    rig::PutFile(kSum, fmt::format(R"(Net,Flow,l/s,=-"{}"+"{}"*<2>)", kA, kB));
    StartByOpening(kSum, "((-a+b)*c)");

    ClickOn(4);
    EXPECT_EQ(EnabledButtons(), "E");
    editor_.Click("Edit Item");
    const rig::Window operation = rig::WaitForWindow("Edit Operation");
    operation.Click("minus (-)");
    operation.Screenshot("sum-operation");
    operation.Click(IDOK);
    WaitToShow("((-a-b)*c)");

    ClickOn(8);
    EXPECT_EQ(EnabledButtons(), "ER");
    editor_.Screenshot("sum-editor");
    rig::PhotographMenus(editor_, "sum");
    editor_.Click("Edit Item");
    const rig::Window item = rig::WaitForWindow("Edit Item");
    item.Item(IDC_CONSTANT).Type("abc");
    item.Click(IDOK);
    rig::AnswerMessageBox("Constant must be a number.");
    item.Item(IDC_CONSTANT).Type("0.0000116");
    item.Screenshot("sum-item");
    item.Click(IDOK);

    editor_.Close();
    rig::AnswerMessageBox("Save sum file before exiting?", IDYES);
    rig::WaitForExit(*process_);
    WaitForSum(fmt::format(R"(Net,Flow,l/s,=-"{}"-"{}"*<0.0000116>)", kA, kB));
}

// A drag to the right ends before the character under the mouse, and the selection grows to the part that holds both.
TEST_F(SumEditor, ADragSelectsThePartBetweenItsEnds) {
    rig::PutFile(kSum, fmt::format(R"(Net,Flow,l/s,="{}"+"{}"*<2>)", kA, kB));
    StartByOpening(kSum, "((a+b)*c)");
    Drag(2, 6);  // From "a" to "*".
    EXPECT_EQ(Selected(), "(a+b)");
}

TEST_F(SumEditor, TheTooltipsTellWhatEachLetterStandsFor) {
    rig::PutFile(kSum, fmt::format(R"(Net,Flow,l/s,="{}"+"{}"*<2.500000>)", kA, kB));
    StartByOpening(kSum, "((a+b)*c)");
    EXPECT_EQ(Tooltip(2), kB + ", Hill, Flow");
    EXPECT_EQ(Tooltip(3), "2.500000");

    // The tooltips are made again at each change, and a file that has gone since is unknown.
    ASSERT_TRUE(DeleteFileA(kB.c_str()));
    ClickOn(3);
    editor_.Click("Edit Item");
    const rig::Window operation = rig::WaitForWindow("Edit Operation");
    operation.Click("minus (-)");
    operation.Click(IDOK);
    WaitToShow("((a-b)*c)");
    EXPECT_EQ(Tooltip(1), kA + ", Hill, Flow");
    EXPECT_EQ(Tooltip(2), kB + ", Unknown file");
}

// The viewers start from the suite's folder, which has blanks in it, and get the sum whole.
TEST_F(SumEditor, TheViewersShowTheSum) {
    rig::PutFile(kSum, fmt::format(R"(Hill,Flow,l/s,="{}"-"{}")", kA, kB));
    StartByOpening(kSum, "(a-b)");

    editor_.ChooseMenu({"View", "Values"});
    WAIT_UNTIL(rig::IsRunning("Values.exe"));
    const rig::Window values = rig::WaitForWindow("Values - Hill (Flow)");
    values.ChooseMenu({"File", "Export..."});
    const rig::Window exporting = rig::WaitForWindow("Values Export");
    exporting.Item(kExportPeriod).Type("1");
    exporting.Click(kExportOk);
    exporting.WaitUntilGone();
    const auto bytes = win::ReadClipboard(nullptr, win::ClipboardFormat(kCsvClipboardFormat));
    ASSERT_TRUE(bytes);
    const auto lines = Split(std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size()), "\r\n");
    ASSERT_GT(lines.size(), 13U);
    EXPECT_THAT(lines[13], testing::EndsWith(" 6.000  ")) << lines[13];
    values.Close();

    editor_.ChooseMenu({"View", "Graph"});
    const rig::Window graph = rig::WaitForWindow("Graph - Hill");
    const rig::Window list = graph.ItemOfClass(WC_LISTVIEWA);
    WAIT_UNTIL(list.Rows().size() == 1);
    EXPECT_THAT(list.Rows()[0], testing::Contains("Hill")) << Join(list.Rows()[0], "|");
    graph.Close();

    editor_.ChooseCommand(IDCANCEL);  // The Escape key leaves without asking.
    EXPECT_EQ(rig::WaitForExit(*process_), 0U);
}

TEST_F(SumEditor, AnInsertionBindsToTheSelectedOperandAndTheLastOneStays) {
    rig::PutFile(kSum, fmt::format(R"(Net,Flow,l/s,="{}"*"{}")", kA, kB));
    StartByOpening(kSum, "(a*b)");
    ClickOn(3);
    editor_.Click("Insert Item");
    const rig::Window insert = rig::WaitForWindow("Insert Item");
    insert.Item(IDC_PATH).Type(kC);
    insert.Click(IDOK);
    WaitToShow("(a*(b+c))");

    const std::string before = rig::FileText(kSum);
    {
        const win::OwnedHandle locked = win::OwnFile(
            CreateFileA(kSum.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        editor_.ChooseMenu({"File", "Save"});
        EXPECT_EQ(rig::AnswerMessageBox("Error Creating File :"), "Error Creating File :\n" + kSum);
    }
    EXPECT_EQ(rig::FileText(kSum), before);
    editor_.ChooseMenu({"File", "Save"});
    WaitForSum(fmt::format(R"(Net,Flow,l/s,="{}"*("{}"+"{}"))", kA, kB, kC));

    editor_.ChooseMenu({"File", "New"});
    rig::AnswerMessageBox("\"base element\".");
    rig::ChooseDataFile("C.DAT");
    WaitToShow("a");
    ClickOn(0);
    editor_.Click("Remove Item");
    editor_.Settle();
    WaitToShow("a");
}

TEST_F(SumEditor, ARecordingIsNeverSavedOverAndUnsavedWorkIsNotLost) {
    const Bytes recording = rig::FileBytes(kA);
    StartByOpening(kA, "a");

    editor_.ChooseCommand(IDOK);  // The Enter key.
    rig::AnswerMessageBox("Save sum file before exiting?", IDYES);
    rig::WaitForWindow("Save SUM File").Click(IDCANCEL);
    EXPECT_EQ(rig::FileBytes(kA), recording);

    editor_.ChooseMenu({"Help", "About..."});
    const rig::Window about = rig::WaitForWindow("About QARV Lite Sum File Editor");
    EXPECT_EQ(about.Item(IDC_ABOUT_PROGRAM_VERSION).Text(), "1.5");
    about.Screenshot("sum-about");
    suite::BroadcastCommand(Command::Shutdown);
    EXPECT_EQ(rig::WaitForExit(*process_), 0U);
}

}  // namespace
}  // namespace qarv::sumeditor
