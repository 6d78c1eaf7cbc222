// The guide's picture of Wirehand's search for a logger: the demo's, on a PC that has not reached it before.
#include "common/suite/settings.h"
#include "tests/guide_demo_week.h"
#include "tests/rig/rig.h"

namespace qarv::guide {
namespace {

TEST(GuideSearch, FindsTheDemosLoggerOnItsPort) {
    suite::Settings::Lite("Local").Remove("PortNumber");
    const DemoFiles files = DownloadTheDemosWeek("guide-wirehand-search");
    EXPECT_EQ(suite::Settings::Lite("Local").Number("PortNumber"), 3U);
    EXPECT_TRUE(rig::FileExists(files.flow));
}

}  // namespace
}  // namespace qarv::guide
