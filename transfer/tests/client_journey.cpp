// The client as a user works it: the connection wizard, the source's folders and files, the site id, the transfer
// into the store, and the way back after a lost connection.
#include "common/base/text.h"
#include "common/suite/settings.h"
#include "tests/builders/data_file_builder.h"
#include "tests/builders/image_builder.h"
#include "tests/rig/rig.h"
#include "transfer/core/frame.h"
#include "transfer/core/packets.h"
#include "transfer/res/ids.h"
#include "win/disk.h"

namespace qarv::transfer {
namespace {

const std::string kSource = R"(C:\SRC\Main Street(03).DAT)";
const std::string kTarget = R"(C:\STORE\DATA\0017_03.dat)";

std::string Sql(const std::string& database, const std::string& statement) {
    return rig::RunOnHost(fmt::format(
        R"(python3 -c 'import sqlite3,sys; c=sqlite3.connect("{}"); r=c.execute(sys.argv[1]).fetchall(); c.commit(); print("\n".join("|".join(map(str,x)) for x in r))' "{}")",
        database, statement));
}

// The program's own message box, with its Help button.
rig::Window WaitForStopMessage(std::string_view part) {
    rig::Window found;
    WAIT_UNTIL((found = [&] {
                   for (const win::WindowRef window : win::TopLevelWindows()) {
                       const HWND text = GetDlgItem(window.Handle(), IDC_MESSAGE);
                       if (window.IsVisible() && text != nullptr && GetDlgItem(window.Handle(), IDC_HELP_BUTTON) &&
                           rig::Window(text).Text().find(part) != std::string::npos) {
                           return rig::Window(window.Handle());
                       }
                   }
                   return rig::Window();
               }()) != nullptr);
    return found;
}

// The frames that went over the cable in what was read.
int FramesIn(const Bytes& bytes) {
    int frames = 0;
    const std::string_view text = AsText(bytes);
    for (std::size_t at = text.find("XCXCXC@@"); at != std::string_view::npos; at = text.find("XCXCXC@@", at + 1)) {
        ++frames;
    }
    return frames;
}

// Opens a session with whatever serves at the far end of the cable: the text of its reply, "" when none came.
std::string StartSession(rig::Cable& cable) {
    ReceiveRing ring;
    for (int attempt = 0; attempt < 10; ++attempt) {
        cable.Write(EncodeFrame(0, SimpleCommand(Command::Start)));
        for (Bytes bytes = cable.Read(2s); !bytes.empty(); bytes = cable.Read(500ms)) {
            ring.Append(bytes);
            Packet packet;
            ParseResult result = ring.Parse(packet);
            for (; result == ParseResult::NoFrame; result = ring.Parse(packet)) ring.Drop(1);
            if (result == ParseResult::Frame) return std::string(AsText(packet.data));
        }
    }
    return "";
}

class Client : public testing::Test {
protected:
    Client() {
        rig::RemoveAllPorts();
        const suite::IniSettings winIni = suite::IniSettings::WinIni();
        EXPECT_TRUE(winIni.SetText("qarv directories", "datfiles", R"(C:\STORE\DATA\)"));
        EXPECT_TRUE(winIni.SetText("qarv directories", "lgrfiles", R"(C:\STORE\LGR\)"));
        rig::PutFile(R"(C:\STORE\DATA\keep.txt)", "x");
        rig::PutFile(R"(C:\STORE\LGR\keep.txt)", "x");
        rig::PutFile(kSource, source_);
        rig::PutFile(R"(C:\SRC\Main Street.LGR)", test::ImageBuilder().Table(0, 0, 62).Set(0, 0, {0, 17}).Build());

        database_ = std::string(qarv::Trim(rig::RunOnHost("pwd"))) + "/sites.db";
        (void)Sql(database_,
                  "CREATE TABLE SITELIST (Id INTEGER, Name TEXT, DialGrp TEXT, VSKProtocolId INTEGER, PagerTel TEXT, "
                  "Protocol TEXT, Tel TEXT, Type TEXT)");
        EXPECT_TRUE(suite::Settings::Plus("").SetText("DataBase", "DRIVER=SQLite3;Database=" + database_));
        EXPECT_TRUE(suite::Settings::Lite("ExportImport").SetNumber("ClientMode", 1));
    }

    // Local, through the wizard, to the frame.
    rig::Window StartLocal() {
        program_.emplace(rig::Start("QARVlite2QARVplus.exe"));
        const rig::Window type = rig::WaitForWindow("Connection Type");
        EXPECT_TRUE(type.Item(IDC_LOCAL).IsChecked());
        type.Screenshot("transfer-connection-type");
        type.Click(IDOK);
        return rig::WaitForWindowOfClass("QARVLiteExportClient");
    }

    // Adds the source file under the id and starts its transfer; returns the progress page.
    rig::Window BeginTransfer(const rig::Window& frame, const std::string& id) {
        const rig::Window tree = frame.Item(59650);
        tree.SelectInTree({"C:", "SRC"});
        const rig::Window files = frame.Item(59651);
        WAIT_UNTIL(files.Rows().size() == 1 && files.Rows()[0][1] == "O'Neil \"A\"");
        files.ClickAt(files.CellCenter(0, 0));  // Which makes the file list the pane that Add acts on.
        frame.ChooseCommand(ID_ADD);
        const rig::Window dialog = rig::WaitForWindow("Select QARV Plus Id");
        dialog.Item(IDC_CHOSEN_ID).Type(id);
        WAIT_UNTIL(dialog.Item(IDC_CHOSEN_SITE).Text() == "[Site not in database]" ||
                   dialog.Item(IDC_CHOSEN_SITE).Text() == "O'Neil \"A\"");
        dialog.Screenshot("transfer-select-id");
        dialog.Click(IDOK);
        const rig::Window transfers = frame.Item(59652);
        WAIT_UNTIL(transfers.Rows().size() == 1);
        frame.Screenshot("transfer-frame");
        rig::PhotographMenus(frame, "transfer");
        frame.PressOnKeyboard('N', VK_MENU);  // Next: its letter works, though the frame is no dialog
        return rig::WaitForWindow("Transferring Data");
    }

    // The same, to its end; returns the progress page's rows.
    std::vector<std::vector<std::string>> Transfer(const rig::Window& frame, const std::string& id) {
        const rig::Window page = BeginTransfer(frame, id);
        const rig::Window transfers = frame.Item(59652);
        WAIT_UNTIL(page.Item(IDCANCEL).Text() == "OK");
        page.Screenshot("transfer-progress");
        auto rows = page.Item(IDC_TRANSFER_LIST).Rows();
        page.Click(IDCANCEL);
        WAIT_UNTIL(transfers.Rows().empty());
        return rows;
    }

    Bytes source_ = test::DataFileBuilder(Strategy::Count).Site("O'Neil \"A\"").Samples({1, 2, 3, 4}).Build();
    std::string database_;
    std::optional<win::Process> program_;
};

TEST_F(Client, TransfersAFileIntoTheStoreAddsTheSiteAndTellsTheOtherPrograms) {
    rig::Listener listener(suite::Audience::Sibling);
    const rig::Window frame = StartLocal();
    std::vector<std::vector<std::string>> rows = Transfer(frame, "17");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], "0017");
    EXPECT_EQ(rows[0][1], "Completed Ok");
    EXPECT_EQ(rows[0][5], "Transferred from 00:00:00  1 Jan 2000 to 01:00:00  1 Jan 2000.");
    EXPECT_EQ(rig::FileBytes(kTarget), source_);
    EXPECT_TRUE(rig::FileExists(R"(C:\STORE\LGR\0017.LGR)"));
    EXPECT_EQ(listener.WaitFor(qarv::Command::DataChanged), 0x0011FF03u);
    EXPECT_EQ(listener.WaitFor(qarv::Command::DataSaved), 0x00110004u);
    EXPECT_EQ(qarv::Trim(Sql(database_, "SELECT Id, Name, Type FROM SITELIST")), "17|O'Neil \"A\"|Permanent");

    listener.Forget();
    rows = Transfer(frame, "17");
    EXPECT_EQ(rows[0][5], "No new data to transfer.");
    EXPECT_EQ(rig::FileBytes(kTarget), source_);
    EXPECT_EQ(listener.Count(qarv::Command::DataChanged), 0u);
    EXPECT_EQ(qarv::Trim(Sql(database_, "SELECT COUNT(*) FROM SITELIST")), "1");

    // Refresh reads the headers again, and a file rewritten since shows what it holds now.
    const rig::Window files = frame.Item(59651);
    rig::PutFile(kSource, test::DataFileBuilder(Strategy::Count).Site("Bridge").Build());
    files.Press(VK_F5);
    WAIT_UNTIL(files.Rows().size() == 1 && files.Rows()[0][1] == "Bridge");

    // A queued file that went away since it was listed leaves both lists on Refresh.
    files.ClickAt(files.CellCenter(0, 0));
    frame.ChooseCommand(ID_ADD);
    rig::WaitForWindow("Select QARV Plus Id").Click(IDOK);
    const rig::Window transfers = frame.Item(59652);
    WAIT_UNTIL(transfers.Rows().size() == 1);

    // From the keyboard, the row's menu opens just inside the list's top-left corner.
    transfers.SelectRow(0);
    transfers.Press(VK_APPS);
    const auto openMenu = [] {
        for (const win::WindowRef window : win::TopLevelWindows()) {
            if (window.IsVisible() && window.ClassName() == "#32768") return window;
        }
        return win::WindowRef();
    };
    win::WindowRef menu;
    WAIT_UNTIL((menu = openMenu()) != nullptr);
    const RECT list = transfers.ScreenBounds();
    EXPECT_EQ(menu.ScreenBounds().left, list.left + 5);
    EXPECT_EQ(menu.ScreenBounds().top, list.top + 5);
    while (openMenu() != nullptr) frame.PressOnKeyboard(VK_ESCAPE);

    (void)rig::RunOnHost("rm -f 'SRC/Main Street(03).DAT'");
    files.Press(VK_F5);
    WAIT_UNTIL(files.Rows().empty() && transfers.Rows().empty());
    EXPECT_FALSE(frame.Item(IDC_NEXT).IsEnabled());

    frame.Close();
    EXPECT_EQ(rig::WaitForExit(*program_), 0U);
}

// The transfer program ended as the task manager ends it, and run again: the store's file is the old one or a longer
// beginning of the new one, so that no sample is shifted, and the next run completes it.
void ExpectOldOrBeginningOf(const Bytes& source, std::size_t old) {
    const Bytes left = rig::FileBytes(kTarget);
    ASSERT_GE(left.size(), old);
    ASSERT_LE(left.size(), source.size());
    EXPECT_TRUE(std::equal(left.begin(), left.end(), source.begin()));
    for (const FileInfo& found : win::Disk().List(R"(C:\STORE\DATA)", "*.dat")) EXPECT_EQ(found.name, "0017_03.dat");
}

// Ended once the store's file has begun to grow. Locally the append is one write, so the file is then mostly whole
// already; the moment inside the write is left to the native tests, and the one before it to the cable's.
TEST_F(Client, EndedAsItAppendsTheStoresFileIsWholeAndTheNextRunCompletesIt) {
    // Four million counts, 8 MB; the store holds the first thousand.
    std::vector<int> counts(4'000'000);
    for (std::size_t i = 0; i < counts.size(); ++i) counts[i] = static_cast<int>(i % 30'000);
    source_ = test::DataFileBuilder(Strategy::Count).Site("O'Neil \"A\"").Samples(counts).Build();
    rig::PutFile(kSource, source_);
    const std::size_t old = kDataFileHeaderSize + 2 * 1000;
    rig::PutFile(kTarget, ByteView(source_).first(old));

    const rig::Window page = BeginTransfer(StartLocal(), "17");
    WAIT_UNTIL(win::Disk().Find(kTarget).value_or(FileInfo{}).size != old || page.Item(IDCANCEL).Text() == "OK");
    ASSERT_TRUE(TerminateProcess(program_->Handle(), 1));
    EXPECT_EQ(rig::WaitForExit(*program_), 1U);
    ExpectOldOrBeginningOf(source_, old);

    const rig::Window again = StartLocal();
    const std::vector<std::vector<std::string>> rows = Transfer(again, "17");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][1], "Completed Ok");
    EXPECT_TRUE(rig::FileBytes(kTarget) == source_);
    again.Close();
    EXPECT_EQ(rig::WaitForExit(*program_), 0U);
}

TEST_F(Client, AFileThatDoesNotMatchItsTargetFailsAloneAndTheNextIsTransferred) {
    rig::PutFile(R"(C:\SRC\Bridge(01).DAT)", test::DataFileBuilder(Strategy::Count).Samples({1}).Build());
    const Bytes mismatched = test::DataFileBuilder(Strategy::Count).Interval(Tenths(600)).Samples({1}).Build();
    rig::PutFile(R"(C:\SRC\Bridge(02).DAT)", mismatched);
    rig::PutFile(R"(C:\SRC\Bridge.LGR)", test::ImageBuilder().Table(0, 0, 62).Set(0, 0, {0, 21}).Build());
    const Bytes target = test::DataFileBuilder(Strategy::Count).Samples({5, 6}).Build();
    rig::PutFile(R"(C:\STORE\DATA\0021_02.dat)", target);

    const rig::Window frame = StartLocal();
    frame.Item(59650).SelectInTree({"C:", "SRC"});
    const rig::Window files = frame.Item(59651);
    WAIT_UNTIL(files.Rows().size() == 3 && files.Rows()[2][1] == "O'Neil \"A\"" && files.Rows()[0][1] == "Site");
    files.ClickAt(files.CellCenter(0, 0));
    for (int row = 1; row < 3; ++row) files.SelectRow(row, true);
    frame.ChooseCommand(ID_ADD);
    for (const char* id : {"21", "21", "17"}) {
        const rig::Window dialog = rig::WaitForWindow("Select QARV Plus Id");
        dialog.Item(IDC_CHOSEN_ID).Type(id);
        dialog.Click(IDOK);
        dialog.WaitUntilGone();
    }
    const rig::Window transfers = frame.Item(59652);
    WAIT_UNTIL(transfers.Rows().size() == 3);
    frame.Item(IDC_NEXT).Click();
    const rig::Window page = rig::WaitForWindow("Transferring Data");
    WAIT_UNTIL(page.Item(IDCANCEL).Text() == "OK");
    page.Screenshot("transfer-progress-error");
    std::map<std::string, std::string> statuses;
    const rig::Window list = page.Item(IDC_TRANSFER_LIST);
    const std::vector<std::vector<std::string>> rows = list.Rows();
    for (const auto& row : rows) {
        statuses[row[2]] = row[1];
        if (row[1].starts_with("Error")) {
            EXPECT_EQ(row[5], "") << "An error is told in its Status alone";
        }
    }
    EXPECT_EQ(statuses["Bridge(01).DAT"], "Completed Ok");
    EXPECT_EQ(statuses["Bridge(02).DAT"], "Error : DAT file Rates do not match. (113)");
    EXPECT_EQ(statuses["Main Street(03).DAT"], "Completed Ok");
    // View Graph opens only a file that was transferred.
    const rig::Window viewGraph = page.Item(IDC_VIEW_GRAPH);
    EXPECT_FALSE(viewGraph.IsEnabled());
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        list.SelectRow(row);
        const bool completed = rows[static_cast<std::size_t>(row)][1] == "Completed Ok";
        WAIT_UNTIL(viewGraph.IsEnabled() == completed);
    }
    // No program of this PC opens .dat files, so the suite's Graph shows the transferred file.
    const auto transferred =
        std::find_if(rows.begin(), rows.end(), [](const auto& row) { return row[1] == "Completed Ok"; });
    list.SelectRow(static_cast<int>(transferred - rows.begin()));
    WAIT_UNTIL(viewGraph.IsEnabled());
    viewGraph.Click();
    const rig::Window graph = rig::WaitForWindow("Graph - *");
    graph.Close();
    graph.WaitUntilGone();
    EXPECT_EQ(rig::FileBytes(R"(C:\STORE\DATA\0021_02.dat)"), target);
    EXPECT_EQ(rig::FileBytes(kTarget), source_);
    page.Click(IDCANCEL);
    frame.Close();
    EXPECT_EQ(rig::WaitForExit(*program_), 0U);
}

TEST_F(Client, TheIdDialogRefusesAnIdOutOfRangeAndForLettersTakesTheLastNumberRead) {
    const rig::Window frame = StartLocal();
    frame.Item(59650).SelectInTree({"C:", "SRC"});
    const rig::Window files = frame.Item(59651);
    WAIT_UNTIL(files.Rows().size() == 1 && files.Rows()[0][1] == "O'Neil \"A\"");
    files.ClickAt(files.CellCenter(0, 0));
    frame.ChooseCommand(ID_ADD);
    const rig::Window dialog = rig::WaitForWindow("Select QARV Plus Id");
    for (const char* id : {"0", "10000"}) {
        dialog.Item(IDC_CHOSEN_ID).Type(id);
        WAIT_UNTIL(dialog.Item(IDC_CHOSEN_SITE).Text() == "[Id out of range]");
        dialog.Click(IDOK);
        EXPECT_EQ(rig::AnswerMessageBox("QARV Plus ID must be between 1 and 9999."),
                  "QARV Plus ID must be between 1 and 9999.");
    }
    dialog.Item(IDC_CHOSEN_ID).Type("25");
    WAIT_UNTIL(dialog.Item(IDC_CHOSEN_SITE).Text() == "[Site not in database]");
    dialog.Item(IDC_CHOSEN_ID).Type("x25");
    WAIT_UNTIL(dialog.Item(IDC_CHOSEN_SITE).Text() == "[Id not a number]");
    dialog.Click(IDOK);
    dialog.WaitUntilGone();
    const rig::Window transfers = frame.Item(59652);
    WAIT_UNTIL(transfers.Rows().size() == 1);
    EXPECT_EQ(transfers.Rows()[0][0], "0025");

    // Remove belongs to the transfer list: with the file list the active pane it does nothing.
    transfers.SelectRow(0);
    files.ClickAt(files.CellCenter(0, 0));
    frame.ChooseCommand(ID_REMOVE);
    EXPECT_EQ(transfers.Rows().size(), 1U);
    transfers.ClickAt(transfers.CellCenter(0, 0));
    frame.ChooseCommand(ID_REMOVE);
    WAIT_UNTIL(transfers.Rows().empty());
    frame.Close();
    EXPECT_EQ(rig::WaitForExit(*program_), 0U);
}

// The client here, and on a second PC at the other end of the cable a hidden server with Main Street(03).DAT, its
// image and other data files in its default folder.
class OverTheCable : public Client {
protected:
    enum class Frames { AllWhole, OneDamaged, CutAtTheRecords };

    // The reply that carries the records of source_.
    const Bytes records_{'}', '<', '2', '0', '0', ' ', 1, 0, 2, 0, 3, 0, 4, 0, '>'};
    const Bytes image_ = test::ImageBuilder().Table(0, 0, 62).Set(0, 0, {0, 17}).Build();

    std::unique_ptr<rig::PeerPc> StartServer(const Bytes& source, int otherFiles, Frames frames) const {
        rig::PutFile(R"(C:\PEER\QARV\DATA\Main Street(03).DAT)", source);
        rig::PutFile(R"(C:\PEER\QARV\DATA\Main Street.LGR)", image_);
        for (int i = 0; i < otherFiles; ++i) rig::PutFile(fmt::format(R"(C:\PEER\QARV\DATA\{}.DAT)", i), Bytes(10));
        rig::PutFile(R"(C:\PEER\default folder.reg)",
                     "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\BrindmoorLtd\\QARVPlus\\QVCommon32]\r\n"
                     "\"DefaultDir\"=\"C:\\\\QARV\\\\DATA\\\\\"\r\n");
        return std::make_unique<rig::PeerPc>(
            rig::PeerSetup{.portHere = 6,
                           .portThere = 2,
                           .drive = "PEER",
                           .command = "QARVlite2QARVplus.exe /server COM2",
                           .spoilFrameHolding = frames == Frames::AllWhole ? std::nullopt : std::optional(records_),
                           .cutThere = frames == Frames::CutAtTheRecords});
    }

    // Connects over the cable; once the default folder is listed and its headers read, adds Main Street(03).DAT for
    // the site that its image names.
    rig::Window ConnectAndAdd(std::size_t files) {
        EXPECT_TRUE(suite::Settings::Lite("ExportImport").SetNumber("ClientMode", 0));
        EXPECT_TRUE(suite::Settings::Lite("ExportImport").SetText("ClientPort", "COM6"));
        program_.emplace(rig::Start("QARVlite2QARVplus.exe"));
        rig::WaitForWindow("Connection Type").Click(IDOK);
        rig::WaitForWindow("Port Settings").Click(IDOK);
        const rig::Window frame = rig::WaitForWindowOfClass("QARVLiteExportClient");

        // The default folder is selected once its listing, of three pages for 300 files, has come.
        const rig::Window list = frame.Item(59651);
        WAIT_UNTIL(list.Rows().size() == files);
        EXPECT_EQ(rig::Window(frame.Item(59650)).TreeChildren({"C:", "QARV"}), std::vector<std::string>{"DATA"});
        WAIT_UNTIL(std::ranges::any_of(list.Rows(), [](const auto& row) { return row[1] == "O'Neil \"A\""; }));
        if (files == 300) frame.Screenshot("transfer-over-cable");
        const auto rows = list.Rows();
        const auto found = std::ranges::find_if(rows, [](const auto& row) { return row[0] == "Main Street(03).DAT"; });
        EXPECT_NE(found, rows.end());
        const int row = static_cast<int>(found - rows.begin());
        list.SelectRow(row);  // Which scrolls it into sight for the click.
        list.ClickAt(list.CellCenter(row, 0));
        frame.ChooseCommand(ID_ADD);
        const rig::Window dialog = rig::WaitForWindow("Select QARV Plus Id");
        EXPECT_EQ(dialog.Item(IDC_PROPOSED_ID).Text(), "0017");
        dialog.Click(IDOK);
        return frame;
    }

    // Transfers what the transfer list holds; returns the page's rows.
    static std::vector<std::vector<std::string>> RunPage(const rig::Window& frame) {
        frame.Item(IDC_NEXT).Click();
        const rig::Window page = rig::WaitForWindow("Transferring Data");
        WAIT_UNTIL(page.Item(IDCANCEL).Text() == "OK");
        auto rows = page.Item(IDC_TRANSFER_LIST).Rows();
        page.Click(IDCANCEL);
        return rows;
    }

    void ListAndTransfer(Frames frames);
};

void OverTheCable::ListAndTransfer(Frames frames) {
    const std::unique_ptr<rig::PeerPc> peer = StartServer(source_, 299, frames);
    rig::Listener listener(suite::Audience::Sibling);
    const rig::Window frame = ConnectAndAdd(300);
    const rig::Window transfers = frame.Item(59652);
    if (frames == Frames::CutAtTheRecords) {
        // The page gives way to the message and the wizard; the same connection again keeps the lists.
        frame.Item(IDC_NEXT).Click();
        WaitForStopMessage("Communication with remote computer failed.").Click(IDOK);
        const rig::Window type = rig::WaitForWindow("Connection Type");
        EXPECT_TRUE(type.Item(IDC_SERIAL).IsChecked());
        type.Click(IDOK);
        rig::WaitForWindow("Port Settings").Click(IDOK);
        WAIT_UNTIL(!rig::WindowTitled("Port Settings"));
        EXPECT_EQ(transfers.Rows().size(), 1u);
        EXPECT_EQ(frame.Item(59651).Rows().size(), 300u);
        EXPECT_FALSE(rig::FileExists(kTarget));
        EXPECT_EQ(listener.Count(qarv::Command::DataChanged), 0u);
    } else {
        const auto rows = RunPage(frame);
        EXPECT_EQ(rows[0][1], "Completed Ok");
        EXPECT_EQ(rows[0][5], "Transferred from 00:00:00  1 Jan 2000 to 01:00:00  1 Jan 2000.");
        EXPECT_EQ(rig::FileBytes(kTarget), source_);
        EXPECT_EQ(rig::FileBytes(R"(C:\STORE\LGR\0017.LGR)"), image_);
        EXPECT_EQ(listener.WaitFor(qarv::Command::DataChanged), 0x0011FF03u);
        EXPECT_EQ(listener.WaitFor(qarv::Command::DataSaved), 0x00110004u);
        EXPECT_EQ(qarv::Trim(Sql(database_, "SELECT Id, Name, Type FROM SITELIST")), "17|O'Neil \"A\"|Permanent");
    }
    frame.Close();
    EXPECT_EQ(rig::WaitForExit(*program_), 0U);
    EXPECT_EQ(peer->Unplug(), frames != Frames::AllWhole);
}

TEST_F(OverTheCable, ListsAFolderInPagesSelectsTheDefaultOneAndStoresWhatALocalTransferWould) {
    ListAndTransfer(Frames::AllWhole);
}

TEST_F(OverTheCable, AFrameDamagedOnTheWayIsAskedForAgainAndTheStoreEndsTheSame) {
    ListAndTransfer(Frames::OneDamaged);
}

TEST_F(OverTheCable, ACableCutDuringATransferLeadsThroughTheWizardAndTheListsStay) {
    ListAndTransfer(Frames::CutAtTheRecords);
}

TEST_F(OverTheCable, AbortLetsTheFileFinishAndKeepsTheListForAnotherTransfer) {
    // Some hundred pieces to read, so that the file is still being read when Abort is pressed.
    const Bytes large = test::DataFileBuilder(Strategy::Count).Site("O'Neil \"A\"").Repeat(7, 50000).Build();
    const std::unique_ptr<rig::PeerPc> peer = StartServer(large, 0, Frames::AllWhole);
    const rig::Window frame = ConnectAndAdd(1);
    const rig::Window transfers = frame.Item(59652);
    frame.Item(IDC_NEXT).Click();
    const rig::Window page = rig::WaitForWindow("Transferring Data");
    WAIT_UNTIL(page.Item(IDC_TRANSFER_LIST).Rows()[0][1] == "Reading Data");
    page.Click(IDCANCEL);
    page.WaitUntilGone();
    EXPECT_EQ(transfers.Rows().size(), 1u);
    EXPECT_TRUE(frame.Item(IDC_NEXT).IsEnabled());

    // Transferred again at once, the file waits for the first transfer, which finishes it, and then finds nothing
    // new; the page hears only of its own.
    const auto rows = RunPage(frame);
    EXPECT_EQ(rows[0][1], "Completed Ok");
    EXPECT_EQ(rows[0][5], "No new data to transfer.");
    EXPECT_EQ(rig::FileBytes(kTarget), large);
    frame.Close();
    EXPECT_EQ(rig::WaitForExit(*program_), 0U);
}

TEST_F(OverTheCable, EndedWhileReadingTheStoresFileIsAsItWasAndTheNextRunCompletesIt) {
    const Bytes large =
        test::DataFileBuilder(Strategy::Count).Site("O'Neil \"A\"").Repeat(7, 50000).Samples({8, 9}).Build();
    const std::size_t old = kDataFileHeaderSize + 2 * 1000;
    rig::PutFile(kTarget, ByteView(large).first(old));
    const std::unique_ptr<rig::PeerPc> peer = StartServer(large, 0, Frames::AllWhole);
    {
        const rig::Window frame = ConnectAndAdd(1);
        frame.Item(IDC_NEXT).Click();
        const rig::Window page = rig::WaitForWindow("Transferring Data");
        WAIT_UNTIL(page.Item(IDC_TRANSFER_LIST).Rows()[0][1] == "Reading Data");
        ASSERT_TRUE(TerminateProcess(program_->Handle(), 1));
        EXPECT_EQ(rig::WaitForExit(*program_), 1U);
    }
    EXPECT_EQ(rig::FileBytes(kTarget), Bytes(large.begin(), large.begin() + static_cast<std::ptrdiff_t>(old)));

    const rig::Window frame = ConnectAndAdd(1);
    const auto rows = RunPage(frame);
    EXPECT_EQ(rows[0][1], "Completed Ok");
    EXPECT_TRUE(rig::FileBytes(kTarget) == large);
    frame.Close();
    EXPECT_EQ(rig::WaitForExit(*program_), 0U);
    EXPECT_FALSE(peer->Unplug());
}

TEST_F(Client, ASilentPeerLeadsBackThroughTheWizardAndAPortThatDoesNotOpenIsSaid) {
    rig::Cable silent(4);
    rig::SetPortListed(5, true);
    EXPECT_TRUE(suite::Settings::Lite("ExportImport").SetNumber("ClientMode", 0));
    EXPECT_TRUE(suite::Settings::Lite("ExportImport").SetText("ClientPort", "COM4"));
    program_.emplace(rig::Start("QARVlite2QARVplus.exe"));
    rig::WaitForWindow("Connection Type").Click(IDOK);
    const rig::Window port = rig::WaitForWindow("Port Settings");
    EXPECT_EQ(port.Item(IDC_PORT_LIST).Text(), "COM4");
    EXPECT_EQ(port.Item(IDOK).Text(), "Connect >");
    port.Screenshot("transfer-port-settings");
    port.Click(IDOK);

    Bytes sent;
    const rig::Window failed = WaitForStopMessage("Communication with remote computer failed.");
    for (Bytes more = silent.Read(100ms); !more.empty(); more = silent.Read(100ms)) Append(sent, more);
    EXPECT_EQ(FramesIn(sent), 6);
    EXPECT_THAT(std::string(AsText(sent)), testing::HasSubstr("STRT "));
    failed.Screenshot("transfer-link-failed");
    failed.Click(IDOK);

    const rig::Window type = rig::WaitForWindow("Connection Type");
    EXPECT_FALSE(type.Item(IDC_SERVER).IsVisible());
    type.Item(IDC_LOCAL).SetChecked(true);
    type.Click(IDOK);
    const rig::Window frame = rig::WaitForWindowOfClass("QARVLiteExportClient");
    const rig::Window tree = frame.Item(59650);
    tree.SelectInTree({"C:", "SRC"});
    WAIT_UNTIL(frame.Item(59651).Rows().size() == 1);

    frame.ChooseCommand(ID_RECONNECT);
    const rig::Window again = rig::WaitForWindow("Connection Type");
    again.Item(IDC_SERIAL).SetChecked(true);
    again.Click(IDOK);
    const rig::Window ports = rig::WaitForWindow("Port Settings");
    ports.Item(IDC_PORT_LIST).Select("COM5");
    ports.Click(IDOK);
    WaitForStopMessage("Could not open Communications Port.").Click(IDOK);
    rig::WaitForWindow("Connection Type").Click(IDCANCEL);
    EXPECT_EQ(rig::WaitForExit(*program_), 0U);
}

// Answered Server, the program serves on the port chosen on the wizard's page; with no port listed there, on the
// stored server port. Only the wizard's answer is stored.
TEST_F(Client, AnsweringServerServesOnThePortChosenOrElseOnTheStoredOne) {
    struct Case {
        int cablePort;
        bool portsListed;
        std::optional<std::string> storedServerPort;
        std::string clientPort;
    };
    for (const Case& c : {Case{3, true, std::nullopt, "COM3"}, Case{4, false, "COM4", ""}}) {
        SCOPED_TRACE(c.clientPort);
        const suite::Settings settings = suite::Settings::Lite("ExportImport");
        EXPECT_TRUE(settings.SetNumber("ClientMode", 1));
        settings.Remove("ServerPort");
        if (c.storedServerPort) {
            EXPECT_TRUE(settings.SetText("ServerPort", *c.storedServerPort));
        }
        rig::Cable cable(c.cablePort);
        rig::SetPortListed(1, c.portsListed);
        rig::SetPortListed(c.cablePort, c.portsListed);
        program_.emplace(rig::Start("QARVlite2QARVplus.exe"));

        const rig::Window type = rig::WaitForWindow("Connection Type");
        EXPECT_EQ(type.Item(889).Text(), "&Help");
        type.Item(IDC_SERVER).SetChecked(true);
        type.Click(IDOK);
        const rig::Window first = rig::WaitForWindow("Port Settings");
        first.Click(IDC_BACK);
        const rig::Window again = rig::WaitForWindow("Connection Type");
        EXPECT_TRUE(again.Item(IDC_LOCAL).IsChecked());  // The stored answer, not the one just given.
        again.Item(IDC_SERVER).SetChecked(true);
        again.Click(IDOK);
        const rig::Window port = rig::WaitForWindow("Port Settings");
        EXPECT_EQ(port.Item(IDOK).Text(), "Next >");
        EXPECT_FALSE(port.Item(IDC_SERIAL_ICON).IsVisible());
        EXPECT_TRUE(port.Item(IDC_SERVER_PORT_ICON).IsVisible());
        if (c.portsListed) port.Item(IDC_PORT_LIST).Select("COM3");
        EXPECT_EQ(port.Item(IDC_PORT_LIST).Text(), c.clientPort);
        port.Click(IDOK);

        const rig::Window server = rig::WaitForWindowOfClass("QARVLiteExportServer");
        EXPECT_EQ(StartSession(cable), "200 OK");
        EXPECT_EQ(settings.Number("ClientMode"), 2U);
        EXPECT_EQ(settings.Text("ClientPort"), c.clientPort);
        EXPECT_EQ(settings.Text("ServerPort"), c.storedServerPort);
        server.Post(WM_COMMAND, 57665);
        EXPECT_EQ(rig::WaitForExit(*program_), 0U);
    }
}

}  // namespace
}  // namespace qarv::transfer
