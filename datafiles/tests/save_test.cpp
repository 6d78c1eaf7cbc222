#include "datafiles/tests/library_fixture.h"
#include "tests/builders/zkj_file_builder.h"

namespace qarv::datafiles {
namespace {

using Saving = LibraryFixture;
using enum Strategy;

constexpr char kPath[] = "C:\\data\\a.dat";

TEST_F(Saving, AFileCanBeSavedOntoItself) {
    for (const DataFileBuilder& file : {DataFileBuilder(Analogue).Repeat(254, 70'000).Missing().Samples({1}),
                                        DataFileBuilder(Statistics).Samples({9, 1, 5, 2}).Missing(),
                                        DataFileBuilder(Frequency).Samples({-32766, 32766}).Missing()}) {
        Put("a.dat", file);
        EXPECT_TRUE(library.SaveDat(Open("a.dat").Info().handle, kPath));
        EXPECT_EQ(files.Contents(kPath), file.Build());
    }
}

TEST_F(Saving, WhatTheRecordsCannotHoldIsNotWrapped) {
    Put("b.dat", DataFileBuilder(Analogue).Samples({10, 30}));
    Put("c.dat", DataFileBuilder(Analogue).Samples({20, 10}));
    ASSERT_TRUE(library.SaveDat(Open(R"("b.dat"-"c.dat")").Info().handle, kPath));
    EXPECT_EQ(All(Open("a.dat")), (Values{kGap, 1290}));

    Put("b.dat", DataFileBuilder(Event).Event(1).End());
    EXPECT_FALSE(library.SaveDat(Open("b.dat").Info().handle, kPath));
}

TEST_F(Saving, AnUnreadableSourceIsAFailure) {
    Put("b.dat", DataFileBuilder(Count).Samples({1}));
    const DataSeries series = Open("b.dat");
    files.Remove("C:\\data\\b.dat");
    EXPECT_FALSE(library.SaveDat(series.Info().handle, kPath));
    EXPECT_EQ(files.Paths(), Texts{});
}

TEST(SavingFails, AndLeavesTheOldFile) {
    for (const auto save : {&Library::SaveDat, &Library::SaveDatFromZKJ}) {
        test::ForEachFailingWrite([&](test::MemoryFileSystem& files) {
            files.Put("C:\\data\\b.zkj", test::ZkjFileBuilder{.memory = {1, 2, 3}}.Build());
            files.Put(kPath, "old");
            const auto before = files.Snapshot();
            test::MemoryDataLibrary library(files);
            const bool saved = (library.*save)(library.OpenData("C:\\data\\b.zkj", {}, ""), kPath);
            EXPECT_EQ(saved, !files.HasFailed());
            EXPECT_EQ(saved, files.Snapshot() != before);
        });
    }
}

}  // namespace
}  // namespace qarv::datafiles
