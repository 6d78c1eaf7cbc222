#include "common/formats/byte_reader.h"
#include "common/formats/data_file.h"
#include "comms/jobs/job_start.h"
#include "comms/jobs/worker.h"
#include "comms/link/detection.h"
#include "comms/tests/link_fixture.h"
#include "comms/tests/recorded_replies.h"
#include "comms/vsk/vsk_engine.h"
#include "simulators/vsk/vsk_logger.h"
#include "simulators/wire/recordings.h"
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
        VskEngine engine({link, worker, replies, files, kFolder, channelFiles, "Reservoir", {}, {}});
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
    EXPECT_EQ(replies.log, (std::vector<std::string>{"402 42", "403 42", "100", "809 0x002a0001", "400 42"}));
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
    EXPECT_EQ(replies.log.back(), "400 42");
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
    EXPECT_EQ(replies.log.back(), "400 42");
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
    EXPECT_EQ(replies.log.back(), "401 42");
    EXPECT_TRUE(logger.Logging());                               // Never stopped.
    EXPECT_EQ(files.Contents(kDatFile).size(), 78u + 128 - 21);  // The first block, whole.

    clock.Sleep(1min);  // The logger, left in the middle of its session, goes back to sleep.
    Download(logger, kReadData);
    EXPECT_EQ(files.Contents(kDatFile), undisturbed);
    EXPECT_EQ(replies.log.back(), "400 42");
}

TEST_F(VskDownload, AChannelThatCannotBeWrittenKeepsTheLoggerLoggingAndFailsTheJob) {
    sim::VskLogger logger(Reservoir());
    files.Put(kDatFile, "not a data file, and too short for one's header");
    Download(logger, kReadData | job::kStopLogging | job::kStartLogging);
    EXPECT_EQ(replies.log.back(), "401 42");
    EXPECT_TRUE(logger.Logging());
    for (const Bytes& command : logger.Commands()) EXPECT_NE(command[0], 'O');
}

TEST_F(VskDownload, ANotepadThatNamesAnotherLoggerEndsTheJobWithNothingDone) {
    sim::VskLoggerConfig config = Reservoir();
    config.notepad[1] = "SITE NAME\\Reservoir\\?QARV ID\\43";
    sim::VskLogger logger(config);
    Download(logger, kReadData);
    EXPECT_FALSE(files.Exists(kDatFile));
    EXPECT_EQ(replies.log.back(), "401 42");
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
    EXPECT_EQ(replies.log.back(), "401 42");
    EXPECT_TRUE(rescaled.Logging());
    const auto notices = events.Progress();
    EXPECT_NE(std::find(notices.begin(), notices.end(), std::pair<std::uint32_t, std::int64_t>{120, 405}),
              notices.end());
}

TEST_F(VskDownload, WritesAChangedMemoryTableWithTheRingCountOnlyToTheLoggerItIsFor) {
    constexpr std::size_t kRingCount = 527;
    const Bytes image = qarv::test::VskImageBuilder("U123").Set(VskTable::Memory, kRingCount, {7}).Build();
    auto changed = ReadLoggerImage(image);
    ASSERT_TRUE(changed);
    changed->FindKind(VskTable::Memory)->MarkChanged();
    const Bytes working = EncodeLoggerImage(*changed);
    constexpr std::uint16_t kWriteTables = 0xA011;

    sim::VskLogger right(Reservoir());
    files.Put(R"(C:\Qarv\0000.tmp)", working);
    Download(right, kWriteTables);
    EXPECT_EQ(right.Memory(kRingCount), 7);
    EXPECT_EQ(replies.log.back(), "400 42");

    sim::VskLoggerConfig other = Reservoir();
    other.notepad[1] = "SITE NAME\\Reservoir\\?QARV ID\\43";
    sim::VskLogger wrong(other);
    files.Put(R"(C:\Qarv\0000.tmp)", working);
    Download(wrong, kWriteTables);
    EXPECT_EQ(wrong.Memory(kRingCount), 0);
    EXPECT_EQ(replies.log.back(), "401 42");

    sim::VskLogger packetImage(Reservoir());
    qarv::test::ImageBuilder packet(ProtocolFamily::Packet);
    packet.Table(0, 0, 71);
    files.Put(R"(C:\Qarv\0000.tmp)", packet.Build());
    Download(packetImage, kWriteTables);
    EXPECT_EQ(packetImage.Memory(kRingCount), 0);
    EXPECT_EQ(replies.log.back(), "401 42");
}

TEST(VskEngine, FindsTheSiteNumberInTheNotepad) {
    const auto notepad = [](std::vector<std::string> lines) {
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
