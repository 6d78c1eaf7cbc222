// What it costs to append a day of samples to a long file, against a short one.
#include "bench/measure.h"
#include "comms/files/vsk_channel_file.h"
#include "tests/builders/data_file_builder.h"
#include "tests/builders/image_builder.h"
#include "tests/fakes/fake_clock.h"
#include "tests/rig/rig.h"
#include "win/disk.h"

namespace qarv::comms {
namespace {

constexpr char kFolder[] = R"(C:\data)";
constexpr std::int64_t kPerDay = 24 * 60;

// A day of a one-minute frequency channel, as a logger's stream in blocks.
std::vector<Bytes> DayOfBlocks(const DateTime& start) {
    ByteWriter stream;
    stream.U16BigEndian(static_cast<std::uint16_t>(3 + 16 + 2 * kPerDay)).Fill(3);
    stream.U8(0xFF).U8(LowByte(start.year % 100)).U8(LowByte(start.month)).U8(LowByte(start.day));
    stream.Fill(3).U8(1).U8(1).U8(1).Fill(3).U8(0x06).Fill(2);
    for (std::int64_t i = 0; i < kPerDay; ++i) stream.U8(0).U8(LowByte(i));
    std::vector<Bytes> blocks;
    for (ByteReader in(stream.View()); !in.AtEnd();) {
        blocks.push_back(ToBytes(in.Take(std::min<std::size_t>(128, in.Remaining()))));
    }
    return blocks;
}

double AppendTime(win::Disk& disk, DebugLog& log, int days) {
    const DateTime first{2010, 1, 1};
    ChannelFileList list;
    FillChannelFileList(list, {1}, fmt::format("Days{}", days), kFolder);
    const std::string path = list[0].Path();
    const Bytes file = test::DataFileBuilder(Strategy::Frequency)
                           .Start(first)
                           .Interval(1min)
                           .Scale(32766)
                           .Repeat(1, static_cast<std::size_t>(days * kPerDay))
                           .Build();
    disk.Remove(path);
    {
        const auto created = disk.Open(path, OpenMode::CreateNew, Sharing::None);
        EXPECT_TRUE(created && created->WriteAt(0, file) && created->Flush());
    }

    const auto blocks = DayOfBlocks(TimeFrom(first, days * 24h));
    std::uint32_t length = 0;
    for (const Bytes& block : blocks) length += static_cast<std::uint32_t>(block.size());
    const Bytes notepad = test::NotepadOf({"", "", "", R"(CH\F\SCALE\32766 Hz\OFFSET\0\SPAN\32766)"});
    return bench::BestTime([&] {
        VskChannelFile writer(disk, log, list);
        const VskChannel channel{.siteName = "S", .notepad = notepad, .streamLength = length, .earliestYear = 1990};
        EXPECT_TRUE(writer.EP_PrepareDAT(channel, blocks.front()).Ok());
        for (const Bytes& block : blocks) EXPECT_TRUE(writer.EP_AppendDAT(block));
        // Back to where it was, for the next run.
        const auto again = disk.Open(path, OpenMode::Update, Sharing::None);
        EXPECT_TRUE(again && again->Truncate(file.size()));
    });
}

TEST(AppendBench, ADayToATenYearFile) {
    win::Disk disk;
    ASSERT_TRUE(disk.EnsureFolder(kFolder));
    test::FakeClock clock;
    DebugLog log(disk, clock, R"(C:\data\QARVDbg.txt)");
    const double shortFile = AppendTime(disk, log, 1);
    const double longFile = AppendTime(disk, log, 3650);
    bench::Report("Comms: appending a day to a ten-year file / to a one-day file", longFile / shortFile, 2);
}

}  // namespace
}  // namespace qarv::comms
