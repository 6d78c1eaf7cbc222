#include <gtest/gtest.h>

#include "common/formats/channel_scale.h"
#include "common/formats/channel_stream.h"
#include "tests/builders/hex.h"
#include "tests/builders/printers.h"

namespace qarv::test {
namespace {

using enum InputType;

ChannelSettings QuarterHourly(InputType type, bool threshold = false) {
    return {{2020, 6, 1, 10, 7, 20}, 15, IntervalUnit::Minute, 1, threshold, type};
}

// The file's bytes, with the stream arriving in pieces of that size.
Bytes Decoded(const ChannelSettings& settings, const Bytes& bytes, std::size_t piece,
              StreamSource source = StreamSource::Download) {
    const Strategy strategy = InputTypeToStrategy(settings.threshold, settings.type);
    ChannelStream stream({source, settings, settings.start, *DownloadInterval(settings)});
    ByteWriter out;
    for (ByteReader in(bytes); !in.AtEnd();) {
        for (const auto& record : stream.Decode(in.Take(std::min(piece, in.Remaining())))) {
            WriteChannelRecord(out, strategy, record);
        }
    }
    if (const auto end = stream.ClosingIndex()) WriteEndOfEvents(out, strategy, static_cast<std::uint32_t>(*end));
    return out.Take();
}

TEST(ChannelSettings, AreReadWithTheirCentury) {
    const Bytes block = Hex("FF 63 0C 1F 17 07 0A 0F 01 02 00 01 00 88 00 02");
    ByteReader in(block);
    const ChannelSettings settings = ReadChannelSettings(in, EarliestLoggerYear({2010})).value();
    EXPECT_EQ(settings.start, (DateTime{1999, 12, 31, 10, 7, 23}));
    EXPECT_EQ(settings.Period(), 30min);
    EXPECT_EQ(settings.channel, 2);
    EXPECT_EQ(InputTypeToStrategy(settings.threshold, settings.type), Strategy::AnalogueEvent);
    EXPECT_EQ(DownloadInterval(settings), 1s);
    EXPECT_EQ(HandheldFileInterval(settings), 30min);
    EXPECT_EQ(FullYear(5, EarliestLoggerYear({2010})), 2005);
}

TEST(ChannelStream, DecodesEveryTypeHoweverItIsSplit) {
    const std::string nextDay = " FF 14 06 02 00 00 00 000000000000000000 ";
    const struct {
        ChannelSettings settings;
        std::string stream;
        std::string file;
    } cases[] = {
        {QuarterHourly(Analogue), "01 FE" + nextDay + "03", "01 FE 03"},
        {QuarterHourly(Statistics), "09 01 05 02 08 02 04 01", "09010502 08020401"},
        {QuarterHourly(Frequency), "0102 8102", "8200 7EFF"},
        {QuarterHourly(ShaftEncoder), "7F7F 0001", "FFFF 0100"},
        // 10:07:20 is tick 3644 (1C 3C) of its day; the next midnight is 4996 (1384) ticks later.
        {QuarterHourly(State), "9C3D" + nextDay + "0002", "01000000FE 8613000000"},
        {QuarterHourly(Event), "1C3E" + nextDay, "02000000 84130000 FFFFFFFF"},
        {QuarterHourly(Analogue, true), "1C3C 07" + nextDay, "0000000007 84130000FF"},
        {QuarterHourly(Count, true), "1C3D 0102", "01000000 8200"},
        // Twentieths of a second from 10:00, then from 10:10, which is 1600 tenths after the start.
        {QuarterHourly(HiResEvent), "4463 FE 0002", "01000080 41060000"},
    };
    for (const auto& [settings, stream, file] : cases) {
        for (const std::size_t piece : {1, 3, 128})
            EXPECT_EQ(Decoded(settings, Hex(stream), piece), Hex(file)) << stream;
    }
    EXPECT_EQ(Decoded(QuarterHourly(ShaftEncoder), Hex("8102"), 2, StreamSource::HandheldFile), Hex("8200"));
}

TEST(ChannelScale, FollowsTheNotepad) {
    const struct {
        InputType type;
        ScaleFields fields;
        std::string units;
        float range;
        float offset;
    } cases[] = {
        {Analogue, {"10 m", "5", "2", "4"}, "m", 1270, -15},
        {Analogue, {"10 m", "5", "0", "4"}, "m", 254, 0},
        {Frequency, {" 1E+3 bar x", "0", "500"}, "bar", 65532, 0},
        {ShaftEncoder, {"512 mm", "7"}, "mm", 65532, 7},
        {State, {"OPEN", "SHUT"}, "", 25, 0},
        {Count, {"10 l", "0", "/H"}, "l/h", 10 * 32766 * 4, 0},
        {Count, {"10 l", "0", "/15m"}, "l/15m", 10 * 32766 * 4, 0},
        {Count, {"10 l", "3", "2.5", "1"}, "l", 4 * 4 * 32766, -1},
        {Event, {"2 l", "0", "/m"}, "l/m", 2 * 32766 * 6, 0},
    };
    for (const auto& [type, fields, units, range, offset] : cases) {
        const auto scale = CalculateOffsetRangeUnits(QuarterHourly(type), fields, NumberedRate::PerHour).value();
        EXPECT_EQ(std::tie(scale.units, scale.range, scale.offset), std::tie(units, range, offset));
    }
    const auto perQuarter =
        CalculateOffsetRangeUnits(QuarterHourly(Count), {"10 l", "0", "/15M"}, NumberedRate::AsWritten);
    EXPECT_EQ(perQuarter->range, 327660);
    EXPECT_EQ(perQuarter->units, "l/15m");
    EXPECT_FALSE(CalculateOffsetRangeUnits({.type = Frequency}, {}, NumberedRate::PerHour));
}

TEST(ChannelScale, OfAHandheldFileHasDefaults) {
    const ChannelScale flow = HandheldFileScale(QuarterHourly(Event), {"100.0 l/s", "0", "/m"}, 10s);
    EXPECT_EQ(flow.units, "l/s/m");
    EXPECT_EQ(flow.range, 100 * 32766 * 6);
    EXPECT_EQ(HandheldFileScale(QuarterHourly(Count), {}, 15min).range, 131064);
    EXPECT_EQ(HandheldFileScale(QuarterHourly(Analogue), {"10 m"}, 15min).range, 254);
    EXPECT_EQ(HandheldFileScale(QuarterHourly(Analogue), {"10 m", "0", "1"}, 15min).range, 2540);
}

}  // namespace
}  // namespace qarv::test
