#include "common/formats/byte_reader.h"
#include "common/formats/data_file.h"
#include "comms/files/working_image.h"
#include "comms/jobs/job_start.h"
#include "comms/jobs/worker.h"
#include "comms/link/detection.h"
#include "comms/tests/link_fixture.h"
#include "comms/tests/recorded_replies.h"
#include "comms/vsk/vsk_engine.h"
#include "simulators/vsk/vsk_logger.h"
#include "simulators/wire/recordings.h"
#include "tests/builders/data_file_builder.h"
#include "tests/builders/hex.h"
#include "tests/builders/image_builder.h"

namespace qarv::comms {
namespace {

using test::LinkFixture;
using test::RecordedReplies;

constexpr char kFolder[] = R"(C:\Qarv)";
constexpr char kDataFolder[] = R"(C:\Qarv\data)";
constexpr char kDatFile[] = R"(C:\Qarv\data\Reservoir(01).dat)";

const sim::DeviceTime kChannelStart = sim::MakeTime(2026, 12, 11, 10, 7, 23);

// Reservoir, logger 42, its first channel analogue: 281 samples of 15 minutes from 10:07:23.
sim::VskLoggerConfig Reservoir(std::size_t samples = 281, sim::DeviceTime start = kChannelStart,
                               std::string_view scale = "10") {
    sim::VskLoggerConfig config;
    config.idText = "U123";
    config.address = 0x2A;
    config.notepad = {"QARV", "SITE NAME\\Reservoir\\?QARV ID\\42", "",
                      fmt::format("CH 1 NAME\\Level\\SCALE\\{}\\OFFSET\\0\\SPAN\\1", scale)};
    config.clockAtStart = sim::MakeTime(2026, 12, 14, 10, 30);
    config.channels[0] =
        sim::SteadyChannel(sim::VskInput::Analogue, start, 15, sim::VskUnit::Minutes,
                           sim::DailyCurve(sim::Curve::Pressure, start, std::chrono::minutes(15), samples));
    return config;
}

class VskDownload : public LinkFixture {
protected:
    void SetUp() override {
        files.PutFolder(kFolder);
        files.PutFolder(kDataFolder);
    }

    // Finds the logger on COM3 and runs the job on it, as the job start and the worker do.
    void Download(sim::VskLogger& logger, std::uint16_t code, bool fast = false) {
        replies.log.clear();
        replies.lastAnswer.clear();
        ports.Attach(3, logger);
        Open(3);
        ASSERT_EQ(DetectLoggerProtocol(link, protocols::kAll, lastProtocol), Protocol::Vsk);
        CommsJob job;
        job.jobCode = code;
        job.requestId = 42;
        job.protocolFound = Protocol::Vsk;
        PrepareWorkerState(state, job);
        FillChannelFileList(channelFiles, {1, 2}, "Reservoir", kDataFolder);
        Worker worker({link, files, kFolder, channelFiles, replies, fast});
        VskEngine engine({link, worker, replies, files, kFolder, channelFiles, "Reservoir", features, settings});
        worker.SetStepMachine(engine);
        worker.Run(job);
    }

    [[nodiscard]] DataFileHeader Header() const {
        const Bytes bytes = files.Contents(kDatFile);
        ByteReader in(bytes);
        return ReadDataFileHeader(in).value_or(DataFileHeader{});
    }

    static constexpr std::uint16_t kReadData = 0x8000 | job::kReadTables | job::kDownloadData | job::kFinish;

    LastProtocol lastProtocol = 0;
    ChannelFileList channelFiles;
    RecordedReplies replies;
    FeatureLookup features;
    VskEngineSettings settings;
};

TEST_F(VskDownload, CreatesTheChannelFileAndKeepsTheImageWithIt) {
    sim::VskLogger logger(Reservoir());
    Download(logger, kReadData);

    EXPECT_EQ(logger.BlockSequences(), (std::vector<std::uint8_t>{0, 2, 1}));
    const Bytes dat = files.Contents(kDatFile);
    EXPECT_EQ(dat.size(), 359u);
    const DataFileHeader header = Header();
    EXPECT_EQ(header.site, "Reservoir");
    EXPECT_EQ(header.strategy, Strategy::Analogue);
    EXPECT_EQ(header.start, (DateTime{2026, 12, 11, 10, 0, 0}));
    EXPECT_EQ(header.interval, Tenths(9000));
    EXPECT_FLOAT_EQ(header.range, 2540);
    EXPECT_EQ(replies.log, (std::vector<std::string>{"402 42", "403 42", "100", "400 42", "809 0x002a0001"}));
    EXPECT_EQ(files.Contents(R"(C:\Qarv\data\Reservoir.lgr)").size(), 3510u);
    EXPECT_FALSE(files.Exists(R"(C:\Qarv\0000.tmp)"));
    EXPECT_EQ(logger.CurrentMode(), sim::VskLogger::Mode::Asleep);  // The session was ended.
    EXPECT_FALSE(ports.Line(3)->IsOpen());
}

TEST_F(VskDownload, AFastDownloadSwitchesTheLoggerWhichGoesBackToItsRateAsItIsLeft) {
    sim::VskLogger logger(Reservoir());
    Download(logger, kReadData, true);
    const auto heard = logger.Received();
    EXPECT_NE(std::find(heard.begin(), heard.end(), ToBytes("\r\rJ96\r")), heard.end());
    EXPECT_EQ(state.currentBaud, 1200u);
    EXPECT_EQ(files.Contents(kDatFile).size(), 359u);
    EXPECT_EQ(replies.lastAnswer, "400 42");
}

TEST_F(VskDownload, TwoCorruptRepliesToOneRequestGiveTheSameFile) {
    sim::VskLogger clean(Reservoir());
    Download(clean, kReadData);
    const Bytes undisturbed = files.Contents(kDatFile);
    files.Remove(kDatFile);

    sim::VskLogger logger(Reservoir());
    // Replies: two of the search, the version, the channel flags, the status and five notepad lines, five table
    // reads, the clock, the high block and the first block of the channel: the second block is the 19th.
    logger.Spoil(19, {sim::Fault::Corrupt});
    logger.Spoil(20, {sim::Fault::Garbage});
    Download(logger, kReadData);
    EXPECT_EQ(files.Contents(kDatFile), undisturbed);
    EXPECT_EQ(logger.BlockSequences(), (std::vector<std::uint8_t>{0, 2, 2, 2, 1}));
    EXPECT_EQ(replies.lastAnswer, "400 42");
}

TEST_F(VskDownload, ThreeCorruptRepliesFailTheJobAndTheNextDownloadCompletesTheFile) {
    sim::VskLogger clean(Reservoir());
    Download(clean, kReadData);
    const Bytes undisturbed = files.Contents(kDatFile);
    files.Remove(kDatFile);
    files.Remove(R"(C:\Qarv\data\Reservoir.lgr)");

    sim::VskLogger logger(Reservoir());
    logger.Spoil(19, {sim::Fault::Corrupt});
    logger.Spoil(20, {sim::Fault::Corrupt});
    logger.Spoil(21, {sim::Fault::Drop});
    Download(logger, kReadData | job::kStopLogging);
    EXPECT_EQ(replies.lastAnswer, "401 42");
    EXPECT_TRUE(logger.Logging());                               // Never stopped.
    EXPECT_EQ(files.Contents(kDatFile).size(), 78u + 128 - 21);  // The first block, whole.

    clock.Sleep(1min);  // The logger, left in the middle of its session, goes back to sleep.
    Download(logger, kReadData);
    EXPECT_EQ(files.Contents(kDatFile), undisturbed);
    EXPECT_EQ(replies.lastAnswer, "400 42");
}

TEST_F(VskDownload, AChannelThatCannotBeWrittenKeepsTheLoggerLoggingAndFailsTheJob) {
    sim::VskLogger logger(Reservoir());
    files.Put(kDatFile, "not a data file, and too short for one's header");
    Download(logger, kReadData | job::kStopLogging | job::kStartLogging);
    EXPECT_EQ(replies.lastAnswer, "401 42");
    EXPECT_TRUE(logger.Logging());
    for (const Bytes& command : logger.Commands()) EXPECT_NE(command[0], 'O');
    // The progress window is told of the failure, never of success.
    const auto notices = events.Progress();
    const auto said = [&](std::uint32_t code) {
        return std::ranges::any_of(notices, [code](const auto& notice) { return notice.first == code; });
    };
    EXPECT_TRUE(said(progress::kFailed));
    EXPECT_FALSE(said(progress::kDone));
}

TEST_F(VskDownload, DataWrittenToAnyChannelIsReportedAsDownloaded) {
    // The first channel has nothing new; the second brings 20 samples.
    sim::VskLoggerConfig config = Reservoir(0);
    const sim::DeviceTime start = sim::MakeTime(2026, 12, 14, 6, 0, 0);
    config.channels[1] = sim::SteadyChannel(sim::VskInput::Analogue, start, 15, sim::VskUnit::Minutes,
                                            sim::DailyCurve(sim::Curve::Flow, start, 15min, 20));
    sim::VskLogger logger(config);
    Download(logger, kReadData);
    EXPECT_EQ(replies.lastAnswer, "400 42");
    EXPECT_LE(files.Contents(kDatFile).size(), kDataFileHeaderSize);
    EXPECT_EQ(files.Contents(R"(C:\Qarv\data\Reservoir(02).dat)").size(), kDataFileHeaderSize + 20);
    EXPECT_TRUE(files.Exists(R"(C:\Qarv\data\Reservoir.lgr)"));
    const auto notices = events.Progress();
    const auto said = [&](std::uint32_t code) {
        return std::ranges::any_of(notices, [code](const auto& notice) { return notice.first == code; });
    };
    EXPECT_TRUE(said(progress::kDataWritten));
    EXPECT_FALSE(said(progress::kNoData));
}

TEST_F(VskDownload, APartialDownloadAsksForTheDaysSinceTheDefaultFileEndsAndAtMostTheCap) {
    features = [](std::string_view) { return LoggerFeatures{.features = feature::kPartialDownload}; };
    constexpr char kDefaultFile[] = R"(C:\Qarv\data\0042_01.dat)";
    constexpr std::uint16_t kDaysToRead = 0x65;
    // The PC's clock stands at 10:30 on 14 December 2026; a file of one hourly sample ends an hour after its start.
    struct Case {
        std::optional<DateTime> fileStart;
        std::uint32_t cap;
        std::uint8_t days;
    };
    log.SetVerbose(true);
    const Case cases[] = {
        {std::nullopt, 0, 0},                      // No file: the whole memory.
        {std::nullopt, 30, 30},                    // No file: the cap.
        {DateTime{2026, 12, 13, 22, 0, 0}, 0, 2},  // Ends at 23:00 yesterday.
        {DateTime{2026, 12, 13, 23, 0, 0}, 0, 1},  // Ends at midnight.
        {DateTime{2026, 12, 14, 12, 0, 0}, 0, 1},  // Ends in the future.
        {DateTime{2026, 2, 16, 12, 0, 0}, 0, 0},   // 302 days: more than a byte holds, so the whole memory.
        {DateTime{2026, 2, 16, 12, 0, 0}, 30, 30},
    };
    for (const Case& c : cases) {
        files.Remove(kDefaultFile);
        if (c.fileStart) {
            files.Put(kDefaultFile, qarv::test::DataFileBuilder(Strategy::Analogue)
                                        .Start(*c.fileStart)
                                        .Interval(Tenths(36000))
                                        .Samples({7})
                                        .Build());
        }
        settings.maxDaysToDownload = c.cap;
        sim::VskLogger logger(Reservoir());
        Download(logger, kReadData);
        EXPECT_EQ(logger.Memory(kDaysToRead), c.days) << (c.fileStart ? c.fileStart->day : 0) << " cap " << c.cap;
        EXPECT_EQ(replies.lastAnswer, "400 42");
    }
    const std::string debugLog(AsText(files.Contents(R"(C:\QARVDbg.txt)")));
    EXPECT_NE(debugLog.find("numofdays:30 (max 30) FileLen(pts):1 "), std::string::npos);

    // Fast events count in tenths, which make no whole seconds: their file is taken to end on its start day, two
    // days and ten and a half hours before the PC's clock.
    for (const std::uint32_t cap : {0u, 30u}) {
        files.Put(kDefaultFile, qarv::test::DataFileBuilder(Strategy::HiResEvent)
                                    .Start(DateTime{2026, 12, 12, 15, 0, 0})
                                    .Interval(Tenths(1))
                                    .Event(5)
                                    .Event(9000)
                                    .Build());
        settings.maxDaysToDownload = cap;
        sim::VskLogger logger(Reservoir());
        Download(logger, kReadData);
        EXPECT_EQ(logger.Memory(kDaysToRead), 3) << "cap " << cap;
    }
}

TEST_F(VskDownload, ANotepadThatNamesAnotherLoggerEndsTheJobWithNothingDone) {
    sim::VskLoggerConfig config = Reservoir();
    config.notepad[1] = "SITE NAME\\Reservoir\\?QARV ID\\43";
    sim::VskLogger logger(config);
    Download(logger, kReadData);
    EXPECT_FALSE(files.Exists(kDatFile));
    EXPECT_EQ(replies.lastAnswer, "401 42");
    EXPECT_TRUE(logger.BlockSequences().empty());
}

TEST_F(VskDownload, AppendsAfterAGapOrOverAnOverlapAndRefusesAnotherRange) {
    constexpr auto kInterval = std::chrono::minutes(15);
    const auto later = [&](std::size_t count, std::int64_t intervals, std::string_view scale = "10") {
        return Reservoir(count, kChannelStart + kInterval * intervals, scale);
    };
    sim::VskLogger first(later(100, 0));
    Download(first, kReadData);
    ASSERT_EQ(files.Contents(kDatFile).size(), 78u + 100);
    const Bytes before = files.Contents(kDatFile);

    // Three intervals missing between the file's end and the logger's first sample.
    sim::VskLogger gap(later(50, 103));
    clock.Sleep(1min);
    Download(gap, kReadData);
    Bytes dat = files.Contents(kDatFile);
    ASSERT_EQ(dat.size(), 78u + 100 + 3 + 50);
    EXPECT_EQ(Bytes(dat.begin() + 78 + 100, dat.begin() + 78 + 103), (Bytes{0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(Bytes(dat.begin(), dat.begin() + 78 + 100), before);

    // The logger still holds the file's last two samples.
    sim::VskLogger overlap(later(20, 151));
    clock.Sleep(1min);
    Download(overlap, kReadData);
    dat = files.Contents(kDatFile);
    EXPECT_EQ(dat.size(), 78u + 153 + 18);
    const Bytes grown = dat;

    // A range 0.3 % off is another series: the file stays as it is, and the logger is not stopped.
    sim::VskLogger rescaled(later(20, 171, "10.03"));
    clock.Sleep(1min);
    Download(rescaled, 0xA061);
    EXPECT_EQ(files.Contents(kDatFile), grown);
    EXPECT_EQ(replies.lastAnswer, "401 42");
    EXPECT_TRUE(rescaled.Logging());
    const auto notices = events.Progress();
    EXPECT_NE(std::find(notices.begin(), notices.end(), std::pair<std::uint32_t, std::int64_t>{120, 405}),
              notices.end());
}

TEST_F(VskDownload, WritesAChangedMemoryTableByteForByteWithAULoggersRings) {
    constexpr std::uint16_t kWriteTables = 0xA011;
    // A "U" logger's rings before it answers, which its dial-out panel edits; an "N" logger has no such byte there.
    constexpr std::uint16_t kRingCount = 0x20F;
    constexpr std::uint8_t kThreeRings = 3;
    struct Write {
        std::uint16_t address;
        std::size_t count;
        std::optional<std::uint8_t> value;  // Of a one-byte write that is not the table's byte.
    };
    struct Case {
        std::string idText;
        std::uint8_t status;  // The table's byte at 0x60.
        std::uint32_t features;
        std::vector<Write> writes;
        std::uint8_t rings;  // The logger's byte at 0x20F after the job; it holds 0 before.
    };
    const std::vector<Case> cases = {
        {"U123",
         0xC1,
         0,
         {{0x60, 1},
          {0x40, 16},
          {0x61, 2},
          {0x63, 2},
          {0x200, 5},
          {0x209, 2},
          {0x20B, 5},  // 0x20B to 0x20F: the rings go with the four bytes before them.
          {0x210, 16},
          {0x300, 16},
          {0x310, 16},
          {0x320, 16}},
         kThreeRings},
        // With bit 0x40, an "N" logger takes the byte without bit 0x80 first, and as it is after all the others.
        {"N123", 0xC1, feature::kMemoryMirror180, {{0x60, 1, 0x41}, {0x40, 16}, {0x61, 2}, {0x180, 16}, {0x60, 1}}, 0},
        {"N123", 0x81, 0, {{0x60, 1}, {0x40, 16}, {0x61, 2}}, 0},
    };
    for (const auto& [idText, status, featureBits, writes, rings] : cases) {
        SCOPED_TRACE(idText + " " + std::to_string(status));
        features = [bits = featureBits](std::string_view) { return LoggerFeatures{.features = bits}; };
        Bytes memory(VskTableSize(VskTable::Memory));
        for (std::size_t i = 0; i < memory.size(); ++i) memory[i] = LowByte(i * 7 + 3);
        memory[0x60] = status;
        memory[kRingCount] = kThreeRings;
        auto image = ReadLoggerImage(qarv::test::VskImageBuilder(idText).Set(VskTable::Memory, 0, memory).Build());
        ASSERT_TRUE(image);
        image->FindKind(VskTable::Memory)->MarkChanged();
        files.Put(R"(C:\Qarv\0000.tmp)", EncodeLoggerImage(*image));
        sim::VskLoggerConfig config = Reservoir();
        config.idText = idText;
        sim::VskLogger logger(config);
        Download(logger, kWriteTables);
        EXPECT_EQ(replies.lastAnswer, "400 42");

        std::vector<Bytes> expected;
        for (const auto& [address, count, value] : writes) {
            Bytes command{'M', HighByte(address), LowByte(address)};
            if (value) {
                command.push_back(*value);
            } else {
                command.insert(command.end(), memory.begin() + address, memory.begin() + address + count);
            }
            expected.push_back(command);
        }
        std::vector<Bytes> sent;
        for (const Bytes& command : logger.Commands()) {
            if (command[0] == 'M') sent.push_back(command);
        }
        EXPECT_EQ(sent, expected);
        EXPECT_EQ(logger.Memory(kRingCount), rings);
    }
}

TEST_F(VskDownload, WritesTheTablesOnlyToTheLoggerTheImageIsFor) {
    constexpr std::uint16_t kWriteTables = 0xA011;
    constexpr std::size_t kInterval = 0x210;
    auto changed = ReadLoggerImage(qarv::test::VskImageBuilder("U123").Set(VskTable::Memory, kInterval, {7}).Build());
    ASSERT_TRUE(changed);
    changed->FindKind(VskTable::Memory)->MarkChanged();
    const Bytes working = EncodeLoggerImage(*changed);

    sim::VskLogger right(Reservoir());
    files.Put(R"(C:\Qarv\0000.tmp)", working);
    Download(right, kWriteTables);
    EXPECT_EQ(right.Memory(kInterval), 7);
    EXPECT_EQ(replies.lastAnswer, "400 42");

    sim::VskLoggerConfig other = Reservoir();
    other.notepad[1] = "SITE NAME\\Reservoir\\?QARV ID\\43";
    sim::VskLogger wrong(other);
    files.Put(R"(C:\Qarv\0000.tmp)", working);
    Download(wrong, kWriteTables);
    EXPECT_EQ(wrong.Memory(kInterval), 0);
    EXPECT_EQ(replies.lastAnswer, "401 42");

    sim::VskLogger packetImage(Reservoir());
    qarv::test::ImageBuilder packet(ProtocolFamily::Packet);
    packet.Table(0, 0, 71);
    files.Put(R"(C:\Qarv\0000.tmp)", packet.Build());
    Download(packetImage, kWriteTables);
    EXPECT_EQ(packetImage.Memory(kInterval), 0);
    EXPECT_EQ(replies.lastAnswer, "401 42");
}

// A batch has room for some 7000 bytes of requests: changes that do not all fit in it are not answered as written.
TEST_F(VskDownload, ChangedTablesThatDoNotFitInTheBatchAreNotWrittenAndFailTheJob) {
    constexpr std::uint16_t kWriteTables = 0xA011;
    auto image = ReadLoggerImage(qarv::test::VskImageBuilder("U123").Build());
    ASSERT_TRUE(image);
    LoggerTable memory = *image->FindKind(VskTable::Memory);
    memory.MarkChanged();
    // Each "U" memory table is eleven writes of some 270 bytes of the batch.
    for (int copy = 0; copy < 30; ++copy) image->tables.push_back(memory);
    files.Put(R"(C:\Qarv\0000.tmp)", EncodeLoggerImage(*image));
    sim::VskLogger logger(Reservoir());
    Download(logger, kWriteTables);
    EXPECT_EQ(replies.lastAnswer, "401 42");
    EXPECT_EQ(std::ranges::count_if(logger.Commands(), [](const Bytes& command) { return command[0] == 'M'; }), 0);
}

TEST_F(VskDownload, ReadsTheTablesThenWritesOnlyTheChangedOneSetsTheClockAndStarts) {
    constexpr std::uint16_t kReadTables = 0xA081;
    constexpr std::uint16_t kWriteAndStart = 0xA01D;
    constexpr std::uint16_t kHighBlock = 0xFDD0;  // The 'U' logger's counters, which its high-memory table holds.
    constexpr std::size_t kHighBlockInTable = 208;
    sim::VskLoggerConfig config = Reservoir();
    config.logging = false;
    sim::VskLogger logger(config);
    Download(logger, kReadTables);
    EXPECT_EQ(replies.lastAnswer, "400 42");
    auto image = LoadLoggerImage(files, kFolder);
    ASSERT_TRUE(image);
    EXPECT_TRUE(logger.BlockSequences().empty());

    LoggerTable* high = image->FindKind(VskTable::HighMemory);
    ASSERT_NE(high, nullptr);
    ASSERT_GE(high->data.size(), kHighBlockInTable + 16);
    for (std::size_t i = 0; i < 16; ++i) high->data[kHighBlockInTable + i] = static_cast<std::uint8_t>(0xA0 + i);
    high->MarkChanged();
    files.Put(R"(C:\Qarv\0000.tmp)", EncodeLoggerImage(*image));
    clock.Sleep(1min);
    const std::size_t heardBefore = logger.Commands().size();
    Download(logger, kWriteAndStart);
    EXPECT_EQ(replies.lastAnswer, "400 42");

    // The memory written: the changed table, the clock, and the status that clears the store as logging starts.
    std::vector<std::uint16_t> written;
    const auto& commands = logger.Commands();
    for (std::size_t i = heardBefore; i < commands.size(); ++i) {
        if (commands[i][0] == 'M') written.push_back(static_cast<std::uint16_t>(commands[i][1] << 8 | commands[i][2]));
    }
    EXPECT_EQ(written, (std::vector<std::uint16_t>{kHighBlock, 0x4000, 0x60}));
    for (std::uint16_t i = 0; i < 16; ++i) EXPECT_EQ(logger.Memory(kHighBlock + i), 0xA0 + i) << i;
    // Monday 14 December 2026, a minute or two after 10:30: hour, minute, second, month, day, year, weekday.
    EXPECT_EQ(logger.Memory(0x4001), 10);
    EXPECT_EQ(logger.Memory(0x4004), 12);
    EXPECT_EQ(logger.Memory(0x4005), 14);
    EXPECT_EQ(logger.Memory(0x4006), 26);
    EXPECT_TRUE(logger.Logging());
}

TEST_F(VskDownload, ATableReadThatCannotKeepItsImageFails) {
    constexpr std::uint16_t kReadTables = 0xA081;
    for (int n = 0;; ++n) {
        SCOPED_TRACE(fmt::format("change {} fails", n));
        sim::VskLogger logger(Reservoir());
        files.FailWrite(n);
        clock.Sleep(1min);
        Download(logger, kReadTables);
        if (!files.HasFailed()) break;
        const auto image = LoadLoggerImage(files, kFolder);
        const bool kept = image && !image->tables.empty();
        EXPECT_EQ(replies.lastAnswer, kept ? "400 42" : "401 42");
        files.Remove(R"(C:\Qarv\0000.tmp)");
        if (HasFailure()) break;
    }
    EXPECT_EQ(replies.lastAnswer, "400 42");
}

TEST_F(VskDownload, AProfileBlockThatComesBackShortFailsTheReadAndKeepsTheImageAsItWas) {
    constexpr std::uint16_t kReadTables = 0xA081;
    constexpr std::uint16_t kProfiles = 0xFA00;  // Six blocks of 128 bytes.
    Bytes profiles(768);
    for (std::size_t i = 0; i < profiles.size(); ++i) profiles[i] = static_cast<std::uint8_t>(i % 251 + 1);
    const Bytes before = qarv::test::VskImageBuilder("A123").Build();
    struct Case {
        std::optional<std::uint16_t> shortRead;
        std::string answer;
        bool imageKept;
    };
    const Case cases[] = {
        {std::nullopt, "400 42", true},
        {kProfiles + 128, "401 42", false},  // The second block.
        {kProfiles + 640, "401 42", false},  // The last.
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        files.Put(R"(C:\Qarv\0000.tmp)", before);
        sim::VskLoggerConfig config = Reservoir();
        config.idText = "A123";
        config.memory = {{kProfiles, profiles}};
        config.shortReadAt = c.shortRead;
        sim::VskLogger logger(config);
        clock.Sleep(1min);
        Download(logger, kReadTables);
        EXPECT_EQ(replies.lastAnswer, c.answer);
        if (!c.imageKept) {
            EXPECT_EQ(files.Contents(R"(C:\Qarv\0000.tmp)"), before);
            continue;
        }
        const auto image = LoadLoggerImage(files, kFolder);
        ASSERT_TRUE(image);
        const LoggerTable* read = image->FindKind(VskTable::Profiles);
        ASSERT_NE(read, nullptr);
        ASSERT_GE(read->data.size(), profiles.size());
        EXPECT_TRUE(std::equal(profiles.begin(), profiles.end(), read->data.begin()));
    }
}

TEST_F(VskDownload, AStateSeriesWhoseTimeMarkCrossesABlockIsClosedOnceHoweverOftenItIsDownloaded) {
    // Fifty HIGH events from 10:07:30 (tick 3645), a time mark that the first block's end cuts, a LOW event at the
    // next day's tick 1, and a time mark of the day after, which ends the series in the second block.
    sim::VskLoggerConfig config = Reservoir();
    sim::VskChannel state;
    state.input = sim::VskInput::State;
    state.start = sim::MakeTime(2020, 6, 1, 10, 7, 20);
    state.count = 0;
    for (int tick = 3645; tick < 3695; ++tick) {
        state.stream.push_back(static_cast<std::uint8_t>(0x80 | tick >> 7));
        state.stream.push_back(static_cast<std::uint8_t>(tick & 0x7F));
    }
    const Bytes marks =
        qarv::test::Hex("FF 14 06 02 00 00 00 000000000000000000 0001 FF 14 06 03 00 00 00 000000000000000000");
    state.stream.insert(state.stream.end(), marks.begin(), marks.end());
    config.channels[0] = state;
    sim::VskLogger logger(config);
    Download(logger, kReadData);
    ASSERT_EQ(replies.lastAnswer, "400 42");
    EXPECT_EQ(logger.BlockSequences(), (std::vector<std::uint8_t>{0, 2}));
    const Bytes once = files.Contents(kDatFile);

    clock.Sleep(1min);
    Download(logger, kReadData);
    ASSERT_EQ(replies.lastAnswer, "400 42");
    EXPECT_EQ(files.Contents(kDatFile), once);

    ByteReader in(once);
    const auto header = ReadDataFileHeader(in);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->strategy, Strategy::StateEvent);
    EXPECT_EQ(header->start, (DateTime{2020, 6, 1, 10, 7, 20}));
    ASSERT_EQ(in.Remaining(), 5U * 52);
    EXPECT_EQ(ToBytes(in.Take(10)), qarv::test::Hex("01000000FE 02000000FE"));
    in.Skip(5 * 48);
    // Midnight is 4996 intervals of 10 s after the start, the next one 13636; the last record ends the series.
    EXPECT_EQ(ToBytes(in.Rest()), qarv::test::Hex("8513000000 44350000FF"));
}

// Whatever breaks, the job fails or has saved all the data before the logger is stopped, the files hold only what
// they would have held, and the next clean download completes them.
class VskDisturbed : public VskDownload {
protected:
    static constexpr std::uint16_t kJob = kReadData | job::kStopLogging;
    static constexpr char kSecondFile[] = R"(C:\Qarv\data\Reservoir(02).dat)";

    static sim::VskLoggerConfig Config() {
        sim::VskLoggerConfig config = Reservoir();
        const sim::DeviceTime start = sim::MakeTime(2026, 12, 14, 6, 0, 0);
        config.channels[1] = sim::SteadyChannel(sim::VskInput::Analogue, start, 15, sim::VskUnit::Minutes,
                                                sim::DailyCurve(sim::Curve::Flow, start, 15min, 20));
        return config;
    }

    void SetUp() override {
        VskDownload::SetUp();
        sim::VskLogger logger(Config());
        Download(logger, kJob);
        ASSERT_EQ(replies.lastAnswer, "400 42");
        undisturbed = {files.Contents(kDatFile), files.Contents(kSecondFile)};
        ASSERT_EQ(undisturbed[0].size(), kDataFileHeaderSize + 281);
        ASSERT_EQ(undisturbed[1].size(), kDataFileHeaderSize + 20);
        Clean();
    }

    void Clean() {
        for (const char* path : {kDatFile, kSecondFile, R"(C:\Qarv\data\Reservoir.lgr)", R"(C:\Qarv\0000.tmp)"}) {
            files.Remove(path);
        }
    }

    [[nodiscard]] static bool Controlled(const sim::VskLogger& logger) {
        return std::ranges::any_of(logger.Commands(), [](const Bytes& command) { return command[0] == 'O'; });
    }

    // After a disturbed run on that logger.
    void Check(const sim::VskLogger& logger) {
        const std::array<Bytes, 2> now = {files.Contents(kDatFile), files.Contents(kSecondFile)};
        for (std::size_t i = 0; i < now.size(); ++i) {
            const bool prefix = now[i].size() <= undisturbed[i].size() &&
                                std::equal(now[i].begin(), now[i].end(), undisturbed[i].begin());
            EXPECT_TRUE(prefix) << "file " << i + 1;
            if (files.Exists(i == 0 ? kDatFile : kSecondFile)) {
                EXPECT_GE(now[i].size(), kDataFileHeaderSize) << "file " << i + 1;
            }
        }
        // Nothing half-made passes for a data file.
        for (const FileInfo& found : files.List(R"(C:\Qarv\data)", "*.dat")) {
            EXPECT_THAT(found.name, testing::AnyOf("Reservoir(01).dat", "Reservoir(02).dat"));
        }
        files.Revive();
        if (Controlled(logger)) {
            EXPECT_EQ(now, undisturbed) << "The logger was stopped before all its data were saved.";
        } else {
            EXPECT_EQ(replies.lastAnswer, "401 42");
        }
        sim::VskLogger clean(Config());
        clock.Sleep(1min);
        Download(clean, kJob);
        EXPECT_EQ(files.Contents(kDatFile), undisturbed[0]);
        EXPECT_EQ(files.Contents(kSecondFile), undisturbed[1]);
        Clean();
    }

    std::array<Bytes, 2> undisturbed;
};

TEST_F(VskDisturbed, AnExchangeBrokenForGood) {
    // The first two replies are the search's, which found the logger.
    int n = 3;
    for (bool finished = false; !finished && !HasFailure(); ++n) {
        for (const sim::Fault fault : {sim::Fault::Drop, sim::Fault::Garbage}) {
            SCOPED_TRACE(fmt::format("replies from {} on are {}", n, fault == sim::Fault::Drop ? "lost" : "garbage"));
            sim::VskLogger logger(Config());
            logger.Spoil(n, {fault}, true);
            clock.Sleep(1min);
            Download(logger, kJob);
            if (replies.lastAnswer == "400 42" && !Controlled(logger)) FAIL() << "Done without stopping the logger.";
            finished = replies.lastAnswer == "400 42";
            Check(logger);
        }
        ASSERT_LT(n, 200);
    }
    EXPECT_GT(n, 20);  // Every exchange of the job was broken in turn.
}

TEST_F(VskDisturbed, AFailedWrite) {
    int n = 0;
    for (;; ++n) {
        SCOPED_TRACE(fmt::format("change {} fails", n));
        sim::VskLogger logger(Config());
        files.FailWrite(n);
        clock.Sleep(1min);
        Download(logger, kJob);
        const bool failed = files.HasFailed();
        if (!failed || HasFailure()) break;
        Check(logger);
    }
    EXPECT_GT(n, 4);  // The headers, data and image writes each failed in turn.
}

TEST_F(VskDisturbed, KilledAtEachChange) {
    int n = 0;
    for (;; ++n) {
        SCOPED_TRACE(fmt::format("killed at change {}", n));
        sim::VskLogger logger(Config());
        files.KillAt(n);
        clock.Sleep(1min);
        Download(logger, kJob);
        if (!files.IsKilled() || HasFailure()) break;
        Check(logger);
    }
    EXPECT_GT(n, 4);
}

TEST(VskEngine, TheFeatureLookupTellsTheLogWhetherTheTableKnewTheLogger) {
    qarv::test::MemoryFileSystem files;
    qarv::test::FakeClock clock(test::kPcStart);
    DebugLog log(files, clock, R"(C:\QARVDbg.txt)");
    log.SetVerbose(true);
    const FeatureLookup lookup = LoggedFeatureLookup(log, [](std::string_view idText) {
        return idText == "C343" ? LoggerFeatures{0x1201, "Ombrel", true} : LoggerFeatures{};
    });

    EXPECT_EQ(lookup("C343").deviceName, "Ombrel");
    EXPECT_FALSE(lookup("Z999").known);
    EXPECT_FALSE(LoggedFeatureLookup(log, nullptr)("N325").known);
    EXPECT_EQ(files.Text(R"(C:\QARVDbg.txt)"),
              "10:30:00 AM(14/12/2026)(Err=11,Imp=4)Verfeatures - checked logger version features:  C343 = Ombrel "
              "(4609)\r\n"
              "10:30:00 AM(14/12/2026)(Err=11,Imp=4)Verfeatures - FAILED to get version info for: Z999\r\n"
              "10:30:00 AM(14/12/2026)(Err=11,Imp=4)Verfeatures - FAILED to get version info for: N325\r\n");
}

TEST(VskEngine, FindsTheSiteNumberInTheNotepad) {
    const auto notepad = [](const std::vector<std::string>& lines) {
        Bytes bytes;
        for (const std::string& line : lines) {
            bytes.push_back(static_cast<std::uint8_t>(line.size() + 1));
            for (const char c : line) bytes.push_back(c == '\\' ? 0 : static_cast<std::uint8_t>(c));
            bytes.push_back(0);
        }
        bytes.push_back(0);
        return bytes;
    };
    EXPECT_EQ(VskEngine::SiteNumberIn(notepad({"x", "SITE\\A\\?qarv id\\ 42"}), 0x2A, "QARV ID"), 42);
    EXPECT_EQ(VskEngine::SiteNumberIn(notepad({"x", "SITE\\A\\QARV ID\\42"}), 0x2A, "QARV ID"), 0);  // Unmarked.
    EXPECT_EQ(VskEngine::SiteNumberIn(notepad({"LOGGER'S NUMBER: 0117 and more"}), 255, "QARV ID"), 117);
    EXPECT_EQ(LoggerYear(99, 2010), 1999);
    EXPECT_EQ(LoggerYear(5, 2010), 2005);
}

}  // namespace
}  // namespace qarv::comms
