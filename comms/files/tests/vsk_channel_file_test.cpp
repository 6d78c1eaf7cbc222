#include "comms/files/vsk_channel_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/builders/data_file_builder.h"
#include "tests/builders/hex.h"
#include "tests/builders/image_builder.h"
#include "tests/fakes/fake_clock.h"
#include "tests/fakes/memory_file_system.h"

namespace qarv::comms {
namespace {

using test::DataFileBuilder;
using test::Hex;
using test::MemoryFileSystem;

constexpr char kFile[] = "D:\\data\\Reservoir(01).dat";
constexpr char kLog[] = "C:\\Qarv\\QARVDbg.txt";
constexpr std::uint8_t kAnalogue = 0x08;
constexpr std::uint8_t kState = 0x02;
constexpr std::uint8_t kShaftEncoder = 0x0A;
constexpr std::uint8_t kHiResEvent = 0x0E;
enum IntervalUnit : std::uint8_t { kSeconds, kMinutes, kHours };

// A channel's settings: its start, its interval of so many minutes (or of another unit), its type.
Bytes Settings(const DateTime& start, std::uint8_t count, std::uint8_t type, IntervalUnit unit = kMinutes) {
    return ByteWriter()
        .U8(0xFF)
        .U8(LowByte(start.year % 100))
        .U8(LowByte(start.month))
        .U8(LowByte(start.day))
        .U8(LowByte(start.second))
        .U8(LowByte(start.minute))
        .U8(LowByte(start.hour))
        .U8(count)
        .U8(unit)
        .U8(1)
        .Fill(3)
        .U8(type)
        .Fill(2)
        .Take();
}

// The channel's stream as the logger sends it: its length, three bytes, the settings, the samples; in blocks.
std::vector<Bytes> Blocks(const Bytes& settings, const Bytes& samples) {
    ByteWriter stream;
    stream.U16BigEndian(static_cast<std::uint16_t>(3 + settings.size() + samples.size()))
        .Fill(3)
        .Raw(settings)
        .Raw(samples);
    std::vector<Bytes> blocks;
    for (ByteReader in(stream.View()); !in.AtEnd();)
        blocks.push_back(ToBytes(in.Take(std::min<std::size_t>(128, in.Remaining()))));
    return blocks;
}

const DateTime kStart{2020, 6, 1, 10, 7, 23};

struct Download {
    MemoryFileSystem& files;
    test::FakeClock clock;
    DebugLog log{files, clock, "C:\\Qarv\\QARVDbg.txt"};
    ChannelFileList list;
    Bytes notepad =
        test::NotepadOf({"ID", "SITE NAME\\Reservoir", "x", "CH 1 NAME\\Level\\SCALE\\10 m\\OFFSET\\0\\SPAN\\1"});

    explicit Download(MemoryFileSystem& system) : files(system) {
        files.PutFolder("D:\\data");
        FillChannelFileList(list, {1}, "Reservoir", "D:\\data");
        list[0].channelName = "Level";
    }

    // The message of the first failure, or none when the whole channel went in.
    std::optional<DatMessage> Run(const std::vector<Bytes>& blocks, PrepareResult* prepared = nullptr) {
        VskChannelFile file(files, log, list);
        std::uint32_t length = 0;
        for (const auto& block : blocks) length += static_cast<std::uint32_t>(block.size());
        const VskChannel channel{
            .loggerId = 42, .siteName = "Reservoir", .notepad = notepad, .streamLength = length, .earliestYear = 1990};
        const PrepareResult result = file.EP_PrepareDAT(channel, blocks.front());
        if (prepared != nullptr) *prepared = result;
        if (!result.Ok()) return result.message.value_or(DatMessage::CannotRead);
        for (const auto& block : blocks) {
            if (!file.EP_AppendDAT(block)) return file.FailureMessage().value_or(DatMessage::CannotRead);
        }
        if (!file.FinishEventFile()) return file.FailureMessage();
        return std::nullopt;
    }
};

Bytes Ramp(std::size_t count) {
    Bytes samples(count);
    for (std::size_t i = 0; i < count; ++i) samples[i] = LowByte(i % 200);
    return samples;
}

DataFileBuilder ReservoirFile(const DateTime& start = {2020, 6, 1, 10, 0, 0}) {
    return DataFileBuilder(Strategy::Analogue)
        .Site("Reservoir")
        .Start(start)
        .Interval(15min)
        .Measurand("Level")
        .Units("m")
        .Scale(2540);
}

TEST(VskChannelFile, CreatesAFileAlignedToItsInterval) {
    MemoryFileSystem files;
    Download download(files);
    // A stream of 300 bytes after its length: 281 samples.
    const Bytes samples = Ramp(281);
    ASSERT_EQ(download.Run(Blocks(Settings(kStart, 15, kAnalogue), samples)), std::nullopt);
    EXPECT_EQ(files.Contents(kFile), ReservoirFile().Samples({samples.begin(), samples.end()}).Build());
    EXPECT_EQ(files.Contents(kFile).size(), 359U);
    EXPECT_TRUE(download.list[0].written);
    EXPECT_EQ(files.Paths().size(), 1U);
}

TEST(VskChannelFile, StartsANewFileOnABoundaryOfItsIntervalWhereItDividesTheMinuteOrTheHour) {
    // A channel started at 10:07:23. Intervals in tenths: below 600 one that divides 600 takes the second down to a
    // multiple of its seconds; from 600 to 35999 one that divides 36000 takes the minute down to a multiple of its
    // minutes and the second to 0; every other interval keeps the start.
    const struct {
        std::uint8_t count;
        IntervalUnit unit;
        std::uint8_t type;
        DateTime start;
    } cases[] = {
        {1, kSeconds, kHiResEvent, {2020, 6, 1, 10, 7, 23}},  // 1: left alone.
        {20, kSeconds, kAnalogue, {2020, 6, 1, 10, 7, 20}},   // 200 divides 600: seconds 0, 20, 40.
        {40, kSeconds, kAnalogue, {2020, 6, 1, 10, 7, 23}},   // 400 does not divide 600.
        {50, kSeconds, kAnalogue, {2020, 6, 1, 10, 7, 23}},   // 500 does not divide 600.
        {1, kMinutes, kAnalogue, {2020, 6, 1, 10, 7, 0}},     // 600: every minute.
        {2, kMinutes, kAnalogue, {2020, 6, 1, 10, 6, 0}},     // 1200: minutes 0, 2, 4, 6, 8.
        {3, kMinutes, kAnalogue, {2020, 6, 1, 10, 6, 0}},     // 1800: minutes 0, 3, 6, 9.
        {4, kMinutes, kAnalogue, {2020, 6, 1, 10, 4, 0}},     // 2400: minutes 0, 4, 8.
        {5, kMinutes, kAnalogue, {2020, 6, 1, 10, 5, 0}},     // 3000: minutes 0, 5, 10.
        {7, kMinutes, kAnalogue, {2020, 6, 1, 10, 7, 23}},    // 4200 does not divide 36000.
        {10, kMinutes, kAnalogue, {2020, 6, 1, 10, 0, 0}},    // 6000.
        {15, kMinutes, kAnalogue, {2020, 6, 1, 10, 0, 0}},    // 9000.
        {59, kMinutes, kAnalogue, {2020, 6, 1, 10, 7, 23}},   // 35400 does not divide 36000.
        {60, kMinutes, kAnalogue, {2020, 6, 1, 10, 7, 23}},   // 36000: left alone.
        {1, kHours, kAnalogue, {2020, 6, 1, 10, 7, 23}},      // 36000 too.
    };
    for (const auto& [count, unit, type, start] : cases) {
        MemoryFileSystem files;
        Download download(files);
        ASSERT_EQ(download.Run(Blocks(Settings(kStart, count, type, unit), Hex("01 02"))), std::nullopt);
        const Bytes file = files.Contents(kFile);
        ByteReader in(file);
        EXPECT_EQ(ReadDataFileHeader(in).value_or(DataFileHeader{}).start, start)
            << int{count} << " of unit " << int{unit};
    }
}

TEST(VskChannelFile, ACountWhoseFirstSampleIsZeroStartsOneIntervalLaterUnlessItStartedAtMidnight) {
    constexpr std::uint8_t kCount = 0x04;
    constexpr std::size_t kThresholdByte = 11;
    const struct {
        DateTime channelStart;
        bool threshold;
        Bytes samples;
        DateTime fileStart;
    } cases[] = {
        // Every 15 minutes: from 10:00, the start taken down to its quarter hour.
        {{2020, 6, 1, 10, 7, 23}, false, Hex("00 00 00 05"), {2020, 6, 1, 10, 15, 0}},
        {{2020, 6, 1, 10, 7, 23}, false, Hex("00 03 00 05"), {2020, 6, 1, 10, 0, 0}},
        {{2020, 6, 1, 0, 0, 0}, false, Hex("00 00 00 05"), {2020, 6, 1, 0, 0, 0}},
        // With threshold recording the interval is the event tick of 10 seconds: from 10:07:20.
        {{2020, 6, 1, 10, 7, 23}, true, Hex("00 00 00 05"), {2020, 6, 1, 10, 7, 30}},
    };
    for (const auto& [channelStart, threshold, samples, fileStart] : cases) {
        MemoryFileSystem files;
        Download download(files);
        Bytes settings = Settings(channelStart, 15, kCount);
        settings[kThresholdByte] = threshold ? 1 : 0;
        ASSERT_EQ(download.Run(Blocks(settings, samples)), std::nullopt);
        const Bytes file = files.Contents(kFile);
        ByteReader in(file);
        EXPECT_EQ(ReadDataFileHeader(in).value_or(DataFileHeader{}).start, fileStart) << threshold;
    }
}

TEST(VskChannelFile, TheLogNamesABrokenBlockAndABlockThatAddedNothing) {
    {
        // 281 samples: a stream of 302 bytes in blocks of 128, 128 and 46. The first comes a byte short.
        MemoryFileSystem files;
        files.PutFolder("C:\\Qarv");
        Download download(files);
        download.log.SetVerbose(true);
        std::vector<Bytes> blocks = Blocks(Settings(kStart, 15, kAnalogue), Ramp(281));
        blocks[0].pop_back();
        EXPECT_NE(download.Run(blocks), std::nullopt);
        // Block 1, its frame's length byte 0x81, 0x7f bytes where 301 (0x12d) were to come, no features.
        EXPECT_THAT(files.Text(kLog), testing::HasSubstr("Error downloading data: 1 81 7f 12d 00"));
    }
    {
        // The file holds 10:00 to 10:30; the channel's two samples from 10:00 are in it, and one more is to be
        // skipped. Its stream is 2 + 3 + 16 + 2 bytes.
        MemoryFileSystem files;
        files.PutFolder("C:\\Qarv");
        Download download(files);
        download.log.SetVerbose(true);
        files.Put(kFile, ReservoirFile().Samples({1, 2, 3}).Build());
        ASSERT_EQ(download.Run(Blocks(Settings({2020, 6, 1, 10, 0, 0}, 15, kAnalogue), Hex("07 08"))), std::nullopt);
        EXPECT_EQ(files.Contents(kFile), ReservoirFile().Samples({1, 2, 3}).Build());
        EXPECT_THAT(files.Text(kLog),
                    testing::HasSubstr("****NO DATA Appended  (SiteID:42)  File Name:D:\\data\\Reservoir(01).dat "
                                       "Length:0 Offset:1 TotalLen:23 Skip:0 Strategy:"));
    }
}

TEST(VskChannelFile, FillsAGapAndSkipsAnOverlap) {
    const struct {
        DateTime channelStart;
        std::vector<int> file;
        std::vector<int> joined;
    } cases[] = {
        // The file ends at 10:30; the channel starts three intervals later.
        {{2020, 6, 1, 11, 15, 0}, {1, 2}, {1, 2, 255, 255, 255, 7, 8, 9}},
        // The file reaches two intervals past the channel's start.
        {{2020, 6, 1, 10, 15, 0}, {1, 2, 3}, {1, 2, 3, 9}},
        {{2020, 6, 1, 10, 30, 0}, {1, 2}, {1, 2, 7, 8, 9}},
    };
    for (const auto& [channelStart, before, after] : cases) {
        MemoryFileSystem files;
        Download download(files);
        files.Put(kFile, ReservoirFile().Samples(before).Build());
        ASSERT_EQ(download.Run(Blocks(Settings(channelStart, 15, kAnalogue), Hex("07 08 09"))), std::nullopt);
        EXPECT_EQ(files.Contents(kFile), ReservoirFile().Samples(after).Build());
    }
}

TEST(VskChannelFile, RefusesAFileOfAnotherKindAndLeavesItAlone) {
    const struct {
        Bytes file;
        DatMessage message;
    } cases[] = {
        {ReservoirFile().Scale(2540 * 1.003F).Samples({1}).Build(), DatMessage::RangeDiffers},
        {ReservoirFile().Interval(10min).Samples({1}).Build(), DatMessage::RateDiffers},
        {DataFileBuilder(Strategy::Count).Interval(15min).Scale(2540).Build(), DatMessage::TypeDiffers},
        {Hex("00 01 02"), DatMessage::CannotRead},
    };
    for (const auto& [before, message] : cases) {
        MemoryFileSystem files;
        Download download(files);
        files.Put(kFile, before);
        EXPECT_EQ(download.Run(Blocks(Settings(kStart, 15, kAnalogue), Hex("07 08"))), message);
        EXPECT_EQ(files.Contents(kFile), before);
    }
    // Within 0.2 % the file takes the data.
    MemoryFileSystem files;
    Download download(files);
    files.Put(kFile, ReservoirFile().Scale(2540 * 1.001F).Build());
    EXPECT_EQ(download.Run(Blocks(Settings(kStart, 15, kAnalogue), Hex("07"))), std::nullopt);
}

// A channel of one-second samples that starts 69 years after the file: more missing bytes than 32 bits count.
TEST(VskChannelFile, RefusesAGapThatWouldMakeTheFileTooLargeToRead) {
    MemoryFileSystem files;
    files.PutFolder("C:\\Qarv");
    Download download(files);
    const Bytes before = ReservoirFile({1990, 1, 1}).Interval(1s).Samples({1, 2}).Build();
    files.Put(kFile, before);
    Bytes settings = Settings({2059, 1, 1}, 1, kAnalogue);
    settings[8] = 0;  // In seconds.
    EXPECT_EQ(download.Run(Blocks(settings, Hex("07"))), DatMessage::GapTooLong);
    EXPECT_EQ(files.Contents(kFile), before);
    EXPECT_NE(AsText(files.Contents("C:\\Qarv\\QARVDbg.txt")).find("too large to read"), std::string_view::npos);
}

TEST(VskChannelFile, NeverReplacesAFileItCannotOpen) {
    MemoryFileSystem files;
    Download download(files);
    const Bytes before = ReservoirFile().Samples({1, 2}).Build();
    files.Put(kFile, before);
    const auto viewer = files.Open(kFile, OpenMode::Read, Sharing::Read);
    EXPECT_EQ(download.Run(Blocks(Settings(kStart, 15, kAnalogue), Hex("07"))), DatMessage::CannotAppend);
    EXPECT_EQ(files.Contents(kFile), before);

    download.list.clear();
    EXPECT_EQ(download.Run(Blocks(Settings(kStart, 15, kAnalogue), Hex("07"))), DatMessage::CannotCreate);
}

TEST(VskChannelFile, CutsATornRecordBeforeAppending) {
    MemoryFileSystem files;
    Download download(files);
    Bytes torn = DataFileBuilder(Strategy::Frequency)
                     .Start({2020, 6, 1, 10, 0, 0})
                     .Interval(15min)
                     .Scale(0, 0)
                     .Samples({5})
                     .Build();
    torn.push_back(0x12);
    files.Put(kFile, torn);
    download.notepad = test::NotepadOf({"", "", "", "CH 1 NAME\\Shaft\\SCALE\\0 rev\\OFFSET\\0"});
    ASSERT_EQ(download.Run(Blocks(Settings({2020, 6, 1, 10, 15, 0}, 15, kShaftEncoder), Hex("0003"))), std::nullopt);
    EXPECT_EQ(files.Contents(kFile), DataFileBuilder(Strategy::Frequency)
                                         .Start({2020, 6, 1, 10, 0, 0})
                                         .Interval(15min)
                                         .Scale(0, 0)
                                         .Samples({5, 3})
                                         .Build());
}

// What a download killed in its last write leaves: the file cut anywhere in its last record, or inside its header. The
// same download again cuts a torn record off and completes the file; a file without its whole header is refused and
// left as it is, since nothing appended to it could be read in its place.
TEST(VskChannelFile, ADownloadAgainCompletesAFileCutInItsLastRecordAndRefusesOneCutInItsHeader) {
    // Fifty HIGH events, a time mark of the next day, a LOW event and the time mark that ends the series.
    ByteWriter events;
    for (int tick = 3645; tick < 3695; ++tick) events.U8(LowByte(0x80 | tick >> 7)).U8(LowByte(tick & 0x7F));
    events.Raw(Hex("FF 14 06 02 00 00 00 000000000000000000 0001 FF 14 06 03 00 00 00 000000000000000000"));
    struct Case {
        const char* what;
        std::string channelLine;
        std::vector<Bytes> blocks;
    };
    const std::vector<Case> cases = {
        {"analogue bytes", "CH 1 NAME\\Level\\SCALE\\10 m\\OFFSET\\0\\SPAN\\1",
         Blocks(Settings(kStart, 15, kAnalogue), Ramp(200))},
        {"shaft encoder words", "CH 1 NAME\\Shaft\\SCALE\\0 rev\\OFFSET\\0",
         Blocks(Settings(kStart, 15, kShaftEncoder), Hex("0003 0004 0105 0206 0307"))},
        {"state events", "CH 1 NAME\\Level\\SCALE\\10 m\\OFFSET\\0\\SPAN\\1",
         Blocks(Settings({2020, 6, 1, 10, 7, 20}, 0, kState), events.Take())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryFileSystem files;
        Download download(files);
        download.notepad = test::NotepadOf({"", "", "", c.channelLine});
        ASSERT_EQ(download.Run(c.blocks), std::nullopt);
        const Bytes whole = files.Contents(kFile);
        ByteReader in(whole);
        const std::size_t recordSize = RecordSize(ReadDataFileHeader(in).value_or(DataFileHeader{}).strategy);
        ASSERT_GT(recordSize, 0U);
        ASSERT_GE(whole.size(), kDataFileHeaderSize + recordSize);

        for (std::size_t cut = 0; cut < whole.size(); ++cut) {
            if (cut >= kDataFileHeaderSize && cut < whole.size() - recordSize) continue;
            SCOPED_TRACE(fmt::format("cut at byte {} of {}", cut, whole.size()));
            const Bytes left(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
            files.Put(kFile, left);
            if (cut < kDataFileHeaderSize) {
                EXPECT_EQ(download.Run(c.blocks), DatMessage::CannotRead);
                EXPECT_EQ(files.Contents(kFile), left);
            } else {
                EXPECT_EQ(download.Run(c.blocks), std::nullopt);
                EXPECT_EQ(files.Contents(kFile), whole);
            }
            if (HasFailure()) return;
        }
    }
}

TEST(VskChannelFile, ShiftsAShaftEncoderByItsOwnScaleAndClampsIt) {
    // The file's offset is 30000 turns below the channel's; a count is 256/256 of a turn.
    MemoryFileSystem files;
    Download download(files);
    const auto file = [](float offset) {
        return DataFileBuilder(Strategy::Frequency).Start({2020, 6, 1, 10, 0, 0}).Interval(15min).Scale(32766, offset);
    };
    files.Put(kFile, file(0).Build());
    download.notepad = test::NotepadOf({"", "", "", "CH 1 NAME\\Shaft\\SCALE\\256 rev\\OFFSET\\30000"});
    // 3, 8191, which the shift would take past the full scale, and -125.
    ASSERT_EQ(download.Run(Blocks(Settings({2020, 6, 1, 10, 0, 0}, 15, kShaftEncoder), Hex("0003 3F7F 807D"))),
              std::nullopt);
    EXPECT_EQ(files.Contents(kFile), file(0).Samples({30003, 32766, 29875}).Build());
}

TEST(VskChannelFile, ShiftsByteSamplesByTheOffsetsAndClampsThemAtFullScaleNeverAtTheMissingMark) {
    // A count is 10 units, a range of 2540 over 254 counts: a file whose offset is 100 below the channel's gains 10
    // counts on each sample, one 100 above loses 10.
    const struct {
        float fileOffset;
        std::vector<int> joined;
    } cases[] = {
        {-100, {10, 254, 254, 254}},
        {100, {0, 234, 243, 244}},
    };
    for (const auto& [fileOffset, joined] : cases) {
        MemoryFileSystem files;
        Download download(files);
        files.Put(kFile, ReservoirFile().Scale(2540, fileOffset).Build());
        ASSERT_EQ(download.Run(Blocks(Settings({2020, 6, 1, 10, 0, 0}, 15, kAnalogue), Hex("00 F4 FD FE"))),
                  std::nullopt);
        EXPECT_EQ(files.Contents(kFile), ReservoirFile().Scale(2540, fileOffset).Samples(joined).Build()) << fileOffset;
    }
}

TEST(VskChannelFile, RefusesABlockOfTheWrongLength) {
    MemoryFileSystem files;
    Download download(files);
    auto blocks = Blocks(Settings(kStart, 15, kAnalogue), Ramp(200));
    blocks[0].pop_back();
    EXPECT_NE(download.Run(blocks), std::nullopt);
}

TEST(VskChannelFile, ClosesAStateSeriesOnceHoweverOftenItIsDownloaded) {
    // Fifty HIGH events from 10:07:30 (tick 3645), a time mark across the blocks' border, a LOW event at the next day's
    // tick 1, and a time mark of the day after, which ends the series.
    const DateTime start{2020, 6, 1, 10, 7, 20};
    ByteWriter samples;
    for (int tick = 3645; tick < 3695; ++tick) samples.U8(LowByte(0x80 | tick >> 7)).U8(LowByte(tick & 0x7F));
    samples.Raw(Hex("FF 14 06 02 00 00 00 000000000000000000 0001 FF 14 06 03 00 00 00 000000000000000000"));
    const auto blocks = Blocks(Settings(start, 0, kState), samples.Take());
    ASSERT_EQ(blocks.size(), 2U);
    MemoryFileSystem files;
    Download download(files);
    ASSERT_EQ(download.Run(blocks), std::nullopt);
    const Bytes once = files.Contents(kFile);
    ASSERT_EQ(download.Run(blocks), std::nullopt);
    EXPECT_EQ(files.Contents(kFile), once);

    ByteReader in(once);
    const auto header = ReadDataFileHeader(in);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->start, start);
    EXPECT_EQ(header->interval, 10s);
    ASSERT_EQ(in.Remaining(), 5U * 52);
    EXPECT_EQ(ToBytes(in.Take(10)), Hex("01000000FE 02000000FE"));
    in.Skip(5 * 48);
    // Midnight is 4996 intervals after the start; the next one 13636.
    EXPECT_EQ(ToBytes(in.Rest()), Hex("8513000000 44350000FF"));
}

TEST(VskChannelFile, ADownloadAgainTakesTheEventsThatTheLoggerLoggedInTheFilesLastTick) {
    // From 10:07:20 ticks of 10 seconds count from midnight, 3644 of them before the start: tick 3646 is index 2.
    const DateTime start{2020, 6, 1, 10, 7, 20};
    const auto stream = [&](const std::vector<std::pair<int, bool>>& events) {
        ByteWriter samples;
        for (const auto& [tick, high] : events) {
            samples.U8(LowByte((high ? 0x80 : 0) | tick >> 7)).U8(LowByte(tick & 0x7F));
        }
        return Blocks(Settings(start, 0, kState), samples.Take());
    };
    MemoryFileSystem files;
    Download download(files);
    ASSERT_EQ(download.Run(stream({{3645, true}, {3646, true}})), std::nullopt);
    // After that download the logger logged LOW in the same tick, then HIGH in the next.
    ASSERT_EQ(download.Run(stream({{3645, true}, {3646, true}, {3646, false}, {3647, true}})), std::nullopt);
    EXPECT_EQ(ToBytes(ByteView(files.Contents(kFile)).subspan(78)), Hex("01000000FE 02000000FE 0200000000 03000000FE"));
}

TEST(VskChannelFile, AChannelOfSevenMinutesIsDownloadedOntoItsFileAgain) {
    // Seven minutes do not divide an hour: the start stays where it is, and the header keeps 4200 tenths.
    const DateTime start{2020, 6, 1, 10, 7, 23};
    MemoryFileSystem files;
    Download download(files);
    ASSERT_EQ(download.Run(Blocks(Settings(start, 7, kAnalogue), Ramp(3))), std::nullopt);
    // The logger sends its whole memory again, two samples more: the file holds the first three.
    ASSERT_EQ(download.Run(Blocks(Settings(start, 7, kAnalogue), Ramp(5))), std::nullopt);
    const Bytes file = files.Contents(kFile);
    ByteReader in(file);
    const auto header = ReadDataFileHeader(in);
    ASSERT_TRUE(header);
    EXPECT_EQ(std::tuple(header->start, header->interval), std::tuple(start, Tenths{4200}));
    EXPECT_EQ(ToBytes(in.Rest()), Ramp(5));

    // A third time, the logger cleared and started again at 11:03:23, past the hour: 56 minutes, eight intervals,
    // after the file's start, so three missing samples follow its five.
    ASSERT_EQ(download.Run(Blocks(Settings({2020, 6, 1, 11, 3, 23}, 7, kAnalogue), Ramp(2))), std::nullopt);
    Bytes expected = Ramp(5);
    Append(expected, Hex("FF FF FF"));
    Append(expected, Ramp(2));
    EXPECT_EQ(ToBytes(ByteView(files.Contents(kFile)).subspan(kDataFileHeaderSize)), expected);
}

TEST(VskChannelFile, ReopensAClosedSeriesOfEventsForLaterOnes) {
    const DateTime start{2020, 6, 1, 10, 7, 20};
    const auto stream = [&](bool later) {
        ByteWriter samples;
        for (int tick = 3645; tick < 3650; ++tick) samples.U8(LowByte(tick >> 7)).U8(LowByte(tick & 0x7F));
        samples.Raw(Hex("FF 14 06 02 00 00 00 000000000000000000"));
        if (later) samples.Raw(Hex("0001 FF 14 06 03 00 00 00 000000000000000000"));
        return Blocks(Settings(start, 0, 0x00), samples.Take());
    };
    MemoryFileSystem files;
    Download download(files);
    ASSERT_EQ(download.Run(stream(false)), std::nullopt);
    const Bytes once = files.Contents(kFile);
    ASSERT_EQ(download.Run(stream(false)), std::nullopt);
    EXPECT_EQ(files.Contents(kFile), once);
    EXPECT_EQ(ToBytes(ByteView(once).subspan(78)),
              Hex("01000000 02000000 03000000 04000000 05000000 84130000 FFFFFFFF"));

    // The end of the first day gives way to the next day's event and a new end.
    ASSERT_EQ(download.Run(stream(true)), std::nullopt);
    EXPECT_EQ(ToBytes(ByteView(files.Contents(kFile)).subspan(78)),
              Hex("01000000 02000000 03000000 04000000 05000000 85130000 44350000 FFFFFFFF"));
}

TEST(VskChannelFile, KeepsTheClosingPairOfASeriesThatEndedBeforeTheNewData) {
    // The file's series of events, 10 seconds apart from 10:07:20, ends at index 10 with its closing pair. A stream
    // that starts after that end adds a series of its own behind the pair; one that starts before it takes the pair
    // off. Either way the closing index never becomes an event. The stream's events are at 22 and 25 (ticks 3666 and
    // 3669 of the day), and its time mark of the next day ends it at index 4996.
    const DateTime fileStart{2020, 6, 1, 10, 7, 20};
    const auto stream = [](const DateTime& start) {
        ByteWriter samples;
        for (const int tick : {3666, 3669}) samples.U8(LowByte(tick >> 7)).U8(LowByte(tick & 0x7F));
        samples.Raw(Hex("FF 14 06 02 00 00 00 000000000000000000"));
        return Blocks(Settings(start, 0, 0x00), samples.Take());
    };
    const auto records = [](const std::vector<std::uint32_t>& times) {
        ByteWriter out;
        for (const auto time : times) out.U32(time);
        return out.Take();
    };
    constexpr std::uint32_t kEnd = kEndOfEvents;
    struct Case {
        DateTime start;
        std::vector<std::uint32_t> before, after;
    };
    const std::vector<Case> cases = {
        {{2020, 6, 1, 10, 10, 40}, {2, 5, 10, kEnd}, {2, 5, 10, kEnd, 22, 25, 4996, kEnd}},
        {{2020, 6, 1, 10, 8, 10}, {2, 5, 10, kEnd}, {2, 5, 22, 25, 4996, kEnd}},
        {{2020, 6, 1, 10, 10, 40}, {2, 5, 10, kEnd, 12, kEnd}, {2, 5, 10, kEnd, 12, kEnd, 22, 25, 4996, kEnd}},
    };
    for (const auto& [start, before, after] : cases) {
        SCOPED_TRACE(testing::PrintToString(before) + " from " + std::to_string(start.minute));
        MemoryFileSystem files;
        Download download(files);
        ASSERT_EQ(download.Run(stream(fileStart)), std::nullopt);
        const Bytes header = ToBytes(ByteView(files.Contents(kFile)).first(kDataFileHeaderSize));
        Bytes file = header;
        Append(file, records(before));
        files.Put(kFile, file);
        ASSERT_EQ(download.Run(stream(start)), std::nullopt);
        EXPECT_EQ(ToBytes(ByteView(files.Contents(kFile)).subspan(kDataFileHeaderSize)), records(after));
    }
}

TEST(VskChannelFile, KeepsEarlierDataWhenAWriteFails) {
    const Bytes before = ReservoirFile().Samples({1, 2}).Build();
    const auto blocks = Blocks(Settings({2020, 6, 1, 11, 0, 0}, 15, kAnalogue), Ramp(300));
    Bytes undisturbed;
    test::ForEachFailingWrite([&](MemoryFileSystem& files) {
        files.Put(kFile, before);
        Download download(files);
        const bool failed = download.Run(blocks).has_value();
        const Bytes after = files.Contents(kFile);
        ASSERT_GE(after.size(), before.size());
        EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
        if (!failed) {
            undisturbed = after;
            EXPECT_EQ(after.size(), before.size() + 2 + 300);
        } else {
            // The next download, with the same data, finds its place again.
            ASSERT_EQ(download.Run(blocks), std::nullopt);
            EXPECT_EQ(files.Contents(kFile).size(), before.size() + 2 + 300);
        }
    });
    EXPECT_EQ(undisturbed.size(), before.size() + 2 + 300);
}

}  // namespace
}  // namespace qarv::comms
