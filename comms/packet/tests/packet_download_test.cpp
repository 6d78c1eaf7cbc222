#include <fmt/format.h>

#include "common/formats/byte_reader.h"
#include "common/formats/data_file.h"
#include "comms/files/working_image.h"
#include "comms/jobs/job_start.h"
#include "comms/jobs/progress_texts.h"
#include "comms/packet/packet_engine.h"
#include "comms/packet/packet_tables.h"
#include "comms/tests/link_fixture.h"
#include "comms/tests/recorded_replies.h"
#include "simulators/packet/packet_logger.h"
#include "tests/builders/image_builder.h"

namespace qarv::comms {
namespace {

using test::LinkFixture;
using test::RecordedReplies;

constexpr char kFolder[] = R"(C:\Qarv)";
constexpr char kDataFolder[] = R"(C:\Qarv\data)";
constexpr char kFirstFile[] = R"(C:\Qarv\data\0042(01).dat)";
constexpr char kSecondFile[] = R"(C:\Qarv\data\0042(02).dat)";
constexpr char kWorkingFile[] = R"(C:\Qarv\0000.tmp)";

constexpr std::uint16_t kDownload = 0x8000 | job::kReadTables | job::kDownloadData | job::kFinish;
constexpr std::uint16_t kReadTables = 0xA081;
constexpr std::uint16_t kWriteAndStart = 0xA01D;

// 15-second samples of 1 byte (or 2 from type 8) whose values count up from `first`, the oldest at `oldest`.
sim::PacketSeries Series(std::uint8_t number, std::size_t count, sim::DeviceTime oldest, std::uint8_t type = 2) {
    sim::PacketSeries series;
    series.number = number;
    series.type = type;
    series.oldest = oldest;
    series.recordSize = type >= 8 ? 2 : 1;
    for (std::size_t i = 0; i < count; ++i) {
        const auto value = static_cast<std::uint8_t>(i % 250);
        series.samples.push_back(series.recordSize == 2 ? Bytes{value, 1} : Bytes{value});
    }
    return series;
}

// The oldest sample at 10:00:22, so that the stamp before it reads 10:00:07.
const sim::DeviceTime kOldest = sim::MakeTime(2026, 12, 13, 10, 0, 22);

sim::PacketLoggerConfig Logger(const std::vector<sim::PacketSeries>& series) {
    sim::PacketLoggerConfig config;
    config.id = 42;
    config.clockAtStart = sim::MakeTime(2026, 12, 14, 10, 30, 0);
    config.tables.push_back(sim::MasterTable(42, "QRV", 1, 5));
    for (const auto& one : series) config.tables.push_back(sim::SeriesTable(one));
    return config;
}

// What a file made from Series holds after its header: the oldest `count` samples.
Bytes Samples(std::size_t count, std::size_t recordSize = 1, std::size_t from = 0) {
    Bytes bytes;
    for (std::size_t i = from; i < count; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(i % 250));
        if (recordSize == 2) bytes.push_back(1);
    }
    return bytes;
}

class PacketDownload : public LinkFixture {
protected:
    void SetUp() override {
        files.PutFolder(kFolder);
        files.PutFolder(kDataFolder);
    }

    // Runs the job on the logger on COM3, as the job start and the worker do; `through`, when given, opens the port.
    void Run(sim::PacketLogger& logger, std::uint16_t code, bool fast = false, SerialPorts* through = nullptr) {
        replies.log.clear();
        replies.lastAnswer.clear();
        ports.Attach(3, logger);
        if (through != nullptr) {
            InitPortState(state, 3, 1200);
            ASSERT_TRUE(link.SetupComPort(*through));
        } else {
            Open(3);
        }
        state.protocol = Protocol::Packet;
        CommsJob job;
        job.jobCode = code;
        job.protocolFound = Protocol::Packet;
        PrepareWorkerState(state, job);
        state.loggerId = 0;
        channelFiles.clear();
        FillChannelFileList(channelFiles, channels, "0042", kDataFolder);
        Worker worker({link, files, kFolder, channelFiles, replies, fast});
        PacketEngine engine({link, worker, replies, files, kFolder, channelFiles, "Main Street"});
        worker.SetStepMachine(engine);
        worker.Run(job);
    }

    [[nodiscard]] DataFileHeader Header(const char* path) const {
        const Bytes bytes = files.Contents(path);
        ByteReader in(bytes);
        return ReadDataFileHeader(in).value_or(DataFileHeader{});
    }
    [[nodiscard]] Bytes Records(const char* path) const {
        const Bytes bytes = files.Contents(path);
        return bytes.size() < kDataFileHeaderSize ? Bytes{} : Bytes(bytes.begin() + kDataFileHeaderSize, bytes.end());
    }

    // A file holding `records` of type `type` from `start`, with that range.
    void PutFile(const char* path, Strategy strategy, DateTime start, const Bytes& records, float range = 1.5F) {
        const DataFileHeader header{.site = "Main Street",
                                    .strategy = strategy,
                                    .start = start,
                                    .interval = Tenths(150),
                                    .measurand = "",
                                    .units = "bars-G",
                                    .range = range};
        Bytes bytes = EncodeDataFileHeader(header);
        bytes.insert(bytes.end(), records.begin(), records.end());
        files.Put(path, bytes);
    }

    [[nodiscard]] static std::vector<std::pair<std::uint8_t, std::uint16_t>> Writes(const sim::PacketLogger& logger) {
        std::vector<std::pair<std::uint8_t, std::uint16_t>> writes;
        for (const auto& request : logger.Requests()) {
            if (request.code == 'W') writes.emplace_back(request.address == 0 ? request.data[0] : 0, request.address);
        }
        return writes;
    }

    [[nodiscard]] static bool Controlled(const sim::PacketLogger& logger) {
        const auto& requests = logger.Requests();
        return std::ranges::any_of(requests, [](const auto& r) { return r.code == 'W' && r.address == 22; });
    }

    std::vector<int> channels{1, 2};
    ChannelFileList channelFiles;
    RecordedReplies replies;
};

TEST_F(PacketDownload, CreatesTheChannelFileOldestFirstAndASecondRunAddsOnlyNewSamples) {
    sim::PacketLogger logger(Logger({Series(1, 800, kOldest)}));
    Run(logger, kDownload);

    const Bytes probe{0x00, 0x00, 0x57, 0x00, 0x00, 0x01, 0x00, 0x66, 0x5C};
    ASSERT_FALSE(logger.Received().empty());
    EXPECT_EQ(logger.Received().front(), probe);
    const DataFileHeader header = Header(kFirstFile);
    EXPECT_EQ(header.site, "Main Street");
    EXPECT_EQ(header.strategy, Strategy::Analogue);
    EXPECT_EQ(header.start, (DateTime{2026, 12, 13, 10, 0, 15}));
    EXPECT_EQ(header.interval, Tenths(150));
    EXPECT_FLOAT_EQ(header.range, 1.5F);
    EXPECT_EQ(header.units, "bars-G");
    EXPECT_EQ(Records(kFirstFile), Samples(800));
    EXPECT_EQ(replies.log, (std::vector<std::string>{"402 0", "403 0", "100", "400 42", "809 0x002a0001"}));
    EXPECT_TRUE(files.Exists(R"(C:\Qarv\data\0042.lgr)"));
    EXPECT_FALSE(files.Exists(kWorkingFile));

    // Thirty samples later only those are read and added.
    sim::PacketLogger later(Logger({Series(1, 830, kOldest)}));
    Run(later, kDownload);
    EXPECT_EQ(Records(kFirstFile), Samples(830));
    std::size_t dataAsked = 0;
    for (const auto& request : later.Requests()) {
        if (request.code == 'R' && request.address >= 32 && request.data[0] > 6) dataAsked += request.data[0];
    }
    EXPECT_EQ(dataAsked, 30u);
    EXPECT_EQ(replies.lastAnswer, "400 42");
}

TEST_F(PacketDownload, TheProgressWindowCountsTheBytesOfTheTableForItsPercentAndTimeLeft) {
    // 800 samples of a byte: 756 in the first three reads, the other 44 in the next.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> shown;
    events.onProgress = [&](std::uint32_t code) {
        if (code != progress::kChannelAppended) return;
        const ProgressView view = ViewOf(state, "");
        shown.emplace_back(view.total, view.left);
        EXPECT_EQ(StageOf(view).percent, view.left == 0 ? 100 : 94);
    };
    sim::PacketLogger logger(Logger({Series(1, 800, kOldest)}));
    Run(logger, kDownload);
    EXPECT_EQ(shown, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{800, 44}, {800, 0}}));
}

TEST_F(PacketDownload, AGapInAWordChannelIsFilledWithMissingWords) {
    // Four records from 10:00:00 end at 10:01:00; the logger's oldest sample is 18 intervals later.
    PutFile(kFirstFile, Strategy::Frequency, {2026, 12, 13, 10, 0, 0}, Bytes(8, 0x11));
    sim::PacketSeries series = Series(1, 10, sim::MakeTime(2026, 12, 13, 10, 5, 30), 8);
    series.filler = true;
    sim::PacketLogger logger(Logger({series}));
    Run(logger, kDownload);

    Bytes expected(8, 0x11);
    for (int i = 0; i < 18; ++i) expected.insert(expected.end(), {0xFF, 0x7F});
    const Bytes fresh = Samples(10, 2);
    expected.insert(expected.end(), fresh.begin(), fresh.end());
    EXPECT_EQ(Records(kFirstFile), expected);
    EXPECT_EQ(replies.lastAnswer, "400 42");
}

TEST_F(PacketDownload, AFileThatHoldsPartOfTheWindowGetsOnlyTheRest) {
    // The file ends at 10:00:15 + 100 intervals: the logger's first 100 samples are already in it.
    PutFile(kFirstFile, Strategy::Analogue, {2026, 12, 13, 10, 0, 15}, Samples(100));
    sim::PacketLogger logger(Logger({Series(1, 120, kOldest)}));
    Run(logger, kDownload);
    EXPECT_EQ(Records(kFirstFile), Samples(120));
}

TEST_F(PacketDownload, SamplesFromLongBeforeTheFilesEndAreSkippedHoweverLongBefore) {
    // Tenth-second samples, the logger's oldest 429496729 s (2^32 - 6 intervals) before the file's start; the file
    // holds 8 records, so that the logger's samples end more than 2^32 records before the file does.
    sim::PacketSeries series = Series(1, 10, kOldest);
    series.interval = 1;
    sim::PacketLogger logger(Logger({series}));
    const DateTime oldest{2026, 12, 13, 10, 0, 22};
    const DataFileHeader header{.site = "Main Street",
                                .strategy = Strategy::Analogue,
                                .start = TimeFrom(oldest, Seconds(429'496'729)),
                                .interval = Tenths(1),
                                .units = "bars-G",
                                .range = 1.5F};
    Bytes file = EncodeDataFileHeader(header);
    Append(file, Bytes(8, 0x11));
    files.Put(kFirstFile, file);
    Run(logger, kDownload);
    EXPECT_EQ(files.Contents(kFirstFile), file);
}

// Tenth-second words whose oldest comes 300000000 s after the file's start: more missing bytes than 32 bits count. The
// file, torn last record and all, is left as it was.
TEST_F(PacketDownload, AGapThatWouldMakeTheFileTooLargeToReadIsRefused) {
    sim::PacketSeries series = Series(1, 10, kOldest, 8);
    series.interval = 1;
    sim::PacketLogger logger(Logger({series}));
    const DateTime oldest{2026, 12, 13, 10, 0, 22};
    const DataFileHeader header{.site = "Main Street",
                                .strategy = Strategy::Frequency,
                                .start = TimeFrom(oldest, Seconds(-300'000'000)),
                                .interval = Tenths(1),
                                .units = "bars-G",
                                .range = 1.5F};
    Bytes file = EncodeDataFileHeader(header);
    Append(file, Bytes(3, 0x11));
    files.Put(kFirstFile, file);
    Run(logger, kDownload);
    EXPECT_EQ(files.Contents(kFirstFile), file);
    const auto progress = events.Progress();
    EXPECT_NE(std::ranges::find(progress, std::pair<std::uint32_t, std::int64_t>{120, 410}), progress.end());
    EXPECT_NE(AsText(files.Contents(R"(C:\QARVDbg.txt)")).find("too large to read"), std::string_view::npos);
}

// What a download killed in its last write leaves: the file cut anywhere in its last record, or inside its header.
// The same download again cuts a torn record off and completes the file; a file without its whole header is refused
// and left as it is.
TEST_F(PacketDownload, ADownloadAgainCompletesAFileCutInItsLastRecordAndRefusesOneCutInItsHeader) {
    const auto series = [] { return Logger({Series(1, 30, kOldest, 8)}); };
    sim::PacketLogger first(series());
    Run(first, kDownload);
    const Bytes whole = files.Contents(kFirstFile);
    ASSERT_EQ(whole.size(), kDataFileHeaderSize + 60);
    for (const std::size_t cut :
         {std::size_t{0}, std::size_t{40}, kDataFileHeaderSize - 1, whole.size() - 2, whole.size() - 1}) {
        SCOPED_TRACE(fmt::format("cut at byte {}", cut));
        const Bytes left(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
        files.Put(kFirstFile, left);
        sim::PacketLogger again(series());
        const auto unreadFiles = [&] {
            return std::ranges::count(events.Progress(), std::pair<std::uint32_t, std::int64_t>{120, 375});
        };
        const auto unreadBefore = unreadFiles();
        Run(again, kDownload);
        EXPECT_EQ(unreadFiles() - unreadBefore, cut < kDataFileHeaderSize ? 1 : 0);
        EXPECT_EQ(files.Contents(kFirstFile), cut < kDataFileHeaderSize ? left : whole);
    }
}

TEST_F(PacketDownload, ARangeWithinATenthOfAPercentIsJoined) {
    PutFile(kFirstFile, Strategy::Analogue, {2026, 12, 13, 10, 0, 15}, {}, 1.5F * 1.001F);
    sim::PacketLogger logger(Logger({Series(1, 20, kOldest)}));
    Run(logger, kDownload);
    EXPECT_EQ(Records(kFirstFile), Samples(20));
    EXPECT_EQ(replies.lastAnswer, "400 42");
}

// A table of type 1 is written as strategy 2, and joins a file of either; other strategies must be the table's.
TEST_F(PacketDownload, AFileTakesTheSamplesOfATableOfItsOwnStrategyOrOfType1ToStrategy2) {
    struct Case {
        Strategy inFile;
        std::uint8_t tableType;
        bool joined;
    };
    for (const Case& c :
         {Case{Strategy::Byte, 1, true}, Case{Strategy::Analogue, 1, true}, Case{Strategy::Analogue, 2, true},
          Case{Strategy::Byte, 2, false}, Case{Strategy::Frequency, 2, false}}) {
        SCOPED_TRACE(fmt::format("file of strategy {}, table of type {}", static_cast<int>(c.inFile), c.tableType));
        PutFile(kFirstFile, c.inFile, {2026, 12, 13, 10, 0, 15}, {});
        sim::PacketLogger logger(Logger({Series(1, 20, kOldest, c.tableType)}));
        const auto refusals = [&] {
            return std::ranges::count(events.Progress(), std::pair<std::uint32_t, std::int64_t>{120, 376});
        };
        const auto refusedBefore = refusals();
        Run(logger, kDownload);
        EXPECT_EQ(Records(kFirstFile), c.joined ? Samples(20) : Bytes{});
        EXPECT_EQ(Header(kFirstFile).strategy, c.inFile);
        EXPECT_EQ(refusals() - refusedBefore, c.joined ? 0 : 1);
    }
}

TEST_F(PacketDownload, AnotherRangeIsRefusedAndTheLoggerIsNeitherStoppedNorStarted) {
    PutFile(kFirstFile, Strategy::Analogue, {2026, 12, 13, 10, 0, 15}, {}, 1.5F * 1.003F);
    const Bytes before = files.Contents(kFirstFile);
    sim::PacketLogger logger(Logger({Series(1, 20, kOldest), Series(2, 20, kOldest)}));
    Run(logger, kDownload | job::kStopLogging | job::kStartLogging);

    EXPECT_EQ(files.Contents(kFirstFile), before);
    const auto progress = events.Progress();
    EXPECT_NE(std::ranges::find(progress, std::pair<std::uint32_t, std::int64_t>{120, 378}), progress.end());
    EXPECT_EQ(Records(kSecondFile), Samples(20));  // The other channel is still downloaded.
    EXPECT_FALSE(Controlled(logger));
    EXPECT_EQ(replies.lastAnswer, "401 42");
}

TEST_F(PacketDownload, AnyFrameButTheDataAskedForFailsTheChannel) {
    // 300 samples lie at 32 to 331 and the stamp at 332: the first read asks for 80 to 331, and gets a status.
    sim::PacketLogger logger(Logger({Series(1, 300, kOldest), Series(2, 20, kOldest)}));
    logger.RefuseReads(1, 33, 332);
    Run(logger, kDownload | job::kStopLogging);

    EXPECT_EQ(Records(kFirstFile), Bytes{});
    EXPECT_EQ(Records(kSecondFile), Samples(20));
    EXPECT_FALSE(Controlled(logger));
    EXPECT_EQ(replies.lastAnswer, "401 42");
}

TEST_F(PacketDownload, ANewFileIsTheSitesFromItsHeaderOnEvenWhenItsFirstReadFails) {
    sim::PacketLogger logger(Logger({Series(1, 300, kOldest)}));
    logger.RefuseReads(1, 33, 332);
    Run(logger, kDownload);

    EXPECT_EQ(Header(kFirstFile).start, (DateTime{2026, 12, 13, 10, 0, 15}));
    EXPECT_EQ(Records(kFirstFile), Bytes{});
    EXPECT_TRUE(files.Exists(R"(C:\Qarv\data\0042.lgr)"));
    const auto progress = events.Progress();
    const auto said = [&](std::uint32_t code) {
        return std::ranges::any_of(progress, [code](const auto& notice) { return notice.first == code; });
    };
    EXPECT_TRUE(said(progress::kDataWritten));
    EXPECT_FALSE(said(progress::kNoData));
}

TEST_F(PacketDownload, ATableWithoutAFileEntryFailsItsChannel) {
    channels = {2};
    sim::PacketLogger logger(Logger({Series(1, 20, kOldest), Series(2, 20, kOldest)}));
    Run(logger, kDownload | job::kStartLogging);
    EXPECT_FALSE(files.Exists(kFirstFile));
    EXPECT_EQ(Records(kSecondFile), Samples(20));
    EXPECT_FALSE(Controlled(logger));
    EXPECT_EQ(replies.lastAnswer, "401 42");
}

TEST_F(PacketDownload, AnEmptyChannelIsNoFailure) {
    sim::PacketLogger logger(Logger({Series(1, 0, kOldest), Series(2, 20, kOldest)}));
    Run(logger, kDownload | job::kStopLogging);
    EXPECT_FALSE(files.Exists(kFirstFile));
    EXPECT_EQ(Records(kSecondFile), Samples(20));
    EXPECT_TRUE(Controlled(logger));
    EXPECT_EQ(replies.lastAnswer, "400 42");
}

// Whatever breaks, the job fails or has saved all the data before the logger is stopped and cleared, the files hold
// only what they would have held, and the next clean download completes them.
class PacketDisturbed : public PacketDownload {
protected:
    static constexpr std::uint16_t kJob = kDownload | job::kStopLogging;

    static sim::PacketLoggerConfig Config() { return Logger({Series(1, 300, kOldest), Series(2, 20, kOldest)}); }

    void SetUp() override {
        PacketDownload::SetUp();
        sim::PacketLogger logger(Config());
        Run(logger, kJob);
        undisturbed = {files.Contents(kFirstFile), files.Contents(kSecondFile)};
        ASSERT_EQ(undisturbed[0].size(), kDataFileHeaderSize + 300);
        Clean();
    }

    void Clean() {
        for (const char* path : {kFirstFile, kSecondFile, R"(C:\Qarv\data\0042.lgr)", kWorkingFile}) files.Remove(path);
    }

    // After a disturbed run on that logger.
    void Check(const sim::PacketLogger& logger) {
        const std::array<Bytes, 2> now = {files.Contents(kFirstFile), files.Contents(kSecondFile)};
        for (std::size_t i = 0; i < now.size(); ++i) {
            EXPECT_TRUE(std::equal(now[i].begin(), now[i].end(), undisturbed[i].begin(),
                                   undisturbed[i].begin() +
                                       static_cast<std::ptrdiff_t>(std::min(now[i].size(), undisturbed[i].size()))) &&
                        now[i].size() <= undisturbed[i].size())
                << "file " << i + 1;
            if (files.Exists(i == 0 ? kFirstFile : kSecondFile)) {
                EXPECT_GE(now[i].size(), kDataFileHeaderSize) << "file " << i + 1;
            }
        }
        // Nothing half-made passes for a data file.
        for (const FileInfo& found : files.List(kDataFolder, "*.dat")) {
            EXPECT_THAT(found.name, testing::AnyOf("0042(01).dat", "0042(02).dat"));
        }
        files.Revive();
        if (Controlled(logger)) {
            EXPECT_EQ(now, undisturbed) << "The logger was stopped before all its data were saved.";
        } else {
            EXPECT_TRUE(replies.lastAnswer.starts_with("401 "));  // The logger's number may not be known yet.
        }
        sim::PacketLogger clean(Config());
        Run(clean, kJob);
        EXPECT_EQ(files.Contents(kFirstFile), undisturbed[0]);
        EXPECT_EQ(files.Contents(kSecondFile), undisturbed[1]);
        Clean();
    }

    std::array<Bytes, 2> undisturbed;
};

TEST_F(PacketDisturbed, AnExchangeBrokenForGood) {
    int n = 1;
    for (;; ++n) {
        SCOPED_TRACE(fmt::format("replies from {} on are lost", n));
        sim::PacketLogger logger(Config());
        logger.Spoil(n, {sim::Fault::Drop}, true);
        Run(logger, kJob);
        if (replies.lastAnswer == "400 42" && !Controlled(logger)) FAIL() << "Done without stopping the logger.";
        const bool finished = replies.lastAnswer == "400 42";
        Check(logger);
        if (finished || HasFailure()) break;
    }
    EXPECT_GT(n, 30);  // Every exchange of the job was broken in turn.
}

TEST_F(PacketDisturbed, AFailedWrite) {
    int n = 0;
    for (;; ++n) {
        SCOPED_TRACE(fmt::format("change {} fails", n));
        sim::PacketLogger logger(Config());
        files.FailWrite(n);
        Run(logger, kJob);
        const bool failed = files.HasFailed();
        if (!failed || HasFailure()) break;
        Check(logger);
    }
    EXPECT_GT(n, 4);  // The header, data and image writes each failed in turn.
}

TEST_F(PacketDisturbed, KilledAtEachChange) {
    int n = 0;
    for (;; ++n) {
        SCOPED_TRACE(fmt::format("killed at change {}", n));
        sim::PacketLogger logger(Config());
        files.KillAt(n);
        Run(logger, kJob);
        if (!files.IsKilled() || HasFailure()) break;
        Check(logger);
    }
    EXPECT_GT(n, 4);
}

TEST_F(PacketDownload, ReadsTheTablesThenWritesOnlyTheChangedOneSetsTheClockAndStarts) {
    sim::PacketLogger logger(Logger({Series(1, 20, kOldest), Series(2, 20, kOldest)}));
    Run(logger, kReadTables);
    ASSERT_TRUE(files.Exists(kWorkingFile));
    auto image = LoadLoggerImage(files, kFolder);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->tables.size(), 3u);
    EXPECT_EQ(state.idText, "QRVv 1.05");
    const LoggerTable& read = image->tables[1];
    EXPECT_EQ(read.number, 1);
    EXPECT_EQ(read.kind, 2);
    EXPECT_EQ(read.data[0], 0);  // The interval, 150, at address 4.
    EXPECT_EQ(read.data[1], 150);
    EXPECT_EQ(replies.lastAnswer, "400 42");

    LoggerTable& changed = image->tables[2];
    changed.data[12 - 4] = 0x12;
    changed.MarkChanged();
    ASSERT_TRUE(SaveLoggerImage(files, kFolder, *image, ProtocolFamily::Packet));
    sim::PacketLogger again(Logger({Series(1, 20, kOldest), Series(2, 20, kOldest)}));
    Run(again, kWriteAndStart);

    using Write = std::pair<std::uint8_t, std::uint16_t>;
    EXPECT_EQ(Writes(again),
              (std::vector<Write>{{0, 0}, {2, 0}, {0, 12}, {0, 20}, {0, 0}, {0, 59}, {0, 0}, {0, 22}, {0, 22}}));
    EXPECT_EQ(again.Table(2)->data[12 - 4], 0x12);
    const Bytes clock = Bytes(again.Table(0)->data.begin() + 59 - 4, again.Table(0)->data.begin() + 66 - 4);
    // Monday 14 December 2026, 10:30:00 and a little: the day of the week counts from Sunday as 1.
    EXPECT_EQ(Bytes(clock.begin() + 1, clock.end()), (Bytes{30, 10, 14, 12, 26, 2}));
    EXPECT_TRUE(again.Logging());
    EXPECT_EQ(replies.lastAnswer, "400 42");
}

TEST_F(PacketDownload, ATableThatTheLoggerRefusesFailsTheWriteAndIsNamed) {
    // The image holds a table 5 that the logger does not have: it answers its select with a status of 1.
    sim::PacketLogger logger(Logger({Series(1, 20, kOldest)}));
    Run(logger, kReadTables);
    auto image = LoadLoggerImage(files, kFolder);
    ASSERT_TRUE(image);
    LoggerTable missing = image->tables[1];
    missing.number = 5;
    missing.MarkChanged();
    image->tables.push_back(missing);
    ASSERT_TRUE(SaveLoggerImage(files, kFolder, *image, ProtocolFamily::Packet));
    sim::PacketLogger again(Logger({Series(1, 20, kOldest)}));
    Run(again, kWriteAndStart);

    EXPECT_EQ(replies.lastAnswer, "401 42");
    const auto progress = events.Progress();
    EXPECT_NE(std::ranges::find(progress, std::pair<std::uint32_t, std::int64_t>{progress::kTableRefused, 5}),
              progress.end());
    EXPECT_NE(std::ranges::find(progress, std::pair<std::uint32_t, std::int64_t>{progress::kFailed, 42}),
              progress.end());
    const std::string debugLog(AsText(files.Contents(R"(C:\QARVDbg.txt)")));
    EXPECT_NE(debugLog.find("The logger refused table 5"), std::string::npos);
}

TEST_F(PacketDownload, AJobThatStopsTheLoggerWritesWhatIsHeldBackWhileItLogs) {
    // Read while logging; the interval, range and unit bytes at 4 to 9 of table 1 are changed.
    sim::PacketLogger logger(Logger({Series(1, 20, kOldest)}));
    Run(logger, kReadTables);
    auto image = LoadLoggerImage(files, kFolder);
    ASSERT_TRUE(image);
    ASSERT_EQ(TableByte(image->tables[0], 22), 1);
    LoggerTable& table = image->tables[1];
    const Bytes changed{0x01, 0x2C, 0x40, 0x00, 0x01, 0x08};
    std::ranges::copy(changed, table.data.begin());
    table.MarkChanged();
    ASSERT_TRUE(SaveLoggerImage(files, kFolder, *image, ProtocolFamily::Packet));

    constexpr std::uint16_t kStopAndWrite = 0x8000 | 0x2000 | job::kStopLogging | job::kWriteTables | job::kFinish;
    sim::PacketLogger again(Logger({Series(1, 20, kOldest)}));
    Run(again, kStopAndWrite);
    EXPECT_EQ(replies.lastAnswer, "400 42");
    EXPECT_FALSE(again.Logging());
    EXPECT_EQ(Bytes(again.Table(1)->data.begin(), again.Table(1)->data.begin() + 6), changed);
}

TEST_F(PacketDownload, ATableReadThatCannotKeepItsImageFails) {
    for (int n = 0;; ++n) {
        SCOPED_TRACE(fmt::format("change {} fails", n));
        sim::PacketLogger logger(Logger({Series(1, 20, kOldest)}));
        files.FailWrite(n);
        Run(logger, kReadTables);
        if (!files.HasFailed()) break;
        const auto image = LoadLoggerImage(files, kFolder);
        const bool kept = image && !image->tables.empty();
        EXPECT_EQ(replies.lastAnswer, kept ? "400 42" : "401 42");
        files.Remove(kWorkingFile);
        if (HasFailure()) break;
    }
    EXPECT_EQ(replies.lastAnswer, "400 42");
}

TEST_F(PacketDownload, ALeftoverImageOfAVskLoggerIsEmptyToATableReadAndRefusedByAnyOtherJob) {
    const Bytes vskImage = qarv::test::VskImageBuilder("U123").Build();
    files.Put(kWorkingFile, vskImage);
    sim::PacketLogger logger(Logger({Series(1, 20, kOldest)}));
    Run(logger, kDownload);
    EXPECT_EQ(replies.lastAnswer, "400 42");
    EXPECT_EQ(Records(kFirstFile), Samples(20));

    files.Put(kWorkingFile, vskImage);
    sim::PacketLogger again(Logger({Series(1, 20, kOldest)}));
    Run(again, kWriteAndStart);
    EXPECT_TRUE(replies.lastAnswer.starts_with("401 "));  // Before the logger has said its number.
    EXPECT_FALSE(Controlled(again));
    for (const auto& [table, address] : Writes(again)) EXPECT_EQ(address, 0) << "a table or the clock was written";
}

TEST_F(PacketDownload, AProfileTableIsReadWholeAndWrittenBack) {
    // 4320 / 60: 72 profile bytes from address 38, beyond the 38 bytes that every read of the table takes.
    sim::PacketTable profile{3, 65, Bytes(200)};
    profile.data[0] = 60;
    for (std::size_t i = 0; i < 72; ++i) profile.data[38 - 4 + i] = static_cast<std::uint8_t>(i + 1);
    sim::PacketLoggerConfig config = Logger({});
    config.tables.push_back(profile);
    sim::PacketLogger logger(config);
    Run(logger, kReadTables);
    auto image = LoadLoggerImage(files, kFolder);
    ASSERT_TRUE(image);
    const LoggerTable* read = image->FindTableRecord(3);
    ASSERT_NE(read, nullptr);
    ASSERT_GE(read->data.size(), 38u - 4 + 73);
    EXPECT_TRUE(std::equal(read->data.begin() + 34, read->data.begin() + 34 + 72, profile.data.begin() + 34));
    EXPECT_EQ(read->data[34 + 72], 0);

    sim::PacketLogger again(config);
    Run(again, 0x8000 | job::kWriteProfiles | job::kFinish);
    std::vector<std::pair<std::uint16_t, std::size_t>> writes;
    for (const auto& request : again.Requests()) {
        if (request.code == 'W') writes.emplace_back(request.address, request.data.size());
    }
    using Write = std::pair<std::uint16_t, std::size_t>;
    EXPECT_EQ(writes, (std::vector<Write>{{0, 1}, {0, 1}, {38, 72}, {6, 2}}));
    EXPECT_EQ(replies.lastAnswer, "400 42");
}

// The machine's ports, through which the nth write on a port, or each change of a port to one rate, fails.
class FaultyPorts final : public SerialPorts {
public:
    FaultyPorts(SerialPorts& ports, int failedWrite, unsigned refusedBaud)
        : ports_(ports), failedWrite_(failedWrite), refusedBaud_(refusedBaud) {}

    std::unique_ptr<SerialPort> Open(int number) override {
        std::unique_ptr<SerialPort> port = ports_.Open(number);
        return port == nullptr ? nullptr : std::make_unique<Port>(std::move(port), *this);
    }
    std::uint32_t LastError() const override { return ports_.LastError(); }

private:
    class Port final : public SerialPort {
    public:
        Port(std::unique_ptr<SerialPort> port, FaultyPorts& faults) : port_(std::move(port)), faults_(faults) {}
        bool Configure(unsigned baud, Handshake handshake) override { return port_->Configure(baud, handshake); }
        bool SetBaud(unsigned baud) override { return baud != faults_.refusedBaud_ && port_->SetBaud(baud); }
        SerialTimeouts Timeouts() const override { return port_->Timeouts(); }
        bool SetTimeouts(const SerialTimeouts& timeouts) override { return port_->SetTimeouts(timeouts); }
        std::optional<std::size_t> Read(ByteSpan buffer) override { return port_->Read(buffer); }
        bool Write(ByteView bytes) override { return ++writes_ != faults_.failedWrite_ && port_->Write(bytes); }
        void Purge() override { port_->Purge(); }
        void ClearErrors() override { port_->ClearErrors(); }
        void SetRts(bool on) override { port_->SetRts(on); }
        void SetDtr(bool on) override { port_->SetDtr(on); }

    private:
        std::unique_ptr<SerialPort> port_;
        FaultyPorts& faults_;
        int writes_ = 0;
    };

    SerialPorts& ports_;
    int failedWrite_;
    unsigned refusedBaud_;
};

// A fast download switches a logger found at 1200 baud to 9600: the table select at 1200, the rate code written
// without a reply, the port changed, the select again at 9600. A failure at any of these ends the switch, and the job
// goes on with the port at the rate it then runs at: at 1200 until the port was changed, at 9600 after.
TEST_F(PacketDownload, AFailedSwitchToTheFastRateLeavesTheJobOnThePortsRateAndTellsNoFailureOfIt) {
    constexpr std::uint16_t kBaudCode = 17;
    struct Case {
        std::string failure;
        std::vector<int> droppedReplies;  // The logger's replies, from 1, that do not come.
        int failedWrite;                  // The nth write on the port, from 1; 0 for none.
        unsigned refusedBaud;             // A rate that the port cannot be changed to.
        bool codeHeard;                   // The logger heard the rate code,
        unsigned loggerBaud;              // and talks at this rate after the job,
        unsigned portBaud;                // on which the port ran last.
        std::string answer;
    };
    const std::vector<Case> cases = {
        {"the select at 1200, three times", {1, 2, 3}, 0, 0, false, 1200, 1200, "400 42"},
        {"the write of the rate code", {}, 2, 0, false, 1200, 1200, "400 42"},
        // The logger took the code, but the port cannot follow it: no exchange of the job reaches it.
        {"the change of the port", {}, 0, 9600, true, 9600, 1200, "401 42"},
        {"the select at 9600, three times", {2, 3, 4}, 0, 0, true, 9600, 9600, "400 42"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failure);
        files.Remove(kFirstFile);
        sim::PacketLogger logger(Logger({Series(1, 40, kOldest)}));
        for (const int reply : c.droppedReplies) logger.Spoil(reply, {sim::Fault::Drop});
        FaultyPorts faulty(ports, c.failedWrite, c.refusedBaud);
        const std::size_t noticesBefore = events.Progress().size();
        Run(logger, kDownload, true, &faulty);

        const auto& requests = logger.Requests();
        EXPECT_EQ(std::ranges::any_of(requests, [](const auto& r) { return r.code == 'W' && r.address == kBaudCode; }),
                  c.codeHeard);
        EXPECT_EQ(logger.Baud(), c.loggerBaud);
        EXPECT_EQ(ports.Line(3)->Baud(), c.portBaud);
        EXPECT_EQ(replies.lastAnswer, c.answer);
        const bool done = c.answer.starts_with("400");
        EXPECT_EQ(Records(kFirstFile), done ? Samples(40) : Bytes{});
        // The job's own failure is told once; a failed switch is none.
        const auto notices = events.Progress();
        const auto failures = std::count_if(notices.begin() + static_cast<std::ptrdiff_t>(noticesBefore), notices.end(),
                                            [](const auto& n) { return n.first == progress::kFailed; });
        EXPECT_EQ(failures, done ? 0 : 1);
    }
}

}  // namespace
}  // namespace qarv::comms
