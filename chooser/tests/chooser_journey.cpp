// The real server, called through COM while the test plays the user.
#include "chooser/res/resource.h"
#include "chooser/tests/chooser_call.h"
#include "common/suite/settings.h"
#include "tests/builders/data_file_builder.h"
#include "tests/builders/link_file_builder.h"
#include "tests/builders/zkj_file_builder.h"

namespace qarv::chooser {
namespace {

using namespace rig;
using test::DataFileBuilder;
using testing::ElementsAre;

class Chooser : public testing::Test {
protected:
    Chooser() {
        // Where the last test left the chooser is no concern of the next.
        for (const char* name : {"DefaultTab", "DefaultDir"}) settings.Remove(name);
        const auto weir = [] { return DataFileBuilder(Strategy::Statistics).Site("Weir").Interval(1min); };
        PutFile(R"(C:\data\1_01.dat)", weir().Start({2011, 1, 1}).Repeat(0, 400).Build());
        PutFile(R"(C:\data\1_01.001)", weir().Start({2012, 6, 30}).Build());
        PutFile(R"(C:\data\1_02.dat)",
                DataFileBuilder(Strategy::Event).Site("Weir").Measurand("Flow").Event(959).End().Build());
        PutFile(R"(C:\data\0 total.sum)", R"(District,Flow="1_02.dat")");
        PutFile(R"(C:\data\notes.txt)", "Not data");
        PutFile(R"(C:\data\Older\mill.zkj)", test::ZkjFileBuilder{}.Build());
        PutFile(R"(C:\data\Older\parts.lnk)", test::LinkFileOf(weir().Header(), {}));
    }

    static std::vector<std::string> Names(const Window& list) {
        std::vector<std::string> names;
        for (const auto& row : list.Rows()) names.push_back(row.at(0));
        return names;
    }

    const suite::Settings settings = suite::Settings::Plus("QVCommon32");
};

TEST_F(Chooser, ProposesAFileAndRemembersItsPlace) {
    RegisterChooser();
    const Listener owner;
    Call proposing({.tab = 1, .folder = R"(c:\data)", .file = R"(D:\OLD\X.DAT)", .parent = owner});
    EXPECT_EQ(proposing->Item(IDC_TABS).SelectedIndex(), 1);
    EXPECT_FALSE(owner.IsEnabled());
    EXPECT_EQ(proposing.Press(IDOK), R"(C:\DATA\X.DAT)");
    EXPECT_TRUE(owner.IsEnabled());
    EXPECT_EQ(settings.Number("DefaultTab"), std::nullopt);
    EXPECT_EQ(settings.Text("DefaultDir"), R"(C:\data\)");

    Call astray({.folder = R"(c:\absent)"});
    EXPECT_EQ(astray->Item(IDC_FILE_NAME).Text(), R"(C:\DATA\)");
    EXPECT_FALSE(astray->Item(IDOK).IsEnabled());
    astray->Item(IDC_TABS).Select("Details");
    EXPECT_EQ(astray.Press(IDCANCEL), "");
    EXPECT_EQ(settings.Number("DefaultTab"), 2u);
    EXPECT_TRUE(FileExists(R"(C:\data\qvdtflif.#fi)"));

    settings.SetText("DefaultDir", R"(C:\gone\)");
    Call lost({});
    EXPECT_EQ(lost->Item(IDC_TABS).SelectedIndex(), 2);
    EXPECT_EQ(lost->Item(IDC_FILE_NAME).Text(), "");
    lost.Press(IDCANCEL);
    EXPECT_EQ(settings.Text("DefaultDir"), "\\");
    WAIT_UNTIL(!IsRunning("qvcommon32.exe"));
}

TEST_F(Chooser, ASiteStandsForItsFilesOnlyWhenSeveralAreWanted) {
    RegisterChooser();
    Call several({.folder = R"(C:\data)", .mode = 1});
    const Window sites = several->Item(IDC_SITE_TREE);
    EXPECT_THAT(sites.TreeChildren(), ElementsAre("District", "Weir"));
    EXPECT_THAT(sites.TreeChildren({"Weir", "Pressure"}), ElementsAre("1_01.001", "1_01.dat"));
    sites.SelectInTree({"Weir"});
    several->Screenshot("chooser-sites");
    several->Item(IDC_FOLDER_TREE).SelectInTree({"C:\\", "data", "Older"});
    WAIT_UNTIL(sites.TreeChildren().size() == 1);
    EXPECT_EQ(several.Press(IDOK), "C:\\data\\1_02.dat\r\nC:\\data\\1_01.001\r\nC:\\data\\1_01.dat");

    Call one({.folder = R"(C:\data)"});
    one->Item(IDC_SITE_TREE).SelectInTree({"Weir", "Flow"});
    one->Item(IDC_SITE_TREE).SelectInTree({"Weir"});
    EXPECT_EQ(one.Press(IDOK), R"(C:\data\1_02.dat)");
}

TEST_F(Chooser, DetailsSortAndPagesFollowTheFolder) {
    RegisterChooser();
    Call call({.tab = 2, .folder = R"(C:\data)"});
    const Window details = call->Item(IDC_FILE_LIST);
    EXPECT_THAT(details.Rows(), ElementsAre(ElementsAre("0 total.sum", "District", "Flow", "", ""),
                                            ElementsAre("1_01.001", "Weir", "Pressure", "30 Jun 2012", "30 Jun 2012"),
                                            ElementsAre("1_01.dat", "Weir", "Pressure", " 1 Jan 2011", " 1 Jan 2011"),
                                            ElementsAre("1_02.dat", "Weir", "Flow", " 1 Jan 2000", "11 Jan 2000")));
    const int startColumn = static_cast<int>(details.CellCenter(0, 3).x);
    details.ItemOfClass("SysHeader32").ClickAt({startColumn, 5});
    WAIT_UNTIL(Names(details) == std::vector<std::string>{"1_02.dat", "1_01.dat", "1_01.001", "0 total.sum"});
    details.ClickAt(details.CellCenter(1));
    WAIT_UNTIL(call->Item(IDC_FILE_NAME).Text() == R"(C:\data\1_01.dat)");
    call->Screenshot("chooser-details");

    call->Item(IDC_TABS).Select("Files");
    call->Item(IDC_FOLDER_TREE).SelectInTree({"C:\\", "data", "Older"});
    WAIT_UNTIL(call->Item(IDC_FILE_LIST).Send(LVM_GETITEMCOUNT) == 2);
    call->Screenshot("chooser-files");
    EXPECT_EQ(Names(details).size(), 4u);
    call->Item(IDC_TABS).Select("Details");
    WAIT_UNTIL(Names(details) == std::vector<std::string>{"mill.zkj", "parts.lnk"});
    details.DoubleClickAt(details.CellCenter(1));
    EXPECT_EQ(call.Answer(), R"(C:\data\Older\parts.lnk)");
}

TEST_F(Chooser, AHeadingSortsNamesByTheirCharacters) {
    for (const char* name : {"a_1.dat", "A1.dat", "a-2.dat"}) {
        PutFile(std::string(R"(C:\sorting\)") + name, DataFileBuilder(Strategy::Count).Build());
    }
    RegisterChooser();
    Call call({.tab = 2, .folder = R"(C:\sorting)"});
    const Window details = call->Item(IDC_FILE_LIST);
    WAIT_UNTIL(Names(details).size() == 3);
    details.ItemOfClass("SysHeader32").ClickAt({static_cast<int>(details.CellCenter(0, 0).x), 5});
    WAIT_UNTIL(Names(details) == std::vector<std::string>{"a-2.dat", "A1.dat", "a_1.dat"});
    call.Press(IDCANCEL);
}

TEST_F(Chooser, AFolderIsReadAgainAfterACollapse) {
    RegisterChooser();
    Call call({.folder = R"(C:\data)"});
    const Window folders = call->Item(IDC_FOLDER_TREE);
    folders.Press(VK_LEFT);
    PutFile(R"(C:\data\Recent\notes.txt)", "");
    folders.Press(VK_RIGHT);
    EXPECT_THAT(folders.TreeChildren({"C:\\", "data"}), testing::UnorderedElementsAre("Older", "Recent"));
    call.Press(IDCANCEL);
}

TEST_F(Chooser, AClientRegistersItAndCallsByName) {
    PutFile(SuitePath("caller.exe"), FileBytes(TestBinaryPath("chooser_caller.exe")));
    const auto caller = Start("caller.exe", R"(C:\data\Older)");
    const Window dialog = WaitForWindow("Select Data File");
    dialog.Item(IDC_SITE_TREE).SelectInTree({"Weir"});
    dialog.Click(IDOK);
    EXPECT_EQ(WaitForExit(caller), 0u);
    EXPECT_EQ(FileText(R"(C:\answer.txt)"), R"(C:\data\Older\parts.lnk|C:\data\Older\mill.zkj)");
    WAIT_UNTIL(!IsRunning("qvcommon32.exe"));
}

}  // namespace
}  // namespace qarv::chooser
