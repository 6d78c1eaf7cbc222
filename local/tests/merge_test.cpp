// The read of a Workabout and the merge of what it fetched into the PC's data files.
#include <gtest/gtest.h>

#include "common/formats/logger_image.h"
#include "local/core/channel_record.h"
#include "local/tests/local_fixture.h"
#include "tests/builders/data_file_builder.h"
#include "tests/builders/hex.h"
#include "tests/builders/zkj_file_builder.h"

namespace qarv::local::test {
namespace {

using qarv::test::DataFileBuilder;
using qarv::test::Hex;
using qarv::test::ZkjFileBuilder;

constexpr char kHandheldDat[] = "C:\\BRINDMOR\\DAT\\";
constexpr char kHandheldLgr[] = "C:\\BRINDMOR\\LGR\\";
constexpr Tenths kMinute{600};

DateTime At(int hour, int minute = 0, int second = 0) {
    return MakeDateTime(2000, 1, 1, hour, minute, second);
}

DataFileBuilder Counts(const std::string& site, const DateTime& start, std::size_t samples, float range = 100) {
    DataFileBuilder file(Strategy::Count);
    file.Site(site).Start(start).Interval(kMinute).Scale(range);
    for (std::size_t k = 0; k < samples; ++k) file.Samples({static_cast<int>(k % 1000)});
    return file;
}

Bytes Records(const Bytes& file, std::size_t from = 0) {
    return Bytes(file.begin() + static_cast<std::ptrdiff_t>(kDataFileHeaderSize + from), file.end());
}

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

Bytes Repeated(Bytes record, std::size_t count) {
    Bytes all;
    for (std::size_t k = 0; k < count; ++k) all.insert(all.end(), record.begin(), record.end());
    return all;
}

class Read : public testing::Test {
protected:
    Read() { pc.PutFolder(kDataFolder); }

    MemoryFileSystem pc;
    OperationRig rig{pc};

    void OnHandheld(const std::string& folder, const std::string& name, const Bytes& bytes) {
        rig.handheld.files.Put(folder + name, bytes);
    }
    std::string Details(const StatusModel& model, std::size_t entry = 0) { return model.Entries().at(entry)->details; }
    bool HasLine(const StatusModel& model, int id) {
        return Details(model).find(Text(id) + "\r\n") != std::string::npos;
    }
};

TEST_F(Read, AFirstReadCreatesTheSitesFilesAsTheyAre) {
    const Bytes dat = Counts("site", At(9), 12).Build();
    const Bytes lgr = Concat({Hex("00 00 73 69 74 65 00"), Bytes(60), Hex("00 00")});
    OnHandheld(kHandheldDat, "0012_02.DAT", dat);
    OnHandheld(kHandheldLgr, "0012.LGR", lgr);
    const auto model = rig.Read();

    EXPECT_EQ(pc.Contents("C:\\data\\site(02).dat"), dat);
    EXPECT_EQ(pc.Contents("C:\\data\\site.lgr"), lgr);
    EXPECT_EQ(rig.saved, std::vector<std::uint32_t>{0x000C0004});
    EXPECT_EQ(rig.questions.asked, std::vector<std::string>{"new C:\\data\\site(02).dat +"});
    EXPECT_EQ(model.Entries()[0]->statusText, Text(text::kCompletedOk));
    EXPECT_EQ(model.Status(), OperationStatus::CompletedOk);
    EXPECT_EQ(rig.completed, true);
}

TEST_F(Read, AGapIsFilledAndAnOverlapSkipped) {
    const Bytes onPc = Counts("Weir", At(9), 60).Build();  // Ends at 10:00.
    pc.Put("C:\\data\\Weir(01).dat", onPc);

    OnHandheld(kHandheldDat, "0005_01.DAT", Counts("Weir", At(10, 30), 90).Build());
    auto model = rig.Read();
    EXPECT_EQ(pc.Contents("C:\\data\\Weir(01).dat"),
              Concat({onPc, Repeated(Hex("FF 7F"), 30), Records(Counts("Weir", At(10, 30), 90).Build())}));
    EXPECT_NE(Details(model).find("  Appending Gap from 01 Jan 2000 10:00 to 01 Jan 2000 10:30\r\n"
                                  "  Appending Data from 01 Jan 2000 10:30 to 01 Jan 2000 12:00\r\n"),
              std::string::npos);
    EXPECT_EQ(model.Entries()[0]->statusText, Text(text::kCompletedWithGaps));
    EXPECT_EQ(model.Status(), OperationStatus::CompletedWithGaps);

    pc.Put("C:\\data\\Weir(01).dat", onPc);
    const Bytes overlapping = Counts("Weir", At(9), 120).Build();  // 09:00 to 11:00.
    OnHandheld(kHandheldDat, "0005_01.DAT", overlapping);
    rig.Reset();
    model = rig.Read();
    EXPECT_EQ(pc.Contents("C:\\data\\Weir(01).dat"), Concat({onPc, Records(overlapping, 60 * 2)}));
    EXPECT_NE(Details(model).find("  Appending Data from 01 Jan 2000 10:00 to 01 Jan 2000 11:00\r\n"),
              std::string::npos);
    EXPECT_EQ(model.Status(), OperationStatus::CompletedOk);
}

// Four years of tenth-second words are more bytes than the data file library counts in 32 signed bits.
TEST_F(Read, AGapThatWouldMakeTheFileTooLargeToReadLeavesThePcFileAlone) {
    const auto tenths = [](const DateTime& start) {
        return DataFileBuilder(Strategy::Count).Site("Weir").Start(start).Interval(Tenths{1}).Scale(100).Samples({1});
    };
    const Bytes onPc = tenths(At(9)).Build();
    pc.Put("C:\\data\\Weir(01).dat", onPc);
    OnHandheld(kHandheldDat, "0005_01.DAT", tenths(MakeDateTime(2004, 1, 1, 9, 0, 0)).Build());
    const auto model = rig.Read();
    EXPECT_EQ(pc.Contents("C:\\data\\Weir(01).dat"), onPc);
    EXPECT_TRUE(HasLine(model, text::kGapTooLong)) << Details(model);
}

TEST_F(Read, EventsTooLateForThePcFilesTimesLeaveItAlone) {
    // Seven years of tenths (2.2e9) are more than the 31 bits of an event's time count (2.1e9).
    const auto fast = [](const DateTime& start, std::uint32_t time) {
        return DataFileBuilder(Strategy::HiResEvent).Site("Fast").Start(start).Interval(Tenths{1}).Event(time).Build();
    };
    const Bytes onPc = fast(At(9), 3);
    pc.Put("C:\\data\\Fast(01).dat", onPc);
    OnHandheld(kHandheldDat, "0005_01.DAT", fast(MakeDateTime(2007, 1, 1, 9, 0, 0), 4));
    const auto model = rig.Read();
    EXPECT_EQ(pc.Contents("C:\\data\\Fast(01).dat"), onPc);
    EXPECT_TRUE(HasLine(model, text::kGapTooLong)) << Details(model);
}

TEST_F(Read, HeadersThatDifferLeaveThePcFileAlone) {
    struct Case {
        float pcRange;
        DataFileBuilder download;
        int line;
    };
    const std::vector<Case> cases = {
        {100.3f, Counts("Weir", At(10), 5, 100.0f), text::kRangesDiffer},
        {100.15f, Counts("Weir", At(10), 5, 100.0f).Units("mm").Measurand("Level"), 0},
        {-5, Counts("Weir", At(10), 5, 5), text::kRangesDiffer},
        {100, Counts("Weir", At(10), 5, 100).Scale(100, 0.001f), text::kOffsetsDiffer},
        {100, Counts("Weir", At(10), 5, 100).Interval(Tenths{300}), text::kRatesDiffer},
        {100, DataFileBuilder(Strategy::Frequency).Site("Weir").Start(At(10)).Interval(kMinute).Scale(100).Samples({1}),
         text::kStrategiesDiffer},
        {100, Counts("Weir", At(9, 30), 30, 100), text::kNoNewData},
    };
    for (const auto& [pcRange, download, line] : cases) {
        SCOPED_TRACE(line);
        const Bytes onPc = Counts("Weir", At(9), 60, pcRange).Build();
        pc.Put("C:\\data\\Weir(01).dat", onPc);
        OnHandheld(kHandheldDat, "0005_01.DAT", download.Build());
        rig.Reset();
        const auto model = rig.Read();
        if (line == 0) {
            EXPECT_EQ(pc.Contents("C:\\data\\Weir(01).dat").size(), onPc.size() + 10);
            continue;
        }
        EXPECT_EQ(pc.Contents("C:\\data\\Weir(01).dat"), onPc);
        EXPECT_TRUE(HasLine(model, line));
        EXPECT_EQ(model.Entries()[0]->statusText, Text(text::kCompletedWithErrors));
    }
}

TEST_F(Read, OverlappingEventsAreStoredOnceInOrder) {
    // Events of strategy 17, a minute apart; and of strategy 33, a tenth of a second apart, the download a second
    // later than the PC file. A series that ends in its closing pair (the closing index, then the end record) keeps
    // it, so that the closing index is never read as an event; the new events follow it. An event of the closing's tick
    // in the download was logged after the PC file was closed there, and is new.
    constexpr std::uint32_t kEnd = kEndOfEvents;
    const auto events = [](Strategy strategy, const DateTime& start, Tenths interval,
                           const std::vector<std::uint32_t>& times) {
        DataFileBuilder file(strategy);
        file.Site("Gate").Start(start).Interval(interval);
        for (const auto time : times) file.Event(time);
        return file.Build();
    };
    struct Case {
        Strategy strategy;
        Tenths interval;
        DateTime downloadStart;
        std::vector<std::uint32_t> onPc, download, expected;
    };
    const std::vector<Case> cases = {
        {Strategy::Event,
         kMinute,
         At(9),
         {2, 5, 10, kEnd},
         {2, 5, 12, 15, 20, kEnd},
         {2, 5, 10, kEnd, 12, 15, 20, kEnd}},
        {Strategy::Event,
         kMinute,
         At(9),
         {2, 5, 9, kEnd},
         {2, 5, 9, 12, 0x8000'000F, kEnd},
         {2, 5, 9, kEnd, 9, 12, 0x8000'000F, kEnd}},
        {Strategy::Event, kMinute, At(9), {2, 5, 9}, {2, 5, 9, 12, kEnd}, {2, 5, 9, 12, kEnd}},
        // The download's own closing pair at the PC file's end is not doubled.
        {Strategy::Event, kMinute, At(9), {2, 5, 9, kEnd}, {2, 5, 9, kEnd, 12, kEnd}, {2, 5, 9, kEnd, 12, kEnd}},
        {Strategy::HiResEvent,
         Tenths{1},
         At(9, 0, 1),
         {3, 8, 14, kEnd},
         {4, 7, 20, kEnd},
         {3, 8, 14, kEnd, 14, 17, 30, kEnd}},
        {Strategy::HiResEvent, Tenths{1}, At(9), {3, 8, 8, kEnd}, {3, 8, 8, 9, kEnd}, {3, 8, 8, kEnd, 8, 9, kEnd}},
    };
    for (const auto& [strategy, interval, downloadStart, onPc, download, expected] : cases) {
        SCOPED_TRACE(testing::PrintToString(onPc) + " + " + testing::PrintToString(download));
        pc.Put("C:\\data\\Gate(01).dat", events(strategy, At(9), interval, onPc));
        OnHandheld(kHandheldDat, "0005_01.DAT", events(strategy, downloadStart, interval, download));
        rig.Reset();
        (void)rig.Read();
        EXPECT_EQ(pc.Contents("C:\\data\\Gate(01).dat"), events(strategy, At(9), interval, expected));
    }
}

TEST_F(Read, AFirstReadOfFastEventsFindsNewData) {
    DataFileBuilder file(Strategy::HiResEvent);
    const Bytes download = file.Site("Fast").Start(At(9)).Interval(Tenths{1}).Event(4).Event(15).End().Build();
    OnHandheld(kHandheldDat, "0005_01.DAT", download);
    const auto model = rig.Read();
    EXPECT_EQ(pc.Contents("C:\\data\\Fast(01).dat"), download);
    EXPECT_NE(Details(model).find("to 01 Jan 2000 09:00\r\n"), std::string::npos);
}

TEST_F(Read, AStateChannelOfAZkjSiteBecomesADataFileAndAnImage) {
    ZkjFileBuilder state{.type = InputType::State, .channelRow = R"(Name\Gate)", .memory = Hex("000A 800E")};
    Append(state.memory, state.TimeMark({2000, 1, 2}));
    OnHandheld(kHandheldDat, "ABCDEF03.ZKJ", state.Build());
    const auto model = rig.Read();

    const Bytes saved = pc.Contents("C:\\data\\Weir(03).dat");
    ASSERT_GT(saved.size(), kDataFileHeaderSize);
    EXPECT_EQ(saved[30], static_cast<std::uint8_t>(Strategy::StateEvent));
    const auto handle = rig.library.OpenData("C:\\data\\Weir(03).dat", {.offerDownload = false}, "Test");
    ASSERT_NE(handle, datafiles::DataHandle::None);
    EXPECT_EQ(rig.library.GetDataInfo(handle)->fileStrategy, Strategy::StateEvent);
    rig.library.CloseData(handle);

    const auto image = ReadLoggerImage(pc.Contents("C:\\data\\Weir.lgr"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->SiteName(), "Weir");
    EXPECT_EQ(rig.saved, std::vector<std::uint32_t>{0x00010004});
    EXPECT_EQ(model.Entries()[0]->statusText, Text(text::kCompletedOk));
}

TEST_F(Read, AFailedFirstCopyLeavesTheNameToTheNextFile) {
    // Logger 12's "Overwrite All" must not reach logger 13, whose first file does not arrive.
    pc.Put("C:\\data\\alpha(01).dat", Counts("alpha", At(8), 5).Build());
    pc.Put("C:\\data\\beta(02).dat", Counts("beta", At(8), 5).Build());
    OnHandheld(kHandheldDat, "0012_01.DAT", Counts("alpha", At(8, 5), 5).Build());
    OnHandheld(kHandheldDat, "0013_01.DAT", Counts("beta", At(8, 5), 5).Build());
    OnHandheld(kHandheldDat, "0013_02.DAT", Counts("beta", At(8, 5), 5).Build());
    rig.handheld.failing = "CopyFile C:\\BRINDMOR\\DAT\\0013_01.DAT";
    rig.questions.existingFile = {ExistingFileAnswer::OverwriteAll};
    const auto model = rig.Read();

    EXPECT_EQ(rig.questions.asked,
              (std::vector<std::string>{"existing C:\\data\\alpha(01).dat +", "existing C:\\data\\beta(02).dat +"}));
    EXPECT_EQ(model.Entries()[1]->siteName, "beta");
    EXPECT_EQ(model.Entries()[1]->statusText, Text(text::kCompletedWithErrors));
    EXPECT_EQ(model.Status(), OperationStatus::CompletedWithErrors);
}

TEST_F(Read, CancelAtTheFirstQuestionWritesNothingAndEndsTheRead) {
    pc.Put("C:\\data\\Weir(01).dat", Counts("Weir", At(8), 5).Build());
    const auto before = pc.Snapshot();
    OnHandheld(kHandheldDat, "0005_01.DAT", Counts("Weir", At(9), 5).Build());
    OnHandheld(kHandheldDat, "0005_02.DAT", Counts("Weir", At(9), 5).Build());
    rig.questions.existingFile = {ExistingFileAnswer::Cancel};
    (void)rig.Read();

    EXPECT_EQ(rig.completed, false);
    for (const auto& [path, bytes] : before) EXPECT_EQ(pc.Contents(path), bytes) << path;
    EXPECT_FALSE(pc.Exists("C:\\data\\Weir(02).dat"));
    EXPECT_EQ(std::ranges::count_if(rig.handheld.calls, [](const auto& call) { return call.starts_with("CopyFile"); }),
              1);
}

TEST_F(Read, NewSiteDetailsRestartTheFile) {
    DataFileBuilder nameless = Counts("", At(9), 5);
    OnHandheld(kHandheldDat, "0007_01.DAT", nameless.Build());
    pc.PutFolder("C:\\other");
    rig.questions.newFile = {NewFileAnswer::Advanced};
    rig.questions.siteDetails = {SiteDetails{.folder = "C:\\other", .fileBase = " lake ", .siteName = "Lake: North"}};
    const auto model = rig.Read();

    EXPECT_EQ(rig.questions.asked, (std::vector<std::string>{"new C:\\data\\New Site  0007(01).dat +", "details ",
                                                             "new C:\\other\\ lake (01).dat +"}));
    EXPECT_EQ(model.Entries()[0]->siteName, "New Site  0007");
    const auto header = ReadDataFileHeader(*pc.Open("C:\\other\\ lake (01).dat", OpenMode::Read, Sharing::Read));
    EXPECT_EQ(header->site, "Lake: North");
}

TEST_F(Read, FilesThatCannotBeReadAreReported) {
    const Bytes good = Counts("Weir", At(9), 5).Build();
    Bytes noInterval = good;
    noInterval[43] = noInterval[44] = 0;
    Bytes badMonth = good;
    badMonth[33] = 13;
    Bytes byteStrategy = good;
    byteStrategy[30] = static_cast<std::uint8_t>(Strategy::Byte);
    for (const Bytes& download : {Bytes(good.begin(), good.begin() + 77), noInterval, badMonth, byteStrategy}) {
        OnHandheld(kHandheldDat, "0005_01.DAT", download);
        rig.Reset();
        const auto model = rig.Read();
        EXPECT_TRUE(HasLine(model, text::kCannotReadData));
        EXPECT_FALSE(pc.Exists("C:\\data\\Weir(01).dat"));
    }

    pc.Put("C:\\data\\Weir(01).dat", byteStrategy);
    OnHandheld(kHandheldDat, "0005_01.DAT", good);
    rig.Reset();
    const auto model = rig.Read();
    EXPECT_TRUE(HasLine(model, text::kErrorCreatingFile));
    EXPECT_EQ(pc.Contents("C:\\data\\Weir(01).dat"), byteStrategy);
}

TEST_F(Read, ATornRecordIsCutBeforeTheAppend) {
    Bytes onPc = Counts("Weir", At(9), 60).Build();
    const Bytes whole = onPc;
    onPc.push_back(0x12);
    pc.Put("C:\\data\\Weir(01).dat", onPc);
    const Bytes download = Counts("Weir", At(10), 3).Build();
    OnHandheld(kHandheldDat, "0005_01.DAT", download);
    (void)rig.Read();
    EXPECT_EQ(pc.Contents("C:\\data\\Weir(01).dat"), Concat({whole, Records(download)}));
}

TEST_F(Read, ALoggerWithoutASiteNameKeepsItsImageUnderItsId) {
    OnHandheld(kHandheldLgr, "0003.LGR", Hex("01 02"));
    OnHandheld(kHandheldLgr, "0004.LGR", Hex("03 04"));
    (void)rig.Read();
    EXPECT_EQ(pc.Contents("C:\\data\\0003.lgr"), Hex("01 02"));
    EXPECT_EQ(pc.Contents("C:\\data\\0004.lgr"), Hex("03 04"));
}

// Whichever write fails, the PC's file is as before or complete, and the details say so.
TEST(ReadDamage, ThePcFileIsAsBeforeOrComplete) {
    struct Case {
        std::optional<Bytes> onPc;
        Bytes download;
        ExistingFileAnswer answer;
        Bytes complete;
    };
    const Bytes old = Counts("Weir", At(9), 60).Build();
    const Bytes later = Counts("Weir", At(10, 30), 90).Build();
    DataFileBuilder events(Strategy::Event);
    events.Site("Weir").Start(At(9)).Interval(kMinute);
    const Bytes oldEvents = DataFileBuilder(events).Event(3).End().Build();
    const Bytes newEvents = DataFileBuilder(events).Event(3).Event(7).End().Build();
    const std::vector<Case> cases = {
        {std::nullopt, later, ExistingFileAnswer::AppendFile, later},
        {old, later, ExistingFileAnswer::AppendFile, Concat({old, Repeated(Hex("FF 7F"), 30), Records(later)})},
        {old, later, ExistingFileAnswer::OverwriteFile, later},
        {oldEvents, newEvents, ExistingFileAnswer::AppendFile,
         DataFileBuilder(events).Event(3).End().Event(3).Event(7).End().Build()},
    };
    for (const auto& [onPc, download, answer, complete] : cases) {
        qarv::test::ForEachFailingWrite(
            [&, &onPc = onPc, &download = download, &answer = answer, &complete = complete](MemoryFileSystem& pc) {
                pc.PutFolder(kDataFolder);
                if (onPc) pc.Put("C:\\data\\Weir(01).dat", *onPc);
                OperationRig rig(pc);
                rig.handheld.files.Put("C:\\BRINDMOR\\DAT\\0005_01.DAT", download);
                rig.questions.existingFile = {answer};
                const auto model = rig.Read();
                const Bytes now = pc.Contents("C:\\data\\Weir(01).dat");
                if (now == complete) {
                    EXPECT_EQ(model.Entries()[0]->details.find(Text(text::kErrorCreatingFile)), std::string::npos);
                    return;
                }
                EXPECT_EQ(now, onPc.value_or(Bytes{}));
                EXPECT_EQ(pc.Exists("C:\\data\\Weir(01).dat"), onPc.has_value());
                EXPECT_NE(model.Entries()[0]->details.find(Text(text::kErrorCreatingFile)), std::string::npos);
                EXPECT_EQ(pc.Paths().size(), (onPc ? 1u : 0u) + 1u) << "a temporary file was left";
            });
    }
}

TEST(ChannelFiles, EndsAreKeptInTenths) {
    ChannelFileRecord record;
    DataFileBuilder statistics(Strategy::Statistics);
    statistics.Start({2011, 10, 12}).Interval(Tenths{9000}).Repeat(1, 144 * 4);
    ASSERT_TRUE(ReadChannelFileBytes(statistics.Build(), record));
    EXPECT_EQ(TimeFrom(record.header.start, std::chrono::floor<Seconds>(record.end)), MakeDateTime(2011, 10, 13, 12));

    DataFileBuilder events(Strategy::Event);
    // Two events at 40, whatever their flags, and the pair that closes the series there.
    events.Interval(Tenths{15}).Event(12).Event(40).Event(40 | kEventTimeFlag).Event(40 | kEventTimeFlag).End();
    ASSERT_TRUE(ReadChannelFileBytes(events.Build(), record));
    EXPECT_EQ(std::tuple(record.lastEventTime, record.trailingCount, record.end.count()),
              std::tuple(40u | kEventTimeFlag, 2, 600));

    // Without an end record nothing is stepped over; without an event the series ends at its start.
    ASSERT_TRUE(ReadChannelFileBytes(DataFileBuilder(Strategy::Event).Event(5).Event(9).Build(), record));
    EXPECT_EQ(record.lastEventTime, 9u);
    ASSERT_TRUE(ReadChannelFileBytes(DataFileBuilder(Strategy::Event).End().Build(), record));
    EXPECT_EQ(std::tuple(record.lastEventTime, record.trailingCount, record.end.count()), std::tuple(0u, 0, 0));
}

}  // namespace
}  // namespace qarv::local::test
