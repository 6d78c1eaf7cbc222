// The start of every test program that runs under Wine.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "tests/rig/cable.h"
#include "tests/rig/desktop.h"
#include "tests/rig/suite_folder.h"

namespace qarv::rig {
namespace {

void EndIfHung() {
    const int limit = std::stoi(EnvironmentValue("QARV_TIME_LIMIT").value_or("300"));
    if (limit == 0) return;
    std::thread([limit] {
        Sleep(limit * 1000);
        fmt::print("The test still runs after {} s.\n{}\n", limit, DescribeDesktop());
        std::fflush(stdout);
        TerminateProcess(GetCurrentProcess(), 1);
    }).detach();
}

// The answer of a test program that tested nothing because the session was broken; wine_session.py knows it.
constexpr int kNoDesktop = 125;

// Wine brings its desktop up with the first window of a session. Should that fail, no test could pass, and each would
// blame its own first window.
bool DesktopIsUp() {
    const HWND probe = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    if (probe == nullptr) return false;
    DestroyWindow(probe);
    return true;
}

// A test that fails midway leaves its programs open, and their windows would stand in for the next test's.
class EndsWhatATestStarted : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override { EndStartedPrograms(); }
};

}  // namespace
}  // namespace qarv::rig

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    try {
        qarv::rig::RemoveAllPorts();
    } catch (const std::exception& error) {
        // Outside a test nothing would report it: the program would just end.
        fmt::print("{}\n", error.what());
        return EXIT_FAILURE;
    }
    if (!qarv::rig::DesktopIsUp()) {
        fmt::print("Wine's desktop did not come up (error {}).\n{}", GetLastError(),
                   qarv::rig::DescribeRunningPrograms());
        return qarv::rig::kNoDesktop;
    }
    qarv::rig::EndIfHung();
    testing::UnitTest::GetInstance()->listeners().Append(new qarv::rig::EndsWhatATestStarted);
    return RUN_ALL_TESTS();
}
