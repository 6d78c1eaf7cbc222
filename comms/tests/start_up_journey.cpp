#include "common/suite/settings.h"
#include "comms/res/app_ids.h"
#include "tests/rig/rig.h"

namespace qarv::comms {
namespace {

using testing::HasSubstr;

class StartUp : public testing::Test {
protected:
    static std::string Log() { return rig::FileText(rig::SuitePath("QARVDbg.txt")); }

    win::Process wirehand_ = rig::Start("Wirehand.exe");
    rig::Window window_ = rig::WaitForWindowOfClass("Zivavez1_AH");
};

TEST_F(StartUp, RunsHiddenAnswersAPingAndSavesItsSettingsAtTheEnd) {
    EXPECT_FALSE(window_.IsVisible());
    WAIT_UNTIL(rig::WindowTitled("Wine System Tray"));
    EXPECT_THAT(Log(),
                HasSubstr("(Err=11,Imp=99)********  Comms Driver Ver 1.23 Initialisation Starting ***********\r\n"));
    EXPECT_THAT(Log(), HasSubstr("Module directory: " + rig::SuitePath()));

    rig::Listener listener;
    suite::BroadcastCommand(Command::Ping, listener.AsRequester());
    EXPECT_EQ(listener.WaitFor(Command::PingReply), suite::PackWindow(window_));

    suite::BroadcastCommand(Command::Shutdown);
    EXPECT_EQ(rig::WaitForExit(wirehand_), 0U);
    EXPECT_EQ(suite::Settings::Lite("Local").Number("PortNumber"), 1U);
    EXPECT_THAT(Log(), HasSubstr("Destruction Finished"));
}

TEST_F(StartUp, ASecondCopyEndsAndLogoffEndsTheFirst) {
    EXPECT_EQ(rig::WaitForExit(rig::Start("Wirehand.exe")), 0U);
    EXPECT_THAT(Log(), HasSubstr("Cannot start Comms Handler.  Previous instance."));
    EXPECT_TRUE(rig::IsRunning(wirehand_));

    window_.Send(WM_ENDSESSION, TRUE);
    EXPECT_THAT(Log(), HasSubstr("Destruction Finished"));
}

TEST_F(StartUp, TheTrayIconOpensTheAboutBoxWhichDoesNotHoldUpTheEnd) {
    window_.Post(WM_USER + 101, 101, WM_LBUTTONDBLCLK);
    const rig::Window about = rig::WaitForWindow("About QARV Communications Handler");
    EXPECT_EQ(about.Item(IDC_SUITE_VERSION).Text(), "2014.1");
    EXPECT_EQ(about.Item(IDC_HANDLER_VERSION).Text(), "1.23");
    about.Screenshot("wirehand-about");

    suite::BroadcastCommand(Command::Shutdown);
    EXPECT_EQ(rig::WaitForExit(wirehand_), 0U);
}

TEST(StartUpElsewhere, TakesItsFolderWholeHoweverLongItsPath) {
    const std::string folder = R"(C:\)" + std::string(70, 'a') + R"(\)" + std::string(70, 'b') + R"(\)";
    rig::PutFile(folder + "Wirehand.exe", rig::FileBytes(rig::SuitePath("Wirehand.exe")));
    const win::Process wirehand = rig::Start(folder + "Wirehand.exe");
    rig::WaitForWindowOfClass("Zivavez1_AH");
    EXPECT_THAT(rig::FileText(folder + "QARVDbg.txt"), HasSubstr("Module directory: " + folder + "\r\n"));

    suite::BroadcastCommand(Command::Shutdown);
    EXPECT_EQ(rig::WaitForExit(wirehand), 0U);
}

}  // namespace
}  // namespace qarv::comms
