// Tunebench over image files and over a logger that Wirehand reads and writes: its panels, what they store, and the
// job that the exit dialog sends.
#include "common/base/text.h"
#include "common/suite/command_message.h"
#include "panels/kivods00/ids.h"
#include "panels/kivods02/ids.h"
#include "panels/kivods11/ids.h"
#include "panels/kivods19/ids.h"
#include "panels/kivods21/ids.h"
#include "panels/kivods41/ids.h"
#include "panels/kivods42/ids.h"
#include "panels/kivods43/ids.h"
#include "panels/kivogx00/ids.h"
#include "panels/kivogx02/ids.h"
#include "panels/kivogx04/ids.h"
#include "panels/kivogx05/ids.h"
#include "tests/builders/hex.h"
#include "tests/builders/image_builder.h"
#include "tests/rig/rig.h"

namespace qarv::config {
namespace {

using test::Hex;
using test::ImageBuilder;

constexpr char kFrameTitle[] = "Logger Settings Editor : Local";
constexpr int kPasteList = 101;
constexpr int kPasteDescription = 200;

// A packet logger in standby with ID 1234 and one data table of range 20.
ImageBuilder PacketImage() {
    return ImageBuilder()
        .Site("Reservoir")
        .Table(0, 0, 100)
        .Set(0, 0, Hex("04 D2"))
        .Table(1, 2, 80)
        .Set(1, 0, Hex("00 96 20 00 05 18"))
        .Table(5, 33, 40);
}

std::string ImagePath(std::string_view name) {
    return rig::SuitePath("images\\") + std::string(name);
}

// Restores a panel from its icon to the top left of the frame, so that a picture of it shows all of it. A panel that
// was made as an icon is restored to its own size, in which every item fits.
void ShowWhole(const rig::Window& panel) {
    panel.Post(WM_SYSCOMMAND, SC_RESTORE);
    panel.Settle();
    SetWindowPos(panel.Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE);
    panel.Settle();
    RECT client{};
    GetClientRect(panel.Handle(), &client);
    MapWindowPoints(panel.Handle(), nullptr, reinterpret_cast<POINT*>(&client), 2);
    for (const rig::Window& item : panel.Descendants()) {
        RECT bounds{};
        GetWindowRect(item.Handle(), &bounds);
        EXPECT_TRUE(bounds.right <= client.right && bounds.bottom <= client.bottom)
            << panel.Text() << ": " << item.Text() << " is cut off";
    }
}

// An edit draws its own border (it takes WS_BORDER off its style), a list to choose from has one, and so has a
// boxed figure.
bool HasBox(const rig::Window& item) {
    if (!item.IsVisible()) return false;
    const std::string kind = item.ClassName();
    return EqualNoCase(kind, "Edit") || EqualNoCase(kind, "ComboBox") || (item.Style() & WS_BORDER) != 0;
}

// No box of a field touches another, in the panel's font at the screen's DPI.
void ExpectNoBoxesTouch(const rig::Window& panel) {
    std::vector<std::pair<rig::Window, RECT>> boxes;
    for (const rig::Window& item : panel.Descendants()) {
        RECT bounds{};
        GetWindowRect(item.Handle(), &bounds);
        if (HasBox(item)) boxes.emplace_back(item, bounds);
    }
    for (std::size_t first = 0; first < boxes.size(); ++first) {
        for (std::size_t second = first + 1; second < boxes.size(); ++second) {
            RECT grown = boxes[first].second;
            InflateRect(&grown, 1, 1);
            RECT common{};
            EXPECT_FALSE(IntersectRect(&common, &grown, &boxes[second].second))
                << panel.Text() << ": the boxes of " << boxes[first].first.Id() << " \"" << boxes[first].first.Text()
                << "\" and " << boxes[second].first.Id() << " \"" << boxes[second].first.Text() << "\" touch";
        }
    }
}

TEST(EditorOnAFile, ShowsThePanelsOfTheImageAndWritesNothingWithoutChanges) {
    const Bytes bytes = PacketImage().Build();
    rig::PutFile(ImagePath("site.lgr"), bytes);
    const win::Process editor = rig::Start("Tunebench.exe", "\"" + ImagePath("site.lgr") + "\"");
    const rig::Window frame = rig::WaitForWindow(kFrameTitle);
    const rig::Window table = frame.ItemOfClass("KIVODS02.DLL");
    EXPECT_EQ(table.Text(), "Analog Input 1");
    EXPECT_EQ(table.Item(IDC_RANGE).Text(), "20.000");
    // The panel keeps itself in a window word of its own, and leaves the window's user data to others.
    EXPECT_EQ(GetClassLongPtrA(table.Handle(), GCL_CBWNDEXTRA), static_cast<ULONG_PTR>(sizeof(LONG_PTR)));
    EXPECT_EQ(GetWindowLongPtrA(table.Handle(), GWLP_USERDATA), 0);
    frame.Screenshot("tunebench-frame");
    rig::PhotographMenus(frame, "tunebench");
    table.Screenshot("tunebench-data-table");
    frame.ChooseMenu({"File", "Exit"});
    const rig::Window exit = rig::WaitForWindow("Exit Logger Settings Editor");
    EXPECT_FALSE(exit.Item("Write changes to logger").IsChecked());
    exit.Screenshot("tunebench-exit");
    exit.Click("OK");
    EXPECT_EQ(rig::WaitForExit(editor), 0U);
    EXPECT_EQ(rig::FileBytes(ImagePath("site.lgr")), bytes);
}

constexpr std::uint16_t kLoggerId = 1234;

std::string WorkingFile() {
    return rig::SuitePath("0000.TMP");
}

Bytes Slice(const Bytes& bytes, std::size_t offset, std::size_t count) {
    return {bytes.begin() + static_cast<std::ptrdiff_t>(offset),
            bytes.begin() + static_cast<std::ptrdiff_t>(offset + count)};
}

// The test plays the comms handler: it takes the editor's job requests, reads and writes the working file as the
// handler would, and answers.
class EditorWithHandler : public testing::Test {
protected:
    // The job's code and the logger that it is for; the image that the editor left for it is in `sent`.
    struct Job {
        std::uint16_t requester = 0;
        std::uint16_t logger = 0;
        Bytes sent;
    };

    Job TakeJob(std::uint16_t code) {
        const auto request = CommsRequestParam::Unpack(listener_.WaitFor(static_cast<Command>(code)));
        return {request.requester, request.logger, rig::FileBytes(WorkingFile())};
    }

    static void Answer(const Job& job, Command answer, std::uint16_t logger = kLoggerId) {
        suite::PostCommand(suite::FindRequester(job.requester), answer, logger);
    }

    // Tunebench reads the logger's tables through the handler and shows its panels.
    rig::Window StartEditor(const Bytes& loggerImage) {
        editor_ = rig::Start("Tunebench.exe");
        const Job read = TakeJob(0xA081);
        EXPECT_EQ(read.logger, 0) << "whatever logger is there";
        EXPECT_EQ(read.sent, Bytes(62)) << "the empty image";
        EXPECT_EQ(listener_.Count(Command::WindowOpened), 0U) << "announced only with its panels";
        rig::PutFile(WorkingFile(), loggerImage);
        // The handler may ask whether the editor still waits once the job has begun: it answers that it does.
        const win::WindowRef requester = suite::FindRequester(read.requester);
        for (const Command begun : {Command::JobContacting, Command::JobTalking})
            EXPECT_EQ(requester.Send(suite::CommandMessage(), static_cast<WPARAM>(begun)), 1);
        Answer(read, Command::JobTalking);
        Answer(read, Command::JobDone);
        const rig::Window frame = rig::WaitForWindow(kFrameTitle);
        std::ignore = listener_.WaitFor(Command::WindowOpened);
        std::ignore = listener_.WaitFor(Command::WindowOpened);
        return frame;
    }

    rig::Listener listener_;
    std::optional<win::Process> editor_;
};

TEST_F(EditorWithHandler, EditsGoToTheLoggerOnExit) {
    Bytes image = PacketImage().Set(1, 15, Hex("05")).Build();  // Analog High and Normal After High reported.
    image[0] = 0;  // The handler marks the image with the family of the logger that it read.
    const rig::Window frame = StartEditor(image);
    EXPECT_FALSE(rig::FileExists(WorkingFile())) << "consumed by loading";
    const rig::Window table = frame.ItemOfClass("KIVODS02.DLL");
    EXPECT_EQ(table.Item(IDC_RANGE).Text(), "20.000");
    table.Item(IDC_RANGE).Type("10");
    table.Item(IDC_RANGE).Leave();
    WAIT_UNTIL(table.Item(IDC_RANGE).Text() == "10.000");
    table.Item(IDC_MINUTES).Type("200");
    table.Item(IDC_MINUTES).Leave();
    WAIT_UNTIL(table.Item(IDC_MINUTES).Text() == "109");
    EXPECT_EQ(table.Item(IDC_SECONDS).Text(), "0");
    // A reported status is cleared by a tick; one that the logger did not report cannot be set.
    const rig::Window reported = table.Item(IDC_STATUS_FIRST);
    const rig::Window unreported = table.Item(IDC_STATUS_FIRST + 1);
    EXPECT_EQ(reported.Text(), "set");
    EXPECT_FALSE(reported.IsChecked());
    reported.Click();
    WAIT_UNTIL(reported.IsChecked());
    EXPECT_EQ(reported.Text(), "set") << "what the logger reported";
    EXPECT_EQ(unreported.Text(), "clear");
    unreported.Click();
    table.Settle();
    EXPECT_FALSE(unreported.IsChecked());
    ShowWhole(table);
    ExpectNoBoxesTouch(table);
    table.Screenshot("tunebench-data-table-edited");

    const rig::Window master = frame.ItemOfClass("KIVODS00.DLL");
    master.Item(IDC_DIAL_NUMBER_FIRST).Type("0t12p3x4");
    master.Item(IDC_DIAL_NUMBER_FIRST).Leave();
    WAIT_UNTIL(master.Item(IDC_DIAL_NUMBER_FIRST).Text() == "0T12P34");
    master.Screenshot("tunebench-master-table");
    frame.ItemOfClass("KIVODS21.DLL").Item(IDC_SCRATCH_TEXT).Type("pump 1");

    frame.ChooseMenu({"File", "Exit"});
    const rig::Window exit = rig::WaitForWindow("Exit Logger Settings Editor");
    EXPECT_TRUE(exit.Item("Write changes to logger").IsChecked());
    exit.Click("OK");
    const Job write = TakeJob(0xA011);
    EXPECT_EQ(write.logger, kLoggerId);
    const auto sent = ReadLoggerImage(write.sent);
    ASSERT_TRUE(sent);
    const LoggerTable* data = sent->FindTableRecord(1);
    EXPECT_EQ(Slice(data->data, 0, 5), Hex("FF 78 20 00 04"));
    EXPECT_EQ(data->data[15], 0x04) << "Analog High cleared";
    EXPECT_EQ(data->flags & 0x09, 0x09) << "modified, and fresh from the logger";
    const LoggerTable* masterTable = sent->FindTableRecord(0);
    EXPECT_EQ(Slice(masterTable->data, 19, 12), ToBytes(std::string_view("0T12P34\0\0\0\0\0", 12)));
    EXPECT_EQ(Slice(sent->FindTableRecord(5)->data, 0, 7), ToBytes(std::string_view("pump 1\0", 7)));
    Answer(write, Command::JobDone);
    EXPECT_EQ(rig::WaitForExit(*editor_), 0U);
    EXPECT_FALSE(rig::FileExists(WorkingFile()));
}

TEST_F(EditorWithHandler, StartingTheLoggerSendsItsJobAndReadsTheLoggerAgain) {
    const rig::Window frame = StartEditor(PacketImage().Build());
    frame.ChooseMenu({"File", "Start/Stop Logger..."});
    const rig::Window dialog = rig::WaitForWindow("Start/Stop Logger");
    dialog.Click("Start Logging");
    EXPECT_TRUE(dialog.Item("Stop logging and clear store").IsChecked());
    EXPECT_FALSE(dialog.Item("Stop logging and clear store").IsEnabled());
    EXPECT_TRUE(dialog.Item("Download Data").IsChecked());
    EXPECT_TRUE(dialog.Item("Set logger to computer clock").IsChecked());
    EXPECT_FALSE(dialog.Item("Write changes to logger").IsChecked());
    dialog.Screenshot("tunebench-start-stop");
    dialog.Click("OK");
    const Job start = TakeJob(0xA06D);
    EXPECT_EQ(start.logger, kLoggerId);
    Answer(start, Command::JobDone);

    const Job read = TakeJob(0xA081);
    EXPECT_EQ(read.logger, kLoggerId);
    rig::PutFile(WorkingFile(), PacketImage().Set(0, 18, {1}).Build());
    Answer(read, Command::JobDone);
    // The panels are made anew after the read.
    WAIT_UNTIL(frame.FindItemOfClass("KIVODS02.DLL").FindItem(IDC_RANGE).ClassName() == "Static");
    const rig::Window table = frame.ItemOfClass("KIVODS02.DLL");
    EXPECT_EQ(table.Item(IDC_RANGE).Text(), "20.000");
    EXPECT_EQ(table.Item(IDC_SECONDS).ClassName(), "Static");
    EXPECT_EQ(table.Item(IDC_UNIT).ClassName(), "Static");
    table.Screenshot("tunebench-data-table-running");
    suite::BroadcastCommand(Command::Shutdown);
    EXPECT_EQ(rig::WaitForExit(*editor_), 0U);
}

TEST_F(EditorWithHandler, VisitingEveryFieldChangesNoByte) {
    // Levels whose shown values would not come back to the same byte if they were stored again. The name is there,
    // since opening the panel fills an empty one.
    const Bytes image =
        PacketImage().Set(1, 2, Hex("20 00 04")).Set(1, 8, {100, 201}).Set(1, 65, ToBytes("Inflow")).Build();
    const rig::Window frame = StartEditor(image);
    for (const char* panel : {"KIVODS00.DLL", "KIVODS02.DLL", "KIVODS21.DLL"}) {
        for (const rig::Window& control : frame.ItemOfClass(panel).Descendants())
            if (control.ClassName() == "Edit") control.Leave();
    }
    EXPECT_EQ(frame.ItemOfClass("KIVODS02.DLL").Item(IDC_LOW_LEVEL).Text(), "3.9370");
    frame.ChooseMenu({"File", "Exit"});
    const rig::Window exit = rig::WaitForWindow("Exit Logger Settings Editor");
    EXPECT_FALSE(exit.Item("Write changes to logger").IsChecked());
    exit.Click("Download Data");
    exit.Click("OK");
    const Job download = TakeJob(0xA041);
    ASSERT_EQ(download.sent.size(), image.size() + 20) << "the image with the 20 bytes that it holds to spare";
    EXPECT_EQ(Slice(download.sent, image.size(), 20), Bytes(20));
    auto sent = ReadLoggerImage(download.sent);
    ASSERT_TRUE(sent);
    for (LoggerTable& table : sent->tables) table.flags &= ~0x08;
    EXPECT_EQ(EncodeLoggerImage(*sent), image);
    Answer(download, Command::JobDone);
    EXPECT_EQ(rig::WaitForExit(*editor_), 0U);
}

TEST_F(EditorWithHandler, AFailedReadEndsTheProgramAndAFailedWriteKeepsTheExitDialog) {
    editor_ = rig::Start("Tunebench.exe");
    Answer(TakeJob(0xA081), Command::JobFailed);
    EXPECT_EQ(rig::WaitForExit(*editor_), 0U);

    const rig::Window frame = StartEditor(PacketImage().Build());
    frame.ChooseMenu({"File", "Exit"});
    const rig::Window exit = rig::WaitForWindow("Exit Logger Settings Editor");
    exit.Click("Download Data");
    exit.Click("OK");
    const Job download = TakeJob(0xA041);
    EXPECT_FALSE(exit.IsEnabled()) << "OK cannot send the job a second time";
    Answer(download, Command::JobFailed);
    WAIT_UNTIL(exit.IsEnabled());
    exit.Click("Cancel");
    exit.WaitUntilGone();
    EXPECT_TRUE(rig::IsRunning(*editor_));

    // The application bar's end reaches the editor while it waits for the handler.
    frame.ChooseMenu({"File", "Update From Logger"});
    std::ignore = TakeJob(0xA081);
    suite::BroadcastCommand(Command::Shutdown);
    EXPECT_EQ(rig::WaitForExit(*editor_), 0U);
}

TEST(EditorOnAFile, RefusesABrokenImageAndDeletesOnlyTheWorkingFile) {
    Bytes cut = PacketImage().Build();
    cut.resize(cut.size() - 20);
    rig::PutFile(ImagePath("cut.lgr"), cut);
    const win::Process refused = rig::Start("Tunebench.exe", ImagePath("cut.lgr"));
    rig::AnswerMessageBox("This release of QARV\ndoes not support this logger!");
    EXPECT_EQ(rig::WaitForExit(refused), 0U);

    // This suite lacks the panel of profile tables.
    ASSERT_TRUE(DeleteFileA(rig::SuitePath("KIVODS41.DLL").c_str()));
    const std::string kept = rig::SuitePath("A.TMP\\site.lgr");
    rig::PutFile(kept, PacketImage().Table(2, 65, 200).Build());
    rig::Listener listener;
    const win::Process editor = rig::Start("Tunebench.exe", "\"" + kept + "\"");
    rig::WaitForWindow(kFrameTitle);
    EXPECT_EQ(listener.WaitFor(Command{0}) >> 16, 256U + 65) << "the profile table's panel is missing";
    EXPECT_TRUE(rig::FileExists(kept));
    suite::BroadcastCommand(Command::Shutdown);
    EXPECT_EQ(rig::WaitForExit(editor), 0U);
}

TEST(EditorOnAFile, PastesTheChosenTableOfTheClipboardsImage) {
    // Data table 3 has levels 10 and 20, masks, a low priority, a name, another range and interval. The logger is
    // running, so the interval, range and unit of the table pasted into stay.
    const Bytes image = PacketImage()
                            .Set(0, 18, {1})
                            .Table(3, 2, 80)
                            .Set(3, 0, Hex("00 0A 40 00 02 03"))
                            .Set(3, 8, {10, 20})
                            .Set(3, 16, {0x05, 0x02})
                            .Set(3, 48 + 2, {0x80})
                            .Set(3, 65, ToBytes("Inflow"))
                            .Build();
    rig::PutFile(ImagePath("target.lgr"), image);
    const win::Process editor = rig::Start("Tunebench.exe", "\"" + ImagePath("target.lgr") + "\"");
    const rig::Window frame = rig::WaitForWindow(kFrameTitle);
    const DWORD before = GetClipboardSequenceNumber();
    frame.ChooseMenu({"Edit", "Copy Tables"});
    WAIT_UNTIL(GetClipboardSequenceNumber() != before);
    frame.ChooseMenu({"Edit", "Paste Tables"});
    const rig::Window paste = rig::WaitForWindow("Paste Logger Tables");
    EXPECT_EQ(paste.Item(kPasteDescription).Text(),
              "This logger description is from : Reservoir, which has logger id : 1234");
    const rig::Window list = paste.Item(kPasteList);
    EXPECT_EQ(list.Entries(), (std::vector<std::string>{"Master Data Table", "Anlg. In Strat. 2",
                                                        "Scratch Pad Strategy", "Anlg. In Strat. 2"}));
    // The first selected data table goes to the first data table's window.
    list.Send(LB_SETSEL, TRUE, 3);
    paste.Screenshot("tunebench-paste");
    paste.Click("Paste");
    EXPECT_EQ(rig::AnswerMessageBox("Paste Anlg. In Strat. 2", IDOK), "Paste Anlg. In Strat. 2\ninto Analog Input 1");
    paste.WaitUntilGone();

    WAIT_UNTIL(frame.ItemOfClass("KIVODS02.DLL").Text() == "Inflow");
    rig::Window table;
    for (const rig::Window& window : frame.Descendants())
        if (window.ClassName() == "KIVODS02.DLL" && window.Item(IDC_RANGE).Text() == "20.000") table = window;
    ASSERT_TRUE(table) << "table 1 keeps its range";
    EXPECT_EQ(table.Text(), "Inflow");
    EXPECT_EQ(table.Item(IDC_SECONDS).Text(), "15");
    EXPECT_EQ(table.Item(IDC_LOW_LEVEL).Text(), "0.7874");
    EXPECT_EQ(table.Item(IDC_HIGH_LEVEL).Text(), "1.5748");
    EXPECT_TRUE(table.Item(IDC_MASK_FIRST).IsChecked());
    EXPECT_FALSE(table.Item(IDC_MASK_FIRST + 1).IsChecked());
    EXPECT_TRUE(table.Item(IDC_MASK_FIRST + 2).IsChecked());
    EXPECT_TRUE(table.Item(IDC_DIAL_FIRST + 1).IsChecked());
    EXPECT_EQ(table.Item(IDC_PRIORITY_FIRST).Text(), "Lo");
    suite::BroadcastCommand(Command::Shutdown);
    EXPECT_EQ(rig::WaitForExit(editor), 0U);
    EXPECT_EQ(rig::FileBytes(ImagePath("target.lgr")), image) << "an image file is never saved";
}

// Opens an image file, copies its tables and closes again.
void CopyTablesOf(const std::string& path) {
    const win::Process editor = rig::Start("Tunebench.exe", "\"" + path + "\"");
    const rig::Window frame = rig::WaitForWindow(kFrameTitle);
    const DWORD before = GetClipboardSequenceNumber();
    frame.ChooseMenu({"Edit", "Copy Tables"});
    // The editor ends only once the clipboard holds its copy.
    WAIT_UNTIL(GetClipboardSequenceNumber() != before);
    frame.ChooseMenu({"File", "Exit"});
    rig::WaitForWindow("Exit Logger Settings Editor").Click("OK");
    EXPECT_EQ(rig::WaitForExit(editor), 0U);
}

TEST(EditorOnAFile, PastesTheChosenTableOfAnotherEditorsImage) {
    // The target logger is running, so its interval, range and unit stay.
    const Bytes target = PacketImage().Set(0, 18, {1}).Build();
    rig::PutFile(ImagePath("target.lgr"), target);

    // Tables of a VSK logger mean nothing to this one.
    rig::PutFile(ImagePath("vsk.lgr"), test::VskImageBuilder("U100").Build());
    CopyTablesOf(ImagePath("vsk.lgr"));
    {
        const win::Process editor = rig::Start("Tunebench.exe", "\"" + ImagePath("target.lgr") + "\"");
        rig::WaitForWindow(kFrameTitle).ChooseMenu({"Edit", "Paste Tables"});
        rig::AnswerMessageBox("No valid logger information\nis available from the clipboard");
        suite::BroadcastCommand(Command::Shutdown);
        EXPECT_EQ(rig::WaitForExit(editor), 0U);
    }

    // Levels 10 and 20, masks, a low priority and a name; another range and interval.
    rig::PutFile(ImagePath("source.lgr"), PacketImage()
                                              .Set(1, 0, Hex("00 0A 40 00 02 03"))
                                              .Set(1, 8, {10, 20})
                                              .Set(1, 16, {0x05, 0x02})
                                              .Set(1, 48 + 2, {0x80})
                                              .Set(1, 65, ToBytes("Inflow"))
                                              .Build());
    CopyTablesOf(ImagePath("source.lgr"));
    const win::Process editor = rig::Start("Tunebench.exe", "\"" + ImagePath("target.lgr") + "\"");
    const rig::Window frame = rig::WaitForWindow(kFrameTitle);
    frame.ChooseMenu({"Edit", "Paste Tables"});
    const rig::Window paste = rig::WaitForWindow("Paste Logger Tables");
    EXPECT_EQ(paste.Item(kPasteDescription).Text(),
              "This logger description is from : Reservoir, which has logger id : 1234");
    const rig::Window list = paste.Item(kPasteList);
    EXPECT_EQ(list.Entries(),
              (std::vector<std::string>{"Master Data Table", "Anlg. In Strat. 2", "Scratch Pad Strategy"}));
    list.Send(LB_SETSEL, TRUE, 1);
    paste.Screenshot("tunebench-paste");
    paste.Click("Paste");
    EXPECT_EQ(rig::AnswerMessageBox("Paste Anlg. In Strat. 2", IDOK), "Paste Anlg. In Strat. 2\ninto Analog Input 1");
    paste.WaitUntilGone();

    WAIT_UNTIL(frame.ItemOfClass("KIVODS02.DLL").Text() == "Inflow");
    const rig::Window table = frame.ItemOfClass("KIVODS02.DLL");
    EXPECT_EQ(table.Item(IDC_RANGE).Text(), "20.000");
    EXPECT_EQ(table.Item(IDC_SECONDS).Text(), "15");
    EXPECT_EQ(table.Item(IDC_LOW_LEVEL).Text(), "0.7874");
    EXPECT_EQ(table.Item(IDC_HIGH_LEVEL).Text(), "1.5748");
    EXPECT_TRUE(table.Item(IDC_MASK_FIRST).IsChecked());
    EXPECT_FALSE(table.Item(IDC_MASK_FIRST + 1).IsChecked());
    EXPECT_TRUE(table.Item(IDC_MASK_FIRST + 2).IsChecked());
    EXPECT_TRUE(table.Item(IDC_DIAL_FIRST + 1).IsChecked());
    EXPECT_EQ(table.Item(IDC_PRIORITY_FIRST).Text(), "Lo");
    suite::BroadcastCommand(Command::Shutdown);
    EXPECT_EQ(rig::WaitForExit(editor), 0U);
    EXPECT_EQ(rig::FileBytes(ImagePath("target.lgr")), target) << "an image file is never saved";
}

// A 'U' logger recording every minute, 90 seconds behind the PC, with three configuration rows in its notepad.
ImageBuilder VskImage() {
    return test::VskImageBuilder("U100")
        .Set(VskTable::Identity, 3, ToBytes("123"))
        .Set(VskTable::Identity, 7, ToBytes("Pressure"))
        .Set(VskTable::ClockCheck, 0, Hex("E407 0600 0100 0A00 0000 0000  E407 0600 0100 0A00 0100 1E00"))
        .Set(VskTable::Memory, 97, {1, 1})
        .Notepad({"QARV NOTEPAD", "SITE NAME\\Reservoir  \\!HIDDEN\\x\\QARV ID\\?42"});
}

TEST_F(EditorWithHandler, GlobalSettingsChangeTheTimeBaseAndTheNotepadInPlace) {
    const Bytes image = VskImage().Build();
    rig::PutFile(ImagePath("vsk.lgr"), image);
    editor_ = rig::Start("Tunebench.exe", "\"" + ImagePath("vsk.lgr") + "\"");
    const rig::Window frame = rig::WaitForWindow(kFrameTitle);
    const rig::Window panel = frame.ItemOfClass("KIVOGX00.DLL");
    EXPECT_EQ(panel.Text(), "Global Settings");
    const rig::Window timeBase = panel.Item(IDC_TIME_BASE);
    EXPECT_EQ(timeBase.Send(CB_GETCOUNT), 29);
    EXPECT_EQ(timeBase.SelectedIndex(), 11) << "1 min";
    EXPECT_EQ(panel.Item(IDC_ROW_LABEL_FIRST).Text(), "SITE NAME");
    EXPECT_EQ(panel.Item(IDC_ROW_VALUE_FIRST).Text(), "Reservoir");
    EXPECT_EQ(GetDlgItem(panel, IDC_ROW_VALUE_FIRST + 1), nullptr) << "a hidden row";
    EXPECT_FALSE(panel.Item(IDC_ROW_VALUE_FIRST + 2).IsEnabled()) << "a value that the logger keeps";
    panel.Screenshot("tunebench-global-settings");

    timeBase.Select(19);
    EXPECT_EQ(listener_.WaitFor(static_cast<Command>(513)), 0U);
    panel.Item(IDC_ROW_VALUE_FIRST).Type("Dam\\1!");
    frame.ChooseMenu({"File", "Exit"});
    const rig::Window exit = rig::WaitForWindow("Exit Logger Settings Editor");
    EXPECT_TRUE(exit.Item("Write changes to logger").IsChecked());
    exit.Click("OK");
    // The profiles go too, since the library of the kind-5 table is loaded.
    const Job write = TakeJob(0xA211);
    auto sent = ReadLoggerImage(write.sent);
    ASSERT_TRUE(sent);
    const LoggerTable* setup = sent->FindTableRecord(2);
    EXPECT_EQ(Slice(setup->data, 97, 2), Hex("0F 01")) << "15 minutes";
    EXPECT_TRUE(setup->IsChanged());
    const LoggerTable* notepad = sent->FindTableRecord(4);
    EXPECT_TRUE(notepad->IsChanged());
    EXPECT_EQ(Slice(notepad->data, 0, 40),
              ToBytes(std::string_view("\x0DQARV NOTEPAD\0\x2CSITE NAME\0Dam 1!     \0!HIDDEN\0", 40)))
        << "the value keeps its width; a backslash becomes a blank, a '!' inside the record stays";
    EXPECT_FALSE(sent->FindTableRecord(0)->IsChanged());
    Answer(write, Command::JobDone);
    EXPECT_EQ(rig::WaitForExit(*editor_), 0U);
}

// Without its channel settings a VSK logger's windows still open; the fields that live in those settings are empty
// and cannot be used, and nothing is written.
TEST(EditorOnAFile, WithoutTheChannelSettingsTheirFieldsAreWithheld) {
    for (const char* identity : {"U100", "A100"}) {
        LoggerImage image = test::VskImageBuilder(identity).Image();
        std::erase_if(image.tables, [](const LoggerTable& table) { return table.number == 2; });
        const Bytes bytes = EncodeLoggerImage(image);
        rig::PutFile(ImagePath("unset.lgr"), bytes);
        const win::Process editor = rig::Start("Tunebench.exe", "\"" + ImagePath("unset.lgr") + "\"");
        const rig::Window frame = rig::WaitForWindow(kFrameTitle);
        const rig::Window global = frame.ItemOfClass("KIVOGX00.DLL");
        EXPECT_FALSE(global.Item(IDC_TIME_BASE).IsEnabled()) << identity;
        EXPECT_FALSE(global.Item(IDC_STORE_MODE).IsEnabled()) << identity;
        if (identity[0] == 'U') {
            const rig::Window dialOut = frame.ItemOfClass("KIVOGX04.DLL");
            EXPECT_FALSE(dialOut.Item(IDC_FREQUENCY).IsEnabled());
            EXPECT_FALSE(dialOut.Item(IDC_DIAL_NUMBER_EDIT_FIRST).IsEnabled());
            EXPECT_EQ(dialOut.Item(IDC_DIAL_HOUR_TEXT).Text(), "");
            EXPECT_FALSE(dialOut.Item(IDC_ALARM_START).IsEnabled());
        } else {
            const rig::Window profiles = frame.ItemOfClass("KIVOGX05.DLL");
            EXPECT_FALSE(profiles.Item(IDC_PULSES).IsEnabled());
            EXPECT_EQ(profiles.Item(IDC_RANGE_HIGH).Text(), "");
        }
        frame.ChooseMenu({"File", "Exit"});
        const rig::Window exit = rig::WaitForWindow("Exit Logger Settings Editor");
        EXPECT_FALSE(exit.Item("Write changes to logger").IsChecked()) << identity;
        exit.Click("OK");
        EXPECT_EQ(rig::WaitForExit(editor), 0U);
        EXPECT_EQ(rig::FileBytes(ImagePath("unset.lgr")), bytes) << identity;
    }
}

TEST(EditorOnAFile, ChannelWindowsFollowTheTimeBase) {
    // Channel 1 measures a voltage every 4 time bases of 15 minutes; channel 2 is an unused state input, which a 'U'
    // logger shows all the same.
    rig::PutFile(ImagePath("channels.lgr"),
                 VskImage()
                     .Set(VskTable::Memory, 64, {4})
                     .Set(VskTable::Memory, 80, {0x09, 0, 0x02})
                     .Set(VskTable::Memory, 97, {15, 1})
                     .Set(VskTable::Memory, 400, Hex("8000"))
                     .Set(VskTable::Memory, 416, Hex("9000"))
                     .Set(VskTable::Memory, 432, Hex("FFFF"))
                     .Notepad({"QARV NOTEPAD", "SITE NAME\\Reservoir", "", "CH 1 NAME\\Flow\\SCALE\\10 m"})
                     .Build());
    const win::Process editor = rig::Start("Tunebench.exe", "\"" + ImagePath("channels.lgr") + "\"");
    const rig::Window frame = rig::WaitForWindow(kFrameTitle);
    WAIT_UNTIL(!frame.Descendants().empty() && frame.ItemOfClass("KIVOGX02.DLL"));
    std::vector<rig::Window> channels;
    for (const rig::Window& window : frame.Descendants())
        if (window.ClassName() == "KIVOGX02.DLL") channels.push_back(window);
    ASSERT_EQ(channels.size(), 2U);
    std::ranges::sort(channels, {}, [](const rig::Window& window) { return window.Text(); });
    EXPECT_EQ(channels[0].Text(), " (Ch. 2 : State)");
    EXPECT_EQ(channels[1].Text(), "Flow (Ch. 1 : Voltage)");
    std::swap(channels[0], channels[1]);
    const rig::Window rate = channels[0].Item(IDC_RATE);
    EXPECT_EQ(rate.SelectedIndex(), 3) << "rates count from 1";
    EXPECT_EQ(rate.Entries().at(3), "1 hours");
    EXPECT_EQ(rate.Entries().at(2), "45 minutes");
    channels[0].Screenshot("tunebench-channel");
    EXPECT_EQ(GetDlgItem(channels[1], IDC_RATE), nullptr) << "a channel that is not enabled has no rate";

    frame.ItemOfClass("KIVOGX00.DLL").Item(IDC_TIME_BASE).Select(21);
    WAIT_UNTIL(rate.Entries().at(3) == "2 hours");
    EXPECT_EQ(rate.SelectedIndex(), 3) << "the stored rate stays";
    suite::BroadcastCommand(Command::Shutdown);
    EXPECT_EQ(rig::WaitForExit(editor), 0U);
}

TEST_F(EditorWithHandler, TheProfileTableCountsTimesInItsStep) {
    // Channel 2 logs every 15 minutes over a range of 10; the profiles step every 15 minutes.
    const Bytes image = PacketImage()
                            .Table(2, 2, 80)
                            .Set(2, 0, Hex("23 28 20 00 04 18"))
                            .Table(3, 65, 34 + 3 * 96 + 78)
                            .Set(3, 0, {15})
                            .Build();
    rig::PutFile(ImagePath("profiles.lgr"), image);
    editor_ = rig::Start("Tunebench.exe", "\"" + ImagePath("profiles.lgr") + "\"");
    const rig::Window frame = rig::WaitForWindow(kFrameTitle);
    const rig::Window panel = frame.ItemOfClass("KIVODS41.DLL");
    EXPECT_EQ(panel.Text(), "Profile Table");
    EXPECT_EQ(panel.Item(IDC_PROFILE_NAME_FIRST).Text(), "Profile 1");
    EXPECT_EQ(panel.Item(IDC_DESIRED_NEXT).Entries(),
              (std::vector<std::string>{"Profile 1", "Profile 2", "Profile 3"}));
    panel.Item(IDC_SWITCH_TIME).Type("1:30");
    panel.Item(IDC_SWITCH_TIME).Leave();
    WAIT_UNTIL(panel.Item(IDC_SWITCH_TIME).Text() == "1:30");
    panel.Item(IDC_FLOW_START).Type("99:00");
    panel.Item(IDC_FLOW_START).Leave();
    WAIT_UNTIL(panel.Item(IDC_FLOW_START).Text() == "63:45");
    panel.Item(IDC_PROFILE_NAME_FIRST + 1).Type("Night");
    panel.Item(IDC_PROFILE_NAME_FIRST + 1).Leave();
    WAIT_UNTIL(panel.Item(IDC_DESIRED_NEXT).Entries().at(1) == "Night");
    ShowWhole(panel);
    panel.Screenshot("tunebench-profile-table");
    rig::PhotographMenus(frame, "tunebench-profile-table");  // The panel's own menus in the frame's place.

    frame.ChooseMenu({"File", "Exit"});
    rig::WaitForWindow("Exit Logger Settings Editor").Click("OK");
    const Job write = TakeJob(0xA211);
    auto sent = ReadLoggerImage(write.sent);
    ASSERT_TRUE(sent);
    const LoggerTable* profiles = sent->FindTableRecord(3);
    EXPECT_EQ(profiles->data[1], 6) << "1:30 in steps of 15 minutes";
    EXPECT_EQ(profiles->data[32], 255) << "the latest start, in channel 2's intervals";
    const std::size_t names = profiles->data.size() - 78 + 18;
    EXPECT_EQ(Slice(profiles->data, names + 20, 6), ToBytes(std::string_view("Night\0", 6)));
    EXPECT_EQ(profiles->flags & 0x03, 0x03);
    Answer(write, Command::JobDone);
    EXPECT_EQ(rig::WaitForExit(*editor_), 0U);
}

TEST_F(EditorWithHandler, AlarmOutputsTakeAWarmUpTimeInTenths) {
    // Output 1 warms up data table 1 for a second; data table 1 is the grid's second row.
    const Bytes image =
        PacketImage().Set(1, 65, ToBytes("Inflow")).Table(4, 67, 19).Set(4, 0, {10}).Set(4, 5, {1, 0x01}).Build();
    rig::PutFile(ImagePath("outputs.lgr"), image);
    editor_ = rig::Start("Tunebench.exe", "\"" + ImagePath("outputs.lgr") + "\"");
    const rig::Window frame = rig::WaitForWindow(kFrameTitle);
    const rig::Window panel = frame.ItemOfClass("KIVODS43.DLL");
    EXPECT_EQ(panel.Text(), "Alarm Control Outputs");
    EXPECT_EQ(panel.Item(IDC_WARM_UP_FIRST).Text(), "1.0");
    EXPECT_TRUE(panel.Item(IDC_OUTPUT_BOX_FIRST + 8).IsChecked()) << "row 1, output 1, Lo/Ex";
    EXPECT_FALSE(panel.Item(IDC_OUTPUT_BOX_FIRST + 9).IsVisible()) << "a warm-up output has no Hi/In";
    panel.Item(IDC_WARM_UP_FIRST).Type("2.55");
    panel.Item(IDC_WARM_UP_FIRST).Leave();
    WAIT_UNTIL(panel.Item(IDC_WARM_UP_FIRST).Text() == "2.5");
    panel.Item(IDC_OUTPUT_MODE_FIRST + 1).Select(1);
    WAIT_UNTIL(panel.Item(IDC_WARM_UP_FIRST + 1).IsVisible());
    // Marking output 2's box in row 1 takes the data table away from output 1.
    panel.Item(IDC_OUTPUT_BOX_FIRST + 8 + 2).Click();
    WAIT_UNTIL(!panel.Item(IDC_OUTPUT_BOX_FIRST + 8).IsChecked());
    ShowWhole(panel);
    panel.Screenshot("tunebench-alarm-outputs");

    frame.ChooseMenu({"File", "Exit"});
    rig::WaitForWindow("Exit Logger Settings Editor").Click("OK");
    const Job write = TakeJob(0xA011);
    auto sent = ReadLoggerImage(write.sent);
    ASSERT_TRUE(sent);
    EXPECT_EQ(Slice(sent->FindTableRecord(4)->data, 0, 7), Hex("19 0A 00 00 00 01 02"));
    Answer(write, Command::JobDone);
    EXPECT_EQ(rig::WaitForExit(*editor_), 0U);
}

TEST_F(EditorWithHandler, TheDisplayTableTakesAUserMessageInCapitals) {
    // The display shows data table 1's current reading; 12 bytes leave room for one more user message.
    const Bytes image = PacketImage().Set(1, 65, ToBytes("Inflow")).Table(6, 66, 12).Set(6, 1, {0x11}).Build();
    rig::PutFile(ImagePath("display.lgr"), image);
    editor_ = rig::Start("Tunebench.exe", "\"" + ImagePath("display.lgr") + "\"");
    const rig::Window frame = rig::WaitForWindow(kFrameTitle);
    const rig::Window panel = frame.ItemOfClass("KIVODS42.DLL");
    const HMODULE library = LoadLibraryExA(rig::SuitePath("KIVODS42.DLL").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(library, nullptr);
    EXPECT_NE(FindResourceA(library, "DISPLAY", RT_GROUP_ICON), nullptr) << "its icon goes by that name";
    FreeLibrary(library);
    EXPECT_EQ(panel.Item(IDC_DISPLAY_ITEMS).Entries(),
              (std::vector<std::string>{"Inflow               : Current Reading "}));
    panel.ChooseCommand(ID_DISPLAY_ADD);
    const rig::Window editor = rig::WaitForWindow("Add Item");
    const rig::Window lines = editor.Item(IDC_EDITOR_LINES);
    const auto entries = lines.Entries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front(), "Master Data Table    : Internal Supply Status ");
    EXPECT_EQ(entries.back(), "User Message         : \"        \"");
    lines.Select(static_cast<int>(entries.size()) - 1);
    editor.Click("Edit");
    const rig::Window message = rig::WaitForWindow("User Message");
    message.Item(IDC_USER_MESSAGE_TEXT).Type("pump 1!");
    message.Click("OK");
    WAIT_UNTIL(lines.Entries().back() == "User Message         : \"PUMP 1  \"");
    editor.Screenshot("tunebench-display-editor");
    editor.Click("OK");
    WAIT_UNTIL(panel.Item(IDC_DISPLAY_ITEMS).Entries().size() == 2);

    frame.ChooseMenu({"File", "Exit"});
    rig::WaitForWindow("Exit Logger Settings Editor").Click("OK");
    const Job write = TakeJob(0xA011);
    auto sent = ReadLoggerImage(write.sent);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->FindTableRecord(6)->data, ToBytes(std::string_view("\0\x11\xF0PUMP 1  \0", 12)));
    Answer(write, Command::JobDone);
    EXPECT_EQ(rig::WaitForExit(*editor_), 0U);
}

TEST_F(EditorWithHandler, DigitalInputNamesAreEditedFromThePanelsMenu) {
    const Bytes image = PacketImage().Table(7, 25, 412).Build();
    rig::PutFile(ImagePath("inputs.lgr"), image);
    editor_ = rig::Start("Tunebench.exe", "\"" + ImagePath("inputs.lgr") + "\"");
    const rig::Window frame = rig::WaitForWindow(kFrameTitle);
    const rig::Window panel = frame.ItemOfClass("KIVODS19.DLL");
    EXPECT_EQ(panel.Text(), "Digital Inputs");
    frame.ItemOfClass("MDIClient").Send(WM_MDIACTIVATE, panel.Handle());
    frame.ChooseMenu({"Digital Inputs", "Edit Input names..."});
    const rig::Window names = rig::WaitForWindow("Digtal Input Names");
    EXPECT_EQ(names.Item(IDC_INPUT_NAME_FIRST + 3).Text(), "Channel 3");
    EXPECT_EQ(names.Item(IDC_SET_NAME_FIRST + 3).Text(), "Set");
    names.Item(IDC_INPUT_NAME_FIRST + 3).Type("Pump house door");
    names.Screenshot("tunebench-input-names");
    names.Click("OK");
    names.WaitUntilGone();
    ShowWhole(panel);
    panel.Screenshot("tunebench-digital-inputs");
    rig::PhotographMenus(frame, "tunebench-digital-inputs");  // The panel's own menus in the frame's place.

    frame.ChooseMenu({"File", "Exit"});
    const rig::Window exit = rig::WaitForWindow("Exit Logger Settings Editor");
    EXPECT_FALSE(exit.Item("Write changes to logger").IsChecked()) << "names live only in the image";
    exit.Click("Download Data");
    exit.Click("OK");
    const Job download = TakeJob(0xA041);
    auto sent = ReadLoggerImage(download.sent);
    ASSERT_TRUE(sent);
    const LoggerTable* inputs = sent->FindTableRecord(7);
    EXPECT_EQ(Slice(inputs->data, 99 + 33 + 45, 15), ToBytes(std::string_view("Pump house do\0\0", 15)));
    EXPECT_EQ(Slice(inputs->data, 99 + 33, 10), ToBytes(std::string_view("Channel 0\0", 10)));
    EXPECT_EQ(inputs->flags & 0x03, 0x02);
    Answer(download, Command::JobDone);
    EXPECT_EQ(rig::WaitForExit(*editor_), 0U);
}

TEST_F(EditorWithHandler, AnALoggerHasPendrelProfilesAndTheirFlowRange) {
    // Control runs time profile 1; the flow channel counts 0.1 m3 a pulse, 10 pulses in each half second.
    const Bytes image = test::VskImageBuilder("A100")
                            .Set(VskTable::Memory, 149, {136})
                            .Set(VskTable::Memory, 259, {15, 0, 250})
                            .Set(VskTable::Memory, 270, {10, 5})
                            .Notepad({"QARV", "", "", "", "", "", "", "CH 3 NAME\\Flow\\PULSE\\0.1 m3"})
                            .Build();
    rig::PutFile(ImagePath("pendrel.lgr"), image);
    editor_ = rig::Start("Tunebench.exe", "\"" + ImagePath("pendrel.lgr") + "\"");
    const rig::Window frame = rig::WaitForWindow(kFrameTitle);
    const rig::Window panel = frame.ItemOfClass("KIVOGX05.DLL");
    EXPECT_EQ(panel.Text(), "Pendrel Profiles");
    EXPECT_EQ(panel.Item(IDC_RANGE_LOW).Text(), "28.235 m3/h");
    EXPECT_EQ(panel.Item(IDC_RANGE_HIGH).Text(), "7200.0 m3/h");
    EXPECT_EQ(panel.Item(IDC_TIME_UNIT).Text(), "0.50") << "three significant digits, the leading zero counted";
    EXPECT_EQ(panel.Item(IDC_PROFILE_STEP).SelectedIndex(), 3) << "15 mins";
    for (const rig::Window& window : frame.Descendants()) EXPECT_NE(window.ClassName(), "KIVOGX04.DLL");
    panel.Item(IDC_RUNNING_PROFILE).Select(2);
    ShowWhole(panel);
    panel.Screenshot("tunebench-pendrel-profiles");

    frame.ChooseMenu({"File", "Exit"});
    rig::WaitForWindow("Exit Logger Settings Editor").Click("OK");
    const Job write = TakeJob(0xA211);
    auto sent = ReadLoggerImage(write.sent);
    ASSERT_TRUE(sent);
    const LoggerTable* setup = sent->FindTableRecord(2);
    EXPECT_EQ(setup->data[149], 138) << "flow modulation";
    EXPECT_EQ(Slice(setup->data, 261, 2), Hex("FC 00"));
    Answer(write, Command::JobDone);
    EXPECT_EQ(rig::WaitForExit(*editor_), 0U);
}

TEST_F(EditorWithHandler, AULoggerDialsOutWeeklyAndAnswersAfterItsRings) {
    // A monthly dial-out on the 15th at 08:30; alarms from 06:00 to 24:00.
    const Bytes image = VskImage()
                            .Set(VskTable::Memory, 99, {6, 0})
                            .Set(VskTable::Memory, 512, {0x02})
                            .Set(VskTable::Memory, 523, {15, 8, 30})
                            .Set(VskTable::Memory, 768, ToBytes("0123456789012345"))
                            .Build();
    rig::PutFile(ImagePath("dialout.lgr"), image);
    editor_ = rig::Start("Tunebench.exe", "\"" + ImagePath("dialout.lgr") + "\"");
    const rig::Window frame = rig::WaitForWindow(kFrameTitle);
    const rig::Window panel = frame.ItemOfClass("KIVOGX04.DLL");
    EXPECT_EQ(panel.Text(), "Dialout Settings");
    EXPECT_EQ(panel.Item(IDC_FREQUENCY).SelectedIndex(), 3) << "Monthly";
    EXPECT_EQ(panel.Item(IDC_DIAL_DAY).Entries().size(), 31U);
    EXPECT_EQ(panel.Item(IDC_DIAL_DAY).SelectedIndex(), 14);
    EXPECT_EQ(panel.Item(IDC_DIAL_NUMBER_EDIT_FIRST).Text(), "0123456789012345");
    panel.Item(IDC_FREQUENCY).Select(2);
    WAIT_UNTIL(panel.Item(IDC_DIAL_DAY).Entries().size() == 7);
    EXPECT_EQ(panel.Item(IDC_DIAL_DAY).Entries().front(), "Sunday");
    panel.Item(IDC_ANSWER).Select(4);
    panel.Post(WM_VSCROLL, SB_LINEDOWN, panel.Item(IDC_ALARM_END).Handle());
    panel.Settle();
    ShowWhole(panel);
    panel.Screenshot("tunebench-dialout");

    frame.ChooseMenu({"File", "Exit"});
    rig::WaitForWindow("Exit Logger Settings Editor").Click("OK");
    const Job write = TakeJob(0xA211);
    auto sent = ReadLoggerImage(write.sent);
    ASSERT_TRUE(sent);
    const LoggerTable* setup = sent->FindTableRecord(2);
    EXPECT_EQ(setup->data[523], 0x80) << "weekly on Sunday";
    EXPECT_EQ(setup->data[527], 4) << "answers after 4 rings";
    EXPECT_EQ(Slice(setup->data, 99, 2), Hex("06 17")) << "24:00 stepped down to 23:00";
    EXPECT_EQ(Slice(setup->data, 768, 17), ToBytes(std::string_view("0123456789012345\0", 17)));
    Answer(write, Command::JobDone);
    EXPECT_EQ(rig::WaitForExit(*editor_), 0U);
}

// Whether the focus is in a field: on it, or on the list inside an extended combo box.
bool HasFocus(const rig::Window& frame, const rig::Window& field) {
    const rig::Window focus = frame.FocusedItem();
    return focus && (focus.Handle() == field.Handle() || GetParent(focus.Handle()) == field.Handle());
}

// Brings a panel to the front of the frame, as a click on it would.
void Activate(const rig::Window& frame, const rig::Window& panel) {
    ShowWhole(panel);
    frame.ItemOfClass("MDIClient").Send(WM_MDIACTIVATE, panel.Handle());
    WAIT_UNTIL(frame.ItemOfClass("MDIClient").Send(WM_MDIGETACTIVE) == reinterpret_cast<LRESULT>(panel.Handle()));
}

// Alt and the letter that a painted label underlines go to the label's field, wherever the focus was in the panel,
// and what the keyboard then does there reaches the table; the frame's menus keep their own letters.
TEST_F(EditorWithHandler, AltAndTheLetterOfAPanelsLabelGoToItsField) {
    const Bytes image = VskImage()
                            .Set(VskTable::Memory, 96, {0x00})   // Until full, 10 s.
                            .Set(VskTable::Memory, 99, {6, 18})  // Alarms from 06:00 to 18:00.
                            .Set(VskTable::Memory, 768, ToBytes("0123"))
                            .Build();
    rig::PutFile(ImagePath("letters.lgr"), image);
    editor_ = rig::Start("Tunebench.exe", "\"" + ImagePath("letters.lgr") + "\"");
    const rig::Window frame = rig::WaitForWindow(kFrameTitle);

    const rig::Window global = frame.ItemOfClass("KIVOGX00.DLL");
    Activate(frame, global);
    frame.PressOnKeyboard('S', VK_MENU);
    WAIT_UNTIL(HasFocus(frame, global.Item(IDC_STORE_MODE)));
    frame.PressOnKeyboard(VK_DOWN);
    WAIT_UNTIL(global.Item(IDC_STORE_MODE).SelectedIndex() == 1);
    frame.PressOnKeyboard('R', VK_MENU);
    WAIT_UNTIL(HasFocus(frame, global.Item(IDC_TIME_RESOLUTION)));
    frame.PressOnKeyboard(VK_DOWN);
    WAIT_UNTIL(global.Item(IDC_TIME_RESOLUTION).SelectedIndex() == 1);
    global.Screenshot("tunebench-global-settings-letters");

    const rig::Window dialout = frame.ItemOfClass("KIVOGX04.DLL");
    Activate(frame, dialout);
    const rig::Window number = dialout.Item(IDC_DIAL_NUMBER_EDIT_FIRST + 1);
    frame.PressOnKeyboard('2', VK_MENU);
    WAIT_UNTIL(HasFocus(frame, number));
    frame.PressOnKeyboard('1', VK_MENU);
    const rig::Window first = dialout.Item(IDC_DIAL_NUMBER_EDIT_FIRST);
    WAIT_UNTIL(HasFocus(frame, first));
    DWORD start = 0;
    DWORD end = 0;
    first.Send(EM_GETSEL, &start, &end);
    EXPECT_EQ(start, 0U);
    EXPECT_EQ(end, 4U) << "all of the number is selected, so that typing replaces it";
    for (const char digit : std::string("5550100")) frame.PressOnKeyboard(static_cast<UINT>(digit));
    WAIT_UNTIL(first.Text() == "5550100");
    // The hours of a time window have arrows that the keyboard steps.
    frame.PressOnKeyboard('S', VK_MENU);
    WAIT_UNTIL(HasFocus(frame, dialout.Item(IDC_ALARM_START)));
    frame.PressOnKeyboard(VK_UP);
    WAIT_UNTIL(dialout.Item(IDC_ALARM_START_TEXT).Text() == "07");
    dialout.Screenshot("tunebench-dialout-letters");

    // No label of the panel marks F: it opens the File menu.
    frame.PressOnKeyboard('F', VK_MENU);
    WAIT_UNTIL(FindWindowW(L"#32768", nullptr) != nullptr && IsWindowVisible(FindWindowW(L"#32768", nullptr)));
    frame.PressOnKeyboard(VK_ESCAPE);
    frame.PressOnKeyboard(VK_ESCAPE);
    WAIT_UNTIL(FindWindowW(L"#32768", nullptr) == nullptr || !IsWindowVisible(FindWindowW(L"#32768", nullptr)));

    frame.ChooseMenu({"File", "Exit"});
    rig::WaitForWindow("Exit Logger Settings Editor").Click("OK");
    const Job write = TakeJob(0xA211);
    auto sent = ReadLoggerImage(write.sent);
    ASSERT_TRUE(sent);
    const LoggerTable* setup = sent->FindTableRecord(2);
    EXPECT_EQ(setup->data[96], 0x24) << "rotating (bit 2) and 1 s (bit 5)";
    EXPECT_EQ(Slice(setup->data, 768, 8), ToBytes(std::string_view("5550100\0", 8)));
    EXPECT_EQ(Slice(setup->data, 99, 2), Hex("07 12")) << "alarms from 07:00 to 18:00";
    Answer(write, Command::JobDone);
    EXPECT_EQ(rig::WaitForExit(*editor_), 0U);
}

// Steps a time in the change of state dialog by its up button.
void StepUp(const rig::Window& dialog, int scrollBar, int times) {
    for (int i = 0; i < times; ++i) dialog.Post(WM_VSCROLL, SB_LINEUP, dialog.Item(scrollBar).Handle());
    dialog.Settle();
}

TEST_F(EditorWithHandler, ControlOutputsAreChangesOfLevelThroughTheWeek) {
    const Bytes image = PacketImage().Table(8, 17, 252).Build();
    rig::PutFile(ImagePath("controls.lgr"), image);
    editor_ = rig::Start("Tunebench.exe", "\"" + ImagePath("controls.lgr") + "\"");
    const rig::Window frame = rig::WaitForWindow(kFrameTitle);
    const rig::Window panel = frame.ItemOfClass("KIVODS11.DLL");
    EXPECT_EQ(panel.Text(), "Control Outputs");
    EXPECT_EQ(panel.Item(IDC_CHANGES).Entries(), (std::vector<std::string>{"Sunday\t00:00\tHIGH"}));

    panel.ChooseCommand(ID_OUTPUT_ADD);
    rig::Window dialog = rig::WaitForWindow("Add Change of State");
    dialog.Item(IDC_CHANGE_DAY).Select("Monday");
    dialog.Item(IDC_CHANGE_STATE).Select("LOW");
    StepUp(dialog, IDC_HOUR_SCROLL, 8);
    EXPECT_EQ(dialog.Item(IDC_CHANGE_HOUR).Text(), "08");
    dialog.Screenshot("tunebench-change-of-state");
    dialog.Click("Apply");
    dialog.WaitUntilGone();
    // Apply stores the change and asks for the next one, from where the last one was.
    dialog = rig::WaitForWindow("Add Change of State");
    EXPECT_EQ(dialog.Item(IDC_CHANGE_HOUR).Text(), "08");
    dialog.Item(IDC_CHANGE_STATE).Select("HIGH");
    StepUp(dialog, IDC_HOUR_SCROLL, 9);
    dialog.Click("OK");
    dialog.WaitUntilGone();
    WAIT_UNTIL(panel.Item(IDC_CHANGES).Entries().size() == 2);
    EXPECT_EQ(panel.Item(IDC_CHANGES).Entries(),
              (std::vector<std::string>{"Monday\t08:00\tLOW", "Monday\t17:00\tHIGH"}));
    ShowWhole(panel);
    panel.Screenshot("tunebench-control-outputs");
    rig::PhotographMenus(frame, "tunebench-control-outputs");  // The panel's own menus in the frame's place.

    frame.ChooseMenu({"File", "Exit"});
    rig::WaitForWindow("Exit Logger Settings Editor").Click("OK");
    const Job write = TakeJob(0xA011);
    auto sent = ReadLoggerImage(write.sent);
    ASSERT_TRUE(sent);
    const Bytes& week = sent->FindTableRecord(8)->data;
    EXPECT_EQ(Slice(week, 47, 15), Hex("00 33333333 33333333 33333333 33 03"));
    EXPECT_EQ(week[62], 0);
    Answer(write, Command::JobDone);
    EXPECT_EQ(rig::WaitForExit(*editor_), 0U);
}

// Apply asks for the next change also once the list is full, and a change past the hundredth is not added.
TEST(EditorOnAFile, ApplyKeepsAskingWhenTheListOfChangesIsFull) {
    // Sunday starts at HIGH and turns LOW and HIGH again every 20 minutes until 08:20 (97 changes of the first 98
    // slots, the first at 00:00 from the week's INTERMEDIATE end), then INTERMEDIATE to the end of the week: 99.
    Bytes week(252, 0x11);
    std::fill(week.begin(), week.begin() + 49, std::uint8_t{0x30});
    const Bytes image = PacketImage().Table(8, 17, 252).Set(8, 0, week).Build();
    rig::PutFile(ImagePath("full.lgr"), image);
    const win::Process editor = rig::Start("Tunebench.exe", "\"" + ImagePath("full.lgr") + "\"");
    const rig::Window frame = rig::WaitForWindow(kFrameTitle);
    const rig::Window panel = frame.ItemOfClass("KIVODS11.DLL");
    ASSERT_EQ(panel.Item(IDC_CHANGES).Entries().size(), 99U);

    panel.ChooseCommand(ID_OUTPUT_ADD);
    rig::Window dialog = rig::WaitForWindow("Add Change of State");
    dialog.Item(IDC_CHANGE_DAY).Select("Saturday");
    dialog.Item(IDC_CHANGE_STATE).Select("LOW");
    StepUp(dialog, IDC_HOUR_SCROLL, 8);
    dialog.Click("Apply");
    dialog.WaitUntilGone();
    dialog = rig::WaitForWindow("Add Change of State");
    WAIT_UNTIL(panel.Item(IDC_CHANGES).Entries().size() == 100);
    StepUp(dialog, IDC_HOUR_SCROLL, 2);
    dialog.Click("Apply");
    dialog.WaitUntilGone();
    dialog = rig::WaitForWindow("Add Change of State");
    dialog.Click("Cancel");
    dialog.WaitUntilGone();
    const auto entries = panel.Item(IDC_CHANGES).Entries();
    EXPECT_EQ(entries.size(), 100U);
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "Saturday\t08:00\tLOW"), 1);
    EXPECT_EQ(std::count(entries.begin(), entries.end(), "Saturday\t10:00\tLOW"), 0) << "past the hundredth";

    frame.ChooseMenu({"File", "Exit"});
    rig::WaitForWindow("Exit Logger Settings Editor").Click("Cancel");
    suite::BroadcastCommand(Command::Shutdown);
    EXPECT_EQ(rig::WaitForExit(editor), 0U);
    EXPECT_EQ(rig::FileBytes(ImagePath("full.lgr")), image) << "an image file is never written";
}

}  // namespace
}  // namespace qarv::config
