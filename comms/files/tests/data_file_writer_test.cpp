#include "comms/files/data_file_writer.h"

#include <gtest/gtest.h>

#include <set>

#include "comms/files/channel_file_list.h"
#include "tests/builders/data_file_builder.h"
#include "tests/builders/hex.h"
#include "tests/fakes/fake_clock.h"
#include "tests/fakes/memory_file_system.h"

namespace qarv::comms {
namespace {

using test::DataFileBuilder;
using test::Hex;
using test::MemoryFileSystem;

struct Fixture {
    MemoryFileSystem files;
    test::FakeClock clock;
    DebugLog log{files, clock, "C:\\Qarv\\QARVDbg.txt"};
};

TEST(DataFileWriter, ReadsAnIntervalAsTheNearestDivisorOfAnHour) {
    const std::pair<int, int> cases[] = {{35, 36}, {7, 6}, {600, 600}, {0, 0}, {40000, 36000}, {36001, 36000}};
    for (const auto& [stored, read] : cases) {
        EXPECT_EQ(NearestDivisorOfAnHour(Tenths{stored}), Tenths{read}) << stored;
    }
    Fixture f;
    f.files.Put("C:\\d.dat", DataFileBuilder(Strategy::Analogue).Interval(Tenths{35}).Build());
    const auto file = f.files.Open("C:\\d.dat", OpenMode::Read, Sharing::ReadWrite);
    EXPECT_EQ(DataFile_GetDataFileHeader(f.files, *file, f.log)->interval, Tenths{36});
}

// A file that cannot be read at all.
class UnreadableFile final : public File {
public:
    std::optional<std::uint64_t> Size() override { return 100; }
    std::optional<std::size_t> ReadAt(std::uint64_t /*offset*/, ByteSpan /*buffer*/) override { return std::nullopt; }
    bool WriteAt(std::uint64_t /*offset*/, ByteView /*bytes*/) override { return false; }
    bool Truncate(std::uint64_t /*size*/) override { return false; }
    bool Flush() override { return false; }
};

TEST(DataFileWriter, LogsAHeaderThatCannotBeReadWhole) {
    Fixture f;
    f.files.PutFolder("C:\\Qarv");
    f.files.Put("C:\\short.dat", Bytes(50));
    const auto file = f.files.Open("C:\\short.dat", OpenMode::Read, Sharing::ReadWrite);
    EXPECT_FALSE(DataFile_GetDataFileHeader(f.files, *file, f.log));
    UnreadableFile unreadable;
    EXPECT_FALSE(DataFile_GetDataFileHeader(f.files, unreadable, f.log));
    const std::string log = f.files.Text("C:\\Qarv\\QARVDbg.txt");
    EXPECT_NE(
        log.find("(Err=11,Imp=99)DataFile_GetFileEntry - Failed to full reading (50 bytes instead of 78 bytes)\r\n"),
        std::string::npos)
        << log;
    EXPECT_NE(log.find("(Err=11,Imp=99)DataFile_GetFileEntry - Failed to read datafile section.  Error="),
              std::string::npos)
        << log;
}

TEST(DataFileWriter, LogsAStrategyWithoutRecordsOfItsOwn) {
    Fixture f;
    f.files.PutFolder("C:\\Qarv");
    f.log.SetVerbose(true);
    EXPECT_EQ(DataFile_RecordSize(Strategy::StateEvent, f.log), 5U);
    EXPECT_EQ(DataFile_RecordSize(Strategy{5}, f.log), 0U);
    const std::string log = f.files.Text("C:\\Qarv\\QARVDbg.txt");
    EXPECT_NE(log.find("DataFile_RecordSize - Trying to get the record size for an unknown strategy (5)\r\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("strategy (20)"), std::string::npos);
}

TEST(DataFileWriter, CreatesANewFileAndKeepsTheOldOne) {
    test::ForEachFailingWrite([](MemoryFileSystem& files) {
        test::FakeClock clock;
        DebugLog log{files, clock, "C:\\log.txt"};
        files.Put("D:\\data\\0012_03.dat", "old");
        files.Put("D:\\data\\0012_03_1.dat", "older");
        const DataFileHeader header = DataFileBuilder(Strategy::StateEvent).Header();
        const auto file = DataFile_CreateNewDataFile(files, log, "D:\\data\\0012_03.dat", header, true);
        if (file) {
            EXPECT_EQ(files.Text("D:\\data\\0012_03_2.dat"), "old");
            Bytes expected = EncodeDataFileHeader(header);
            expected.resize(expected.size() + 5);
            EXPECT_EQ(files.Contents("D:\\data\\0012_03.dat"), expected);
        } else {
            // The old file is kept whatever failed, under one name or the other.
            EXPECT_TRUE(files.Text("D:\\data\\0012_03_2.dat") == "old" || files.Text("D:\\data\\0012_03.dat") == "old");
            EXPECT_EQ(files.Text("D:\\data\\0012_03_1.dat"), "older");
        }
    });
}

TEST(DataFileWriter, MovesAfterAPauseWhenTheFirstTryFails) {
    Fixture f;
    f.files.Put("C:\\a.dat", "a");
    f.files.FailWrite(0);
    EXPECT_TRUE(DataFile_MoveFile(f.files, f.clock, f.log, "C:\\a.dat", "C:\\b.dat"));
    EXPECT_EQ(f.clock.Ticks(), 5s);
    EXPECT_EQ(f.files.Text("C:\\b.dat"), "a");
}

TEST(DataFileWriter, DecodesValuesOfEveryStrategy) {
    const struct {
        Strategy strategy;
        std::string record;
        std::array<double, 4> values;
    } cases[] = {
        {Strategy::Analogue, "7F", {50.0 + 1}},
        {Strategy::Statistics, "FE 00 7F 7F", {101, 1, 51, 50}},
        {Strategy::Word, "FE FF", {65534.0 / 32766 * 100 + 1}},
        // Signed, where the strategy stores signed samples.
        {Strategy::Frequency, "FC FF", {-4.0 / 32766 * 100 + 1}},
        {Strategy::CountEvent, "01000000 FE FF", {-2.0 / 32766 * 100 + 1}},
        {Strategy::AnalogueEvent, "01000000 FE", {101}},
        {Strategy::StateEvent, "01000000 FE", {254}},
        {Strategy::Event, "05000000", {0}},
        {Strategy::Analogue, "FF", {kMissingValue}},
        {Strategy::FrequencyEvent, "01000000 FF 7F", {kMissingValue}},
    };
    for (const auto& [strategy, record, values] : cases) {
        const auto decoded = DataFile_DecodeValue(strategy, 1, 100, Hex(record));
        ASSERT_TRUE(decoded) << record;
        for (int i = 0; i < 4; ++i) EXPECT_NEAR((*decoded)[i], values[i], 1e-4) << record << " " << i;
    }
    EXPECT_FALSE(DataFile_DecodeValue(Strategy::InferredFlow, 0, 1, Hex("00000000")));
    EXPECT_FALSE(IsMissingRecord(Strategy::FrequencyEvent, Hex("01000000 FE 7F")));
}

TEST(DataFileWriter, UndoesTheWrapOfAShaftEncoder) {
    const struct {
        std::vector<int> samples;
        std::vector<int> fixed;
        ShaftFix result;
    } cases[] = {
        {{3, 16380, 2}, {3, -4, 2}, ShaftFix::Updated},
        {{3, 4, 5}, {3, 4, 5}, ShaftFix::CheckedOk},
        // Samples are signed, and missing ones are neither changed nor compared with.
        {{-3, 0x7FFF, -16383}, {-3, 0x7FFF, 1}, ShaftFix::Updated},
        {{16383}, {-1}, ShaftFix::Updated},
    };
    constexpr char kPath[] = "C:\\Qarv\\data\\0042_02.dat";
    for (const auto& [samples, fixed, result] : cases) {
        Fixture f;
        auto builder = DataFileBuilder(Strategy::Frequency).Scale(32766);
        f.files.Put(kPath, builder.Samples(samples).Build());
        EXPECT_EQ(DataFile_ShaftEncoderFileFix(f.files, f.log, "C:\\Qarv", 42, 2), result);
        EXPECT_EQ(f.files.Contents(kPath), DataFileBuilder(Strategy::Frequency).Scale(32766).Samples(fixed).Build());
        EXPECT_EQ(f.files.Paths().size(), 1U);  // No temporary file is left.
    }
    {
        // Seven minutes do not divide an hour: the rewritten file keeps them, so that its samples stay at their
        // times and the channel's next download still continues it.
        Fixture f;
        const auto sevenMinutes = [] { return DataFileBuilder(Strategy::Frequency).Interval(7min).Scale(32766); };
        f.files.Put(kPath, sevenMinutes().Samples({3, 16380, 2}).Build());
        EXPECT_EQ(DataFile_ShaftEncoderFileFix(f.files, f.log, "C:\\Qarv", 42, 2), ShaftFix::Updated);
        EXPECT_EQ(f.files.Contents(kPath), sevenMinutes().Samples({3, -4, 2}).Build());
    }
    Fixture f;
    EXPECT_EQ(DataFile_ShaftEncoderFileFix(f.files, f.log, "C:\\Qarv", 42, 2), ShaftFix::NoFile);
    f.files.Put(kPath, DataFileBuilder(Strategy::Count).Build());
    EXPECT_EQ(DataFile_ShaftEncoderFileFix(f.files, f.log, "C:\\Qarv", 42, 2), ShaftFix::NotShaftEncoder);

    // Each step of the replacement that fails says which it was.
    std::set<std::string> failures;
    test::ForEachFailingWrite([&](MemoryFileSystem& files) {
        test::FakeClock clock;
        DebugLog log{files, clock, "C:\\log.txt"};
        log.SetVerbose(true);
        const Bytes before = DataFileBuilder(Strategy::Frequency).Scale(32766).Samples({3, 16380}).Build();
        files.Put(kPath, before);
        if (DataFile_ShaftEncoderFileFix(files, log, "C:\\Qarv", 42, 2) != ShaftFix::Updated) {
            EXPECT_EQ(files.Contents(kPath), before);
            const std::string text = files.Text("C:\\log.txt");
            for (const char* line : {"Failed to create temporary data file (C:\\Qarv\\data\\0042_02.dat, err=",
                                     "failed to update the data file contents (4 bytes, 0 bytes written, error=",
                                     "Failed to rename temporary data file (C:\\Qarv\\data\\~qarv0.new to "
                                     "C:\\Qarv\\data\\0042_02.dat) - error="}) {
                if (text.find(std::string("DataFile_ShaftEncoderFileFix - ") + line) != std::string::npos) {
                    failures.insert(line);
                }
            }
        }
    });
    EXPECT_EQ(failures.size(), 3U);
}

TEST(ChannelFileList, NamesFilesInsideTheirFolder) {
    EXPECT_EQ(StripFileNameChars("a/b\\c:d\"e?f*g<h>i|j"), "abcdefghij");
    EXPECT_EQ(ChannelFileName("../x", 1), "..x(01).dat");
    EXPECT_EQ(ChannelFileName("Main Street", 12), "Main Street(12).dat");
    EXPECT_EQ(DefaultDataFileName(42, 3), "0042_03.dat");
    EXPECT_EQ(DefaultDataFileName(42, 3, 7), "0042_03.007");
    EXPECT_EQ(DataFile_BuildPath("C:\\Q", "", 42, 1), "C:\\Q\\data\\0042_01.dat");
    EXPECT_EQ(DataFile_BuildPath("C:\\Q", "D:\\x.dat", 42, 1), "D:\\x.dat");
    EXPECT_EQ(DataFile_BuildPath("C:\\Q", "\\x.dat", 42, 1), "\\x.dat");
    EXPECT_EQ(DataFile_BuildPath("C:\\Q", "x.dat", 42, 1), "C:\\Q\\data\\x.dat");
    EXPECT_EQ(DataFolder("", "C:\\Q"), "C:\\Q\\data");
    EXPECT_EQ(DataFolder("E:\\d", "C:\\Q"), "E:\\d");

    ChannelFileList list;
    FillChannelFileList(list, {1, 4}, "0042", "E:\\d");
    ASSERT_EQ(list.size(), 2U);
    EXPECT_EQ(list[1].Path(), "E:\\d\\0042(04).dat");
    EXPECT_EQ(FindChannelFile(list, 4), &list[1]);
    EXPECT_EQ(FindChannelFile(list, 2), nullptr);
}

}  // namespace
}  // namespace qarv::comms
