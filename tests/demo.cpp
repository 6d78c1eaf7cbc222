// What scripts/demo runs: the suite, started as a user starts it, until the user exits the application bar.
#include "tests/rig/rig.h"

namespace qarv {
namespace {

TEST(Demo, RunsTheSuiteUntilTheBarEnds) {
    const win::Process bar = rig::Start("QARVLite.exe");
    EXPECT_EQ(bar.Wait(Milliseconds(INFINITE)), 0U);
}

}  // namespace
}  // namespace qarv
