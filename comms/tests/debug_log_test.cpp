#include "comms/core/debug_log.h"

#include <gtest/gtest.h>

#include "tests/fakes/fake_clock.h"
#include "tests/fakes/memory_file_system.h"

namespace qarv::comms {
namespace {

TEST(DebugLog, StampsLinesByTheTwelveHourClockAndKeepsDetailOutUnlessAsked) {
    const std::string path = R"(C:\QARVDbg.txt)";
    test::MemoryFileSystem files;
    test::FakeClock clock({2026, 12, 14, 0, 5, 0});
    DebugLog log(files, clock, path);

    log.Write("midnight", Importance::Always);
    log.Write("unwanted");
    log.SetVerbose(true);
    clock.Sleep(12h + 5s);
    log.Write(LogCategory::Port, "noon", Importance::Detail);
    clock.Sleep(1h);
    {
        const auto viewer = files.Open(path, OpenMode::Read, Sharing::None);
        log.Write("lost");
    }
    log.Write("later");

    EXPECT_EQ(files.Text(path),
              "00:05:00 AM(14/12/2026)(Err=11,Imp=99)midnight\r\n"
              "12:05:05 PM(14/12/2026)(Err=1,Imp=1)noon\r\n"
              "01:05:05 PM(14/12/2026)(Err=11,Imp=4)later\r\n");
}

}  // namespace
}  // namespace qarv::comms
