#include "common/formats/zkj_file.h"
#include "datafiles/tests/library_fixture.h"
#include "tests/builders/hex.h"
#include "tests/builders/zkj_file_builder.h"

namespace qarv::datafiles {
namespace {

using test::Hex;
using test::ZkjFileBuilder;

class HandheldFiles : public LibraryFixture {
protected:
    DataSeries OpenFile(const ZkjFileBuilder& file) {
        Put("a.zkj", file.Build());
        return Open("a.zkj");
    }
};

TEST(HeaderFields, RowsEndInAnyOfFourWays) {
    const std::string text = "a\r\nb\n\rc\r\rd\n!e\\\\?f";
    EXPECT_EQ(GetHeaderField(text, 3, 1), "c");
    EXPECT_EQ(GetHeaderField(text, 3, 2), std::nullopt);
    EXPECT_EQ(GetHeaderField(text, 4, 1), "");
    EXPECT_EQ(GetHeaderField(text, 6, 1), "e");
    EXPECT_EQ(GetHeaderField(text, 6, 3), "f");
    EXPECT_EQ(GetHeaderField(text, 7, 1), std::nullopt);
}

TEST_F(HandheldFiles, TheNotepadDescribesTheChannel) {
    const DataSeries series =
        OpenFile({.start = {1995, 6, 7, 8, 9, 10},
                  .end = DateTime{1995, 6, 8},
                  .preambleLevel = 127,
                  .siteRow = R"(Site code\X\!Qarv Id\?77\My site name\Long Weir)",
                  .channelRow = R"(Name\Depth\Span\100.0 l/s \Offset\5\Raw\127\Padding\0\)" + std::string(99, 'x'),
                  .memory = Hex("00 FE")});
    const DataInfo& info = series.Info();
    EXPECT_EQ(info.header,
              (DataFileHeader{
                  "Long Weir", Strategy::Analogue, {1995, 6, 7, 8, 9, 10}, Tenths{9000}, "Depth", "l/s", 200, 5}));
    EXPECT_EQ(std::tuple(info.loggerId, info.channel, info.preambleLevel), std::tuple(77, 1, 105));
    EXPECT_EQ(All(series), (Values{0, 32766}));
}

TEST_F(HandheldFiles, WithoutANotepadTheTypeDescribesIt) {
    const DataInfo info =
        OpenFile({.type = InputType::Event, .start = {2000, 1, 1, 0, 0, 17}, .siteRow = "Alone"}).Info();
    EXPECT_EQ(
        info.header,
        (DataFileHeader{"No site name", Strategy::Event, {2000, 1, 1, 0, 0, 10}, 10s, "Event", "pulse/h", 11795760}));
    EXPECT_EQ(std::tuple(info.loggerId, info.sampleCount), std::tuple(65535, 1));

    const DataInfo state = OpenFile({.type = InputType::State}).Info();
    EXPECT_EQ(std::tuple(state.lowLabel, state.highLabel, state.header.range), std::tuple("LOW", "HIGH", 25));
    EXPECT_EQ(OpenFile({.type = InputType::State, .channelRow = R"(a\b\c\On\e\Off)"}).Info().lowLabel, "Off");
}

TEST_F(HandheldFiles, ARateUnitScalesEvents) {
    // 100 l/s a pulse, counted per minute, every 10 seconds: 100 x 327660 / 100 tenths x 60.
    const DataInfo info =
        OpenFile({.type = InputType::Event, .channelRow = R"(Name\Flow\Span\100.0 l/s\Offset\0\Rate\/m)"}).Info();
    EXPECT_EQ(std::tuple(info.header.units, info.header.range), std::tuple("l/s/m", 19659600));
}

TEST_F(HandheldFiles, MemoryBytesBecomeSamples) {
    EXPECT_EQ(All(OpenFile({.type = InputType::Frequency, .memory = Hex("81 02 01")})), Values{-130});
    EXPECT_EQ(All(OpenFile({.type = InputType::ShaftEncoder, .memory = Hex("81 02")})), Values{130});
    EXPECT_EQ(All(OpenFile({.type = InputType::Count, .memory = Hex("0000 0000")})), (Values{0, 0}));
    EXPECT_EQ(All(OpenFile({.type = InputType::Count, .start = After(1), .memory = Hex("0000 0000")})),
              (Values{kGap, 0}));

    // The time mark at the end closes the events: nothing is known after the last of them.
    ZkjFileBuilder events{.type = InputType::Event, .memory = Hex("000A 000E")};
    Append(events.memory, events.TimeMark({2000, 1, 2}));
    const DataSeries series = OpenFile(events);
    EXPECT_EQ(series.Info().sampleCount, 8641);
    EXPECT_EQ(At(series, {12, 14, 8640}), (Values{16385, 7, kGap}));
}

TEST_F(HandheldFiles, ALongStateFileIsSavedWhole) {
    ZkjFileBuilder file{.type = InputType::State, .count = 10, .unit = IntervalUnit::Second};
    for (std::uint16_t day = 1; day <= 5; ++day) {
        Append(file.memory, file.TimeMark({2000, 1, day}));
        for (int tick = 0; tick < 8640; ++tick) {
            Append(file.memory, Bytes{LowByte(tick >> 7 | (tick % 3 == 0 ? 0x80 : 0)), LowByte(tick & 0x7F)});
        }
    }
    const DataSeries series = OpenFile(file);
    EXPECT_EQ(std::tuple(series.Info().sampleCount, series.Info().cacheSize), std::tuple(43200, 65535));
    EXPECT_EQ(At(series, {43197, 43198}), (Values{32766, 0}));

    ASSERT_TRUE(series.SaveDatFromZKJ("C:\\data\\b.dat"));
    const DataSeries saved = Open("b.dat");
    EXPECT_EQ(saved.Info().fileStrategy, Strategy::StateEvent);
    EXPECT_EQ(All(saved), All(series));
    EXPECT_FALSE(saved.SaveDatFromZKJ("C:\\data\\c.dat"));
}

TEST_F(HandheldFiles, UnusableOnesAreRefused) {
    for (const ZkjFileBuilder& file : {ZkjFileBuilder{.unit = IntervalUnit{3}},
                                       {.count = 0},
                                       {.count = 2, .unit = IntervalUnit::Hour},
                                       {.threshold = true, .count = 5, .unit = IntervalUnit::Second}}) {
        Put("a.zkj", file.Build());
        EXPECT_EQ(Refusal("a.zkj"), Texts{"(a.zkj) Time Base Units Not Supported!"});
    }
    Put("a.zkj", ZkjFileBuilder{.channelRow = std::string(230, 'x')}.Build());
    EXPECT_EQ(Refusal("a.zkj"), Texts{"Error reading file - a.zkj"});
}

}  // namespace
}  // namespace qarv::datafiles
