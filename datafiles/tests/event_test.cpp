#include "datafiles/tests/library_fixture.h"

namespace qarv::datafiles {
namespace {

using enum Strategy;

class Events : public LibraryFixture {
protected:
    // The value, the number of records and the next index.
    using Reading = std::tuple<double, int, int>;

    static Reading Read(const DataSeries& series, int index, std::uint16_t records = 0) {
        std::int32_t next = -1;
        const double value = series.Sample(index, {.records = &records, .nextIndex = &next});
        return {value, records, next};
    }
};

TEST_F(Events, PlainEventsGiveTheirRate) {
    Put("a.dat", DataFileBuilder(Event).Event(10).Event(14).End().Event(20).Event(20).Event(20).Event(22).End());
    const DataSeries series = Open("a.dat");
    EXPECT_EQ(series.Info().sampleCount, 23);
    EXPECT_EQ(Read(series, 12), Reading(16385, 0, 14));
    EXPECT_EQ(Read(series, 10), Reading(16385, 0, 0));
    EXPECT_EQ(Read(series, 17), Reading(kGap, 0, 20));
    EXPECT_EQ(At(series, {9, 14, 20, 21, 22}), (Values{kGap, kGap, 3 * 65540, 32770, kGap}));
    EXPECT_EQ(library.GetData(series.Info().handle, 20, {}), 3);
    EXPECT_EQ(library.GetData(series.Info().handle, 9, {}), 0x7FFF);
}

TEST_F(Events, HalfTicksCountAtHighResolution) {
    Put("a.dat",
        DataFileBuilder(HiResEvent).Interval(Tenths{1}).Event(kEventTimeFlag).Event(3).Event(kEventTimeFlag | 4));
    EXPECT_EQ(At(Open("a.dat"), {0, 1, 3}), (Values{26216, 26216, 43693}));
}

TEST_F(Events, ValuesHoldUntilTheNextRecord) {
    Put("a.dat", DataFileBuilder(FrequencyEvent).Event(2, 50).Event(5, 60).Event(5, -70).Event(8, 16255).End(9));
    const DataSeries series = Open("a.dat");
    EXPECT_EQ(std::tuple(series.Info().header.strategy, series.Info().fileStrategy),
              std::tuple(Frequency, FrequencyEvent));
    EXPECT_EQ(All(series), (Values{kGap, kGap, 50, 50, 50, -70, -70, -70, kGap, kGap}));
    EXPECT_EQ(Read(series, 5, 0), Reading(60, 2, 0));
    EXPECT_EQ(Read(series, 5, 1), Reading(-70, 2, 0));
    EXPECT_EQ(Read(series, 5, 9), Reading(kGap, 2, 0));
    EXPECT_EQ(Read(series, 3), Reading(50, 0, 5));
}

TEST_F(Events, TheLengthComesFromTheLastRealRecord) {
    const std::pair<DataFileBuilder, int> cases[] = {
        {DataFileBuilder(Event), 0},
        {DataFileBuilder(Event).End(), 0},
        {DataFileBuilder(Event).Event(5), 6},
        {DataFileBuilder(Event).Event(5).Event(9), 6},
        {DataFileBuilder(Event).Event(5).End().End(), 6},
        {DataFileBuilder(HiResEvent).Event(5).Event(kEventTimeFlag | 9), 10},
        {DataFileBuilder(StateEvent).Event(5).Event(kEndOfEvents).Samples({1, 2}), 6},
    };
    for (const auto& [file, length] : cases) {
        Put("a.dat", file);
        EXPECT_EQ(Open("a.dat").Info().sampleCount, length);
    }
}

TEST_F(Events, ALongFileReadsTheSameInAnyOrder) {
    constexpr int kRecords = 25'000;
    DataFileBuilder file(CountEvent);
    for (int record = 0; record < kRecords; ++record) file.Event(record * 3, record % 1000);
    Put("a.dat", file);
    const DataSeries series = Open("a.dat");
    const int count = series.Info().sampleCount;
    for (int index = 0; index < count; ++index) ASSERT_EQ(series.Sample(index), index / 3 % 1000);
    for (int index = count; index-- > 0;) ASSERT_EQ(series.Sample(index), index / 3 % 1000);
    EXPECT_LT(files.BytesRead(), 100 * file.Build().size());  // The window does not move for each record.
    for (int turn = 0; turn < 200; ++turn) {
        const int index = turn * 31'337 % count;
        ASSERT_EQ(series.Sample(index), index / 3 % 1000);
    }
}

TEST_F(Events, TheNextIndexOfJoinedCopiesIsInTheSeriesOwnNumbering) {
    files.Put("C:\\tmp\\a.dat", DataFileBuilder(CountEvent).Event(0, 1).Event(500, 2).Build());
    Put("a.dat", DataFileBuilder(CountEvent).Start(After(100)).Event(0, 3).Event(7, 4));
    const DataSeries series = Open("a.dat");
    EXPECT_EQ(Read(series, 50), Reading(1, 0, 100));
    EXPECT_EQ(Read(series, 102), Reading(3, 0, 107));
    EXPECT_EQ(Read(series, 107), Reading(4, 1, 0));
}

}  // namespace
}  // namespace qarv::datafiles
