#include "tests/rig/rig.h"
#include "win/tests/sample_ids.h"

namespace qarv::win {
namespace {

using testing::ElementsAre;

class SampleProgram : public testing::Test {
protected:
    rig::Window OpenOptions() {
        main_.ChooseMenu({"File", "Options..."});
        return rig::WaitForWindow("Options");
    }

    Process process_ = rig::Start(rig::TestBinaryPath("win_sample.exe"));
    rig::Window main_ = rig::WaitForWindow("Sample");
};

TEST_F(SampleProgram, ADialogTakesAllOfItsEntriesOrNone) {
    rig::Window dialog = OpenOptions();
    dialog.Item(IDC_NAME).Type("first");
    EXPECT_EQ(dialog.Text(), "Options (edited)");
    dialog.Item(IDC_DECIMALS).Type("10");
    dialog.Click(IDOK);
    rig::AnswerMessageBox("Enter an integer between 0 and 9.");
    dialog.Click("Cancel");
    WAIT_UNTIL(main_.Text() == "none 2 false 0");

    dialog = OpenOptions();
    dialog.Item(IDC_NAME).Type("too long");
    dialog.Item(IDC_DECIMALS).Type("9");
    dialog.Item("With time").SetChecked(true);
    dialog.Item(IDC_UNITS).Select("bar");
    dialog.Click(IDOK);
    WAIT_UNTIL(main_.Text() == "too l 9 true 1");
    EXPECT_TRUE(main_.IsMenuChecked({"File", "Options..."}));
}

TEST_F(SampleProgram, CommonControlsShowWhatTheyWereGiven) {
    const rig::Window dialog = OpenOptions();
    EXPECT_THAT(dialog.Item(IDC_ROWS).Rows(), ElementsAre(ElementsAre("Hill", "42")));
    EXPECT_THAT(dialog.Item(IDC_TREE).TreeChildren({"C:"}), ElementsAre("data"));
    dialog.Item(IDC_TABS).Select("Two");
    EXPECT_EQ(dialog.Item(IDC_TABS).SelectedIndex(), 1);
    dialog.Screenshot("win-sample");
}

TEST_F(SampleProgram, CommandsAreRoutedAndOneWithoutAHandlerIsDisabled) {
    EXPECT_FALSE(main_.IsMenuEnabled({"File", "Unhandled"}));
    rig::PutFile(R"(C:\my data\a.dat)", "");
    main_.ChooseMenu({"File", "Open..."});
    rig::AnswerFileDialog("Open", R"(C:\my data\a.dat)");
    WAIT_UNTIL(main_.Text() == R"(C:\my data\a.dat)");
    main_.Close();
    EXPECT_EQ(rig::WaitForExit(process_), 0U);
}

}  // namespace
}  // namespace qarv::win
