#include "datafiles/tests/library_fixture.h"
#include "tests/builders/image_builder.h"

namespace qarv::datafiles {
namespace {

using DataFiles = LibraryFixture;
using enum Strategy;

TEST_F(DataFiles, HandlesFollowTheHighestAndRestart) {
    Put("a.dat", DataFileBuilder(Count));
    const auto open = [&] { return static_cast<int>(library.OpenData("a.dat", {}, "")); };
    const auto close = [&](int handle) { return library.CloseData(DataHandle(handle)); };
    EXPECT_EQ((std::vector{open(), open(), open()}), (std::vector{1000, 1001, 1002}));
    EXPECT_TRUE(close(1002) && close(1000));
    EXPECT_FALSE(close(1000));
    EXPECT_EQ(open(), 1002);
    EXPECT_TRUE(close(1001) && close(1002));
    EXPECT_EQ(open(), 1000);
    EXPECT_EQ(library.GetSample(DataHandle::None, 0, {}), kGap);
}

TEST_F(DataFiles, EachStrategyReadsInTheCommonScale) {
    const std::tuple<Strategy, std::vector<int>, Values> cases[] = {
        {Analogue, {0, 254, 255}, {0, 32766, kGap}},
        {Strategy{48}, {}, {}},
        {Word, {40000, 0xFFFF}, {40000, kGap}},
        {Count, {-32766, 16254, 16255, 32767, -32767, -32768}, {-32766, 16254, kGap, kGap, kGap, kGap}},
        {Statistics, {9, 1, 5, 2, 7, 7}, {645}},  // A cut last record does not count.
    };
    for (const auto& [strategy, raw, expected] : cases) {
        Put("a.dat", DataFileBuilder(strategy).Samples(raw));
        const DataSeries series = Open("a.dat");
        EXPECT_EQ(All(series), expected) << static_cast<int>(strategy);
        EXPECT_EQ(At(series, {-1, series.Info().sampleCount}), (Values{kGap, kGap}));
    }
    Put("a.dat", DataFileBuilder(Count).Samples({16255}));
    EXPECT_EQ(OpenInOlder("a.dat").Sample(0), 16255);
}

TEST_F(DataFiles, TheDeviationCombinesWithTheMean) {
    Put("a.dat", DataFileBuilder(Statistics).Samples({200, 50, 100, 0x8A}));
    const DataSeries series = Open("a.dat");
    EXPECT_EQ(series.Sample(0, {Statistic::Maximum}), 25800);
    EXPECT_EQ(series.Sample(0, {Statistic::Deviation, DeviationMode::Alone}), 1290);
    EXPECT_EQ(series.Sample(0, {Statistic::Deviation, DeviationMode::AboveMean}), 13545);
    EXPECT_EQ(series.Sample(0, {Statistic::Deviation, DeviationMode::BelowMean}), 12255);
}

TEST_F(DataFiles, CopiesAreJoinedInTime) {
    Put("1234_05.DAT", DataFileBuilder(Count).Start(After(100)).Repeat(1, 500));
    const auto putTemporary = [&](const DataFileBuilder& file) { files.Put("C:\\tmp\\1234_05.DAT", file.Build()); };

    putTemporary(DataFileBuilder(Count).Repeat(2, 500));
    DataSeries series = Open("1234_05.DAT");
    const DataInfo& info = series.Info();
    EXPECT_EQ(std::tuple(info.copyOffset, info.sampleCount, info.tempCount), std::tuple(100, 600, 100));
    EXPECT_EQ(std::tuple(info.loggerId, info.channel, info.header.start), std::tuple(1234, 5, After(0)));
    EXPECT_EQ(At(series, {99, 100, 599, 0, 600}), (Values{2, 1, 1, 2, kGap}));
    EXPECT_EQ(Open("C:\\data\\1234_05.DAT").Info().sampleCount, 500);

    // Ten years later, which is beyond what DTSub can tell.
    putTemporary(DataFileBuilder(Count).Start(After(350'100)).Samples({7}));
    series = Open("1234_05.DAT");
    EXPECT_EQ(At(series, {499, 500, 349'999, 350'000}), (Values{1, kGap, kGap, 7}));

    putTemporary(DataFileBuilder(Count).Units("bar").Repeat(2, 3));
    EXPECT_EQ(Open("1234_05.DAT").Info().tempPath, "");
    files.Remove("C:\\data\\1234_05.DAT");
    series = Open("1234_05.DAT");
    EXPECT_EQ(std::tuple(info.mainPath, info.header.units, All(series)), std::tuple("", "bar", Values{2, 2, 2}));
}

TEST_F(DataFiles, TemporarySitesAreMarkedAndNeverReloaded) {
    files.Put("C:\\v1.2\\1234_01.007", DataFileBuilder(StateEvent).Site(std::string(28, 'x')).Event(3, 254).Build());
    const DataSeries series = Open("C:\\v1.2\\1234_01.007");
    EXPECT_EQ(series.Info().header.site, std::string(25, 'x') + " [t]");
    EXPECT_EQ(series.Sample(3), 32766);
    EXPECT_FALSE(series.IsDataMine(1234 << 16 | 1));
}

TEST_F(DataFiles, WhatCannotBeOpenedIsRefused) {
    Put("zero.dat", DataFileBuilder(Count).Interval(0s));
    Put("unknown.dat", DataFileBuilder(Strategy{19}));
    Put("short.dat", Bytes(77));
    EXPECT_EQ(Refusal("name"), Texts{"Error reading file - name"});
    for (const char* name : {"name.xyz", "zero.dat", "unknown.dat"})
        EXPECT_EQ(Refusal(name), Texts{"Invalid Data File"});
    for (const char* name : {"short.dat", "absent.dat", "1234_01.007"}) EXPECT_EQ(Refusal(name), Texts{});
    EXPECT_EQ(Refusal("1234_01.dat", {.offerDownload = false}), Texts{});

    const std::string offer = "Error reading file - 1234_01.dat\nDownload data from\nNEW logger with this ID ?";
    EXPECT_EQ(Refusal("1234_01.dat"), Texts{offer});
    library.download = [](int) { return true; };
    EXPECT_EQ(Refusal("1234_01.dat"), (Texts{offer, "No Data Downloaded"}));

    const std::string longPath = "C:\\" + std::string(91, 'x') + "\\a.dat";
    files.Put(longPath, DataFileBuilder(Count).Build());
    EXPECT_NE(library.OpenData(longPath, {}, ""), DataHandle::None);
    EXPECT_EQ(older.OpenData(longPath, {}, ""), DataHandle::None);
}

TEST_F(DataFiles, AWindowMovesOverTheFileAndHoldsNothingStale) {
    Put("a.dat", DataFileBuilder(Analogue).Repeat(1, 70'000).Repeat(2, 30'000));
    const DataSeries series = Open("a.dat");
    const auto windowStart = [&] { return library.GetDataInfo(series.Info().handle)->cacheStart; };
    EXPECT_EQ(At(series, {70'000, 69'999}), (Values{258, 129}));
    EXPECT_EQ(windowStart(), 40'000);

    Put("a.dat", DataFileBuilder(Analogue).Repeat(3, 10));
    EXPECT_EQ(At(series, {20, 70'000}), (Values{kGap, kGap}));
    EXPECT_EQ(windowStart(), -1);
    EXPECT_TRUE(files.Remove("C:\\data\\a.dat"));  // It is not held open.
}

TEST_F(DataFiles, FlowIsInferredInsideTheDaysWindow) {
    DataFileBuilder file(Statistics);
    for (const int deviation : {1, 2, 3, 255, 5, 6}) file.Samples({0, 0, 0, deviation});
    Put("1234_01.DAT", file.Start(After(3)));
    EXPECT_EQ(Open("1234_01.DAT", {.inferFlow = true}).Info().header.strategy, Statistics);
    EXPECT_EQ(library.messages, Texts{"Error Reading\nLogger File"});

    Bytes image = test::ImageBuilder().Table(1, 2, 9).Table(2, 'A', 4).Build();
    image[32] = 4;
    image[33] = 8;
    files.Put("C:\\lgr\\1234.LGR", image);
    const DataSeries series = Open("1234_01.DAT", {.inferFlow = true});
    EXPECT_EQ(series.Info().header.measurand, "Inf. of Flow");
    EXPECT_EQ(All(series), (Values{0, 258, 645, kGap, 645, 0}));
    series.SetRunningValue(1000);
    EXPECT_EQ(series.Sample(1), 1258);
    EXPECT_EQ(series.Sample(6), kGap);
    EXPECT_EQ(series.RunningValue(), 0);
}

TEST_F(DataFiles, StateLabelsComeFromTheNotepad) {
    const auto labels = [](const DataSeries& series) { return series.Info().lowLabel + "|" + series.Info().highLabel; };
    Put("1234_02.DAT", DataFileBuilder(StateEvent));
    Put("Weir(02).dat", DataFileBuilder(StateEvent));
    EXPECT_EQ(labels(Open("1234_02.DAT")), "LOW|HIGH");

    const Bytes image =
        test::VskImageBuilder("U100").Notepad({"1", "2", "3", "4", "5", R"(a\b\c\! Running\e\Stopped again)"}).Build();
    files.Put("C:\\lgr\\1234.LGR", image);
    Put("Weir.LGR", image);
    EXPECT_EQ(labels(Open("1234_02.DAT")), "Stopped ag|Running");
    EXPECT_EQ(labels(Open("Weir(02).dat")), "Stopped ag|Running");
    EXPECT_EQ(labels(OpenInOlder("1234_02.DAT")), "Stopped ag| Running");
    EXPECT_EQ(labels(OpenInOlder("Weir(02).dat")), "LOW|HIGH");
}

TEST_F(DataFiles, TheRecordHasItsFieldsWhereCallersReadThem) {
    Put("1234_05.DAT", DataFileBuilder(StateEvent).Event(6, 254));
    DataInfo info = Open("1234_05.DAT").Info();
    info.definitionBlock = 0x1122'3344'5566'7788;
    info.rangeGiven = true;

    const Bytes record = EncodeDataInfo(info);
    const auto at = [](const Bytes& bytes, std::size_t offset) { return ByteReader(bytes).Seek(offset); };
    ASSERT_EQ(record.size(), 2083u);
    EXPECT_EQ(at(record, 18).Text(512), "C:\\data\\1234_05.DAT");
    EXPECT_EQ(std::tuple(record[1072], record[1998], record[2015], record[2046]), std::tuple(2, 1, 5, 20));
    EXPECT_EQ(std::tuple(at(record, 1276).I32(), at(record, 1329).U16(), at(record, 1343).U16()),
              std::tuple(7, 1234, 15));
    EXPECT_EQ(std::tuple(at(record, 1288).F64(), at(record, 1546).F64()), std::tuple(32766, -300));
    EXPECT_EQ(at(record, 2003).U32(), 0x5566'7788u);
    EXPECT_EQ(at(record, 2035).Text(11), "HIGH");
    EXPECT_EQ(at(record, 2055).U64(), info.definitionBlock);

    DataInfo read = ReadDataInfo(record).value();
    read.definition = info.definition;
    EXPECT_EQ(EncodeDataInfo(read), record);

    const Bytes small = EncodeDataInfo(info, kOlderDataInfoRecord);
    ASSERT_EQ(small.size(), 1231u);
    EXPECT_EQ(std::tuple(at(small, 501).U16(), at(small, 718).F32(), at(small, 1199).F32()),
              std::tuple(1234, -300, 32766));
}

}  // namespace
}  // namespace qarv::datafiles
