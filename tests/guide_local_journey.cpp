// The guide's pictures of the Communications window: on the PC of the demo's first download, its logger's port and
// baud rate chosen, and with a Workabout that has collected the demo's loggers.
#include "common/suite/command_message.h"
#include "common/suite/settings.h"
#include "local/res/ids.h"
#include "simulators/wire/recordings.h"
#include "tests/builders/data_file_builder.h"
#include "tests/builders/zkj_file_builder.h"
#include "tests/guide_demo_week.h"
#include "tests/rig/rig.h"
#include "win/registry.h"

namespace qarv::guide {
namespace {

constexpr int kLoggerPage = 0;
constexpr int kWorkaboutPage = 1;
constexpr int kPsionPage = 2;

// The handheld's link engine, standing in for its maker's, serves the subfolders of a folder as the handheld's drives.
void ServeTheHandheldFrom(const std::string& root) {
    const auto engine = win::RegistryKey::Create(
        HKEY_LOCAL_MACHINE, R"(Software\Classes\CLSID\{3C476900-F450-11CF-885E-0020AFC04E78}\InprocServer32)");
    (void)engine.WriteText("", rig::TestBinaryPath("handheld_engine.dll"));
    (void)engine.WriteText("ThreadingModel", "Apartment");
    (void)win::RegistryKey::Create(HKEY_CURRENT_USER, R"(Software\QARV Tests\Handheld Engine)").WriteText("Root", root);
}

// Ashby Road's two pressures, as a Workabout holds them after a week at the valve: before it, of a 100 m range, and
// after it, held near 32 m of a 50 m one.
void PutAshbyRoadOnTheHandheld(const std::string& root) {
    const std::vector<std::uint8_t> inlet =
        sim::DailyCurve(sim::Curve::Pressure, sim::MakeTime(2026, 12, 7), std::chrono::minutes(15), 7 * 24 * 4);
    std::vector<int> before;
    std::vector<int> after;
    for (const std::uint8_t value : inlet) {
        before.push_back(value);
        after.push_back(163 + (value - 127) / 6);
    }
    const auto channel = [](float range, const std::vector<int>& samples) {
        return test::DataFileBuilder(Strategy::Analogue)
            .Site("Ashby Road")
            .Start({2026, 12, 7})
            .Interval(Tenths{9000})
            .Measurand("Pressure")
            .Units("m")
            .Scale(range)
            .Samples(samples)
            .Build();
    };
    rig::PutFile(root + R"(\C\BRINDMOR\DAT\0318_01.DAT)", channel(100, before));
    rig::PutFile(root + R"(\C\BRINDMOR\DAT\0318_02.DAT)", channel(50, after));
    // Its settings: the list asks only that they be there.
    const std::string site = "Ashby Road";
    Bytes image{0, 0};
    image.insert(image.end(), site.begin(), site.end());
    image.push_back(0);
    rig::PutFile(root + R"(\C\BRINDMOR\LGR\0318.LGR)", image);
}

// Hilltop Reservoir's two channels, as the handheld collected them on the day after the demo's week.
void PutHilltopReservoirOnTheHandheld(const std::string& root) {
    const sim::DeviceTime day = sim::MakeTime(2026, 12, 14);
    const struct {
        const char* file;
        const char* notes;
        sim::Curve curve;
    } channels[] = {{"HILLTR01.ZKJ", R"(CH 1 NAME\Pressure\SCALE\10.0 m\OFFSET\0\SPAN\50)", sim::Curve::Pressure},
                    {"HILLTR02.ZKJ", R"(CH 1 NAME\Flow\SCALE\1.00 l/s\OFFSET\0\SPAN\4)", sim::Curve::Flow}};
    for (const auto& channel : channels) {
        test::ZkjFileBuilder file;
        file.start = {2026, 12, 14};
        file.siteRow = R"(SITE NAME\Hilltop Reservoir\QARV ID\42)";
        file.channelRow = channel.notes;
        const std::vector<std::uint8_t> samples = sim::DailyCurve(channel.curve, day, std::chrono::minutes(15), 96);
        file.memory.assign(samples.begin(), samples.end());
        rig::PutFile(root + R"(\C\BRINDMOR\DAT\)" + channel.file, file.Build());
    }
}

TEST(GuideLocal, ShowsTheLoggerAndPsionPages) {
    (void)DownloadTheDemosWeek();
    rig::Cable cable(3);  // The demo's logger stays on its port.
    suite::Settings::Plus("LocalComms").SetNumber("DefaultTab", kLoggerPage);
    const win::Process local = rig::Start("local.exe");
    const rig::Window window = rig::WaitForWindow("QARV Lite Communications");
    window.Settle();
    window.Screenshot("guide-local-logger");

    const rig::Window tabs = window.Item(IDC_ROUTE_TABS);
    tabs.Select(kPsionPage);
    WAIT_UNTIL(window.Shows("Receive Data"));
    window.Settle();
    window.Screenshot("guide-local-psion");

    suite::BroadcastCommand(Command::Shutdown);
    EXPECT_EQ(rig::WaitForExit(local), 0U);
}

TEST(GuideLocal, ListsTheDemosSitesOnTheWorkabout) {
    const std::string root = R"(C:\workabout)";
    ServeTheHandheldFrom(root);
    PutAshbyRoadOnTheHandheld(root);
    PutHilltopReservoirOnTheHandheld(root);
    suite::Settings::Plus("LocalComms").SetNumber("DefaultTab", kWorkaboutPage);
    const win::Process local = rig::Start("local.exe");
    const rig::Window window = rig::WaitForWindow("QARV Lite Communications");
    window.Click(IDC_SELECT_LOGGERS);
    WAIT_UNTIL(window.Shows("<< Hide Loggers"));
    const rig::Window loggers = window.Item(IDC_LOGGER_LIST);
    WAIT_UNTIL(loggers.Rows() == (std::vector<std::vector<std::string>>{{"0318", "LGR, DAT"}}));
    window.Settle();
    window.Screenshot("guide-local-workabout");
    window.Item(IDC_INNER_TABS).Select(1);
    WAIT_UNTIL(window.Item(IDC_SITE_LIST).Rows() ==
               (std::vector<std::vector<std::string>>{{"HILLTRxx.ZKJ", "C:", "01, 02"}}));

    suite::BroadcastCommand(Command::Shutdown);
    EXPECT_EQ(rig::WaitForExit(local), 0U);
}

}  // namespace
}  // namespace qarv::guide
