#include "common/base/file_system.h"

#include <gmock/gmock.h>

#include "tests/fakes/memory_file_system.h"

namespace qarv {
namespace {

const std::string kPath = R"(C:\data\a.dat)";

TEST(SafeWrites, AReplacedFileIsOldOrNewWhicheverWriteFails) {
    test::ForEachFailingWrite([](test::MemoryFileSystem& files) {
        files.Put(kPath, "old");
        const bool written = WriteWholeFile(files, kPath, AsBytes("new text"));
        EXPECT_EQ(written, !files.HasFailed());
        EXPECT_EQ(files.Text(kPath), written ? "new text" : "old");
        EXPECT_THAT(files.Paths(), testing::ElementsAre(kPath));
    });
}

TEST(SafeWrites, ANewFileNeverTakesAnothersPlace) {
    test::MemoryFileSystem files;
    files.Put(kPath, "old");
    PendingFile file(files, kPath);
    file.Write(AsBytes("new"));
    EXPECT_FALSE(file.CommitAsNew());
    EXPECT_EQ(files.Text(kPath), "old");
}

TEST(SafeWrites, AnAppendCutsATornRecordAndIsWholeOrAbsent) {
    test::ForEachFailingWrite([](test::MemoryFileSystem& files) {
        files.Put(kPath, "AABB?");
        const auto file = files.Open(kPath, OpenMode::Update, Sharing::None);
        bool written = false;
        {
            PendingAppend append(*file, 4);
            append.WriteRepeated(AsBytes("--"), 40'000);
            append.Write(AsBytes("CC"));
            written = append.Commit();
        }
        EXPECT_EQ(written, !files.HasFailed());
        EXPECT_EQ(files.Text(kPath), written ? "AABB" + std::string(80'000, '-') + "CC" : "AABB");
    });
}

}  // namespace
}  // namespace qarv
