#include "win/disk.h"

#include "tests/rig/rig.h"

namespace qarv::win {
namespace {

TEST(Disk, AFileThatAViewerHoldsExistsAndIsNotReplaced) {
    const std::string path = R"(C:\new\deep\a.dat)";
    Disk disk;
    ASSERT_TRUE(disk.EnsureFolder(R"(C:\new\deep\)"));
    ASSERT_TRUE(WriteWholeFile(disk, path, AsBytes("old")));

    auto held = disk.Open(path, OpenMode::Read, Sharing::None);
    EXPECT_TRUE(disk.Exists(path));
    EXPECT_FALSE(WriteWholeFile(disk, path, AsBytes("new")));
    EXPECT_EQ(rig::FileText(path), "old");
    EXPECT_EQ(disk.List(R"(C:\new\deep)", "*").size(), 1U);

    held.reset();
    EXPECT_TRUE(WriteWholeFile(disk, path, AsBytes("new")));
    EXPECT_EQ(ReadWholeFile(disk, path), ToBytes("new"));
}

}  // namespace
}  // namespace qarv::win
