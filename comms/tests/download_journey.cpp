// Downloads through the real comms handler: a VSK and a packet logger on the far end of COM3, the site's questions
// answered as a user would.
#include "common/formats/byte_reader.h"
#include "common/formats/byte_writer.h"
#include "common/formats/data_file.h"
#include "comms/res/jobs_ids.h"
#include "simulators/packet/ashby_road_valve.h"
#include "simulators/packet/packet_logger.h"
#include "simulators/vsk/vsk_logger.h"
#include "simulators/wire/recordings.h"
#include "simulators/wire/served_line.h"
#include "tests/rig/rig.h"

namespace qarv::comms {
namespace {

using Line = sim::ServedLine<rig::Cable>;

std::string DataPath(std::string_view name) {
    return rig::SuitePath("data\\") + std::string(name);
}

DataFileHeader HeaderOf(const Bytes& file) {
    ByteReader in(file);
    return ReadDataFileHeader(in).value_or(DataFileHeader{});
}

// Reservoir, logger 42, its first channel analogue: 281 samples of 15 minutes from 10:07:23.
sim::VskLoggerConfig Reservoir(std::string_view scale = "10") {
    const sim::DeviceTime start = sim::MakeTime(2026, 12, 11, 10, 7, 23);
    sim::VskLoggerConfig config;
    config.notepad = {"QARV", "SITE NAME\\Reservoir\\?QARV ID\\42", "",
                      fmt::format("CH 1 NAME\\Level\\SCALE\\{}\\OFFSET\\0\\SPAN\\1", scale)};
    config.clockAtStart = sim::MakeTime(2026, 12, 14, 10, 30);
    config.channels[0] =
        sim::SteadyChannel(sim::VskInput::Analogue, start, 15, sim::VskUnit::Minutes,
                           sim::DailyCurve(sim::Curve::Pressure, start, std::chrono::minutes(15), 281));
    return config;
}

// Logger 42 with table 1 of type 2: 15-second samples whose stamp before the oldest reads 10:00:07.
sim::PacketLoggerConfig Logger42(std::size_t samples) {
    sim::PacketSeries series;
    series.number = 1;
    series.type = 2;
    series.recordSize = 1;
    series.oldest = sim::MakeTime(2026, 12, 13, 10, 0, 22);
    for (std::size_t i = 0; i < samples; ++i) series.samples.push_back(Bytes{static_cast<std::uint8_t>(i)});
    sim::PacketLoggerConfig config;
    config.id = 42;
    config.clockAtStart = sim::MakeTime(2026, 12, 14, 10, 30, 0);
    config.tables = {sim::MasterTable(42, "QRV", 1, 5), sim::SeriesTable(series)};
    return config;
}

class Download : public testing::Test {
protected:
    Download() {
        rig::RemoveAllPorts();
        cable_.emplace(3);
        wirehand_.emplace(rig::Start("Wirehand.exe"));
        rig::WaitForWindowOfClass("Zivavez1_AH");
    }

    ~Download() override {
        suite::BroadcastCommand(Command::Shutdown);
        EXPECT_EQ(rig::WaitForExit(*wirehand_), 0U);
    }

    // Command 807, as the bar sends it, and "Create File" for each new file.
    void ReadData(int newFiles) {
        suite::BroadcastCommand(Command::ReadData, suite::PackWindow(listener_));
        for (int i = 0; i < newFiles; ++i) {
            const rig::Window create = rig::WaitForWindow("Create Data File");
            create.Click("Create File");
            create.WaitUntilGone();
        }
    }

    // The answers to the requester and the broadcasts, in order: 100 once for each run of them, 400 with the
    // logger's number, 809 with its parameter.
    std::vector<std::string> Heard() {
        std::vector<std::string> heard;
        for (const rig::Heard& one : listener_.All()) {
            const auto code = static_cast<std::uint32_t>(one.command);
            std::string text = std::to_string(code);
            if (code == 809) text = fmt::format("809 {:#010x}", one.parameter);
            if (code == 400 || code == 401) text = fmt::format("{} {}", code, one.parameter);
            if (code == 807 || (code == 100 && !heard.empty() && heard.back() == "100")) continue;
            heard.push_back(text);
        }
        return heard;
    }

    std::optional<rig::Cable> cable_;
    std::optional<win::Process> wirehand_;
    rig::Listener listener_;
};

TEST_F(Download, AVskLoggerIsDownloadedIntoANewFileAndItsImageKeptBesideIt) {
    sim::VskLogger logger(Reservoir());
    const Line line(*cable_, logger);
    ReadData(1);
    const rig::Window progress = rig::WaitForWindow("Local Logger Comms - VSK Protocol");
    progress.Item(IDC_PROGRESS_DETAILS).Click();
    // A look at the details while the data come, if the download is slow enough to be seen.
    const bool seen = rig::HappensWithin(10s, [&] {
        return progress.Item(IDC_PROGRESS_STAGE).Text().starts_with("Downloading Data ch1=") &&
               progress.Item(IDC_PROGRESS_FILE_END).Text() != "End:";
    });
    if (seen) progress.Screenshot("wirehand-progress-details");
    EXPECT_EQ(listener_.WaitFor(Command::JobDone), 42U);

    EXPECT_EQ(logger.BlockSequences(), (std::vector<std::uint8_t>{0, 2, 1}));
    const Bytes dat = rig::FileBytes(DataPath("Reservoir(01).dat"));
    EXPECT_EQ(dat.size(), 359U);
    const DataFileHeader header = HeaderOf(dat);
    EXPECT_EQ(header.site, "Reservoir");
    EXPECT_EQ(header.strategy, Strategy::Analogue);
    EXPECT_EQ(header.start, (DateTime{2026, 12, 11, 10, 0, 0}));
    EXPECT_EQ(header.interval, Tenths(9000));
    EXPECT_FLOAT_EQ(header.range, 2540);
    WAIT_UNTIL(listener_.Count(Command::DataSaved) == 1);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"402", "403", "100", "400 42", "809 0x002a0001"}));
    EXPECT_EQ(rig::FileBytes(DataPath("Reservoir.lgr")).size(), 3510U);
    EXPECT_FALSE(rig::FileExists(rig::SuitePath("0000.tmp")));

    // A download's window stays, with what came of it.
    WAIT_UNTIL(progress.Item(IDC_PROGRESS_STAGE).Text() == "Data Downloaded OK");
    EXPECT_EQ(progress.Item(IDC_PROGRESS_CANCEL).Text(), "Close");
    progress.Item(IDC_PROGRESS_CANCEL).Click();
    progress.WaitUntilGone();
}

TEST_F(Download, EachNewFileStartsOnABoundaryOfItsChannelsIntervalAndFilesEverySampleAtItsTime) {
    // Three channels that started logging at 10:07:23. Five minutes (3000 tenths) divide the hour: the start's minute
    // goes down to a multiple of 5, 10:05:00. Four minutes (2400) divide it too: 10:04:00. Forty seconds (400) do not
    // divide the minute, so that channel keeps 10:07:23. Sample k of each file is then the one of the start plus k
    // intervals: of the five-minute file 10:05:00, 10:10:00, ...
    const sim::DeviceTime started = sim::MakeTime(2026, 12, 11, 10, 7, 23);
    const struct {
        std::uint8_t count;
        sim::VskUnit unit;
        DateTime start;
        Tenths interval;
    } channels[] = {
        {5, sim::VskUnit::Minutes, {2026, 12, 11, 10, 5, 0}, Tenths(3000)},
        {4, sim::VskUnit::Minutes, {2026, 12, 11, 10, 4, 0}, Tenths(2400)},
        {40, sim::VskUnit::Seconds, {2026, 12, 11, 10, 7, 23}, Tenths(400)},
    };
    sim::VskLoggerConfig config = Reservoir();
    config.notepad = {"QARV", "SITE NAME\\Reservoir\\?QARV ID\\42",
                      "",     "CH 1 NAME\\Five\\SCALE\\10\\OFFSET\\0\\SPAN\\1",
                      "",     "CH 2 NAME\\Four\\SCALE\\10\\OFFSET\\0\\SPAN\\1",
                      "",     "CH 3 NAME\\Forty\\SCALE\\10\\OFFSET\\0\\SPAN\\1"};
    std::vector<std::vector<std::uint8_t>> values(3);
    for (std::size_t c = 0; c < 3; ++c) {
        for (std::size_t k = 0; k < 12; ++k) values[c].push_back(static_cast<std::uint8_t>(100 * c + k + 1));
        config.channels[c] =
            sim::SteadyChannel(sim::VskInput::Analogue, started, channels[c].count, channels[c].unit, values[c]);
    }
    sim::VskLogger logger(config);
    const Line line(*cable_, logger);
    ReadData(3);
    EXPECT_EQ(listener_.WaitFor(Command::JobDone), 42U);

    for (std::size_t c = 0; c < 3; ++c) {
        const Bytes dat = rig::FileBytes(DataPath(fmt::format("Reservoir({:02}).dat", c + 1)));
        const DataFileHeader header = HeaderOf(dat);
        EXPECT_EQ(header.start, channels[c].start) << c;
        EXPECT_EQ(header.interval, channels[c].interval) << c;
        EXPECT_EQ(Bytes(dat.begin() + std::min(dat.size(), kDataFileHeaderSize), dat.end()),
                  Bytes(values[c].begin(), values[c].end()))
            << c;
    }
    const rig::Window progress = rig::WaitForWindow("Local Logger Comms - VSK Protocol");
    WAIT_UNTIL(progress.Item(IDC_PROGRESS_STAGE).Text() == "Data Downloaded OK");
    progress.Item(IDC_PROGRESS_CANCEL).Click();
    progress.WaitUntilGone();
}

TEST_F(Download, AFileOfAnotherRangeIsLeftAloneAndTheLoggerIsNotStopped) {
    {
        sim::VskLogger logger(Reservoir());
        const Line line(*cable_, logger);
        ReadData(1);
        EXPECT_EQ(listener_.WaitFor(Command::JobDone), 42U);
    }
    const Bytes before = rig::FileBytes(DataPath("Reservoir(01).dat"));

    // A range 0.3 % off is another series. The job would stop the logger after its download.
    sim::VskLogger rescaled(Reservoir("10.03"));
    const Line line(*cable_, rescaled);
    suite::BroadcastCommand(static_cast<Command>(0xA061), listener_.AsRequester(42));
    rig::WaitForWindow("Save Data File").Click("Append File");
    const rig::Window error = rig::WaitForWindow("Data File Write Error on Channel 1");
    EXPECT_EQ(error.Item(IDC_WRITE_ERROR_FILE).Text(), DataPath("Reservoir(01).dat"));
    EXPECT_THAT(error.Item(IDC_WRITE_ERROR_REASON).Text(), testing::HasSubstr("data ranges are different"));
    error.Screenshot("wirehand-write-error");
    EXPECT_EQ(listener_.WaitFor(Command::JobFailed), 42U);
    EXPECT_TRUE(rescaled.Logging());
    EXPECT_EQ(rig::FileBytes(DataPath("Reservoir(01).dat")), before);
    error.Click("Close");
    error.WaitUntilGone();
}

TEST_F(Download, ACancelFailsTheJobAndTheNextDownloadCompletesTheFile) {
    {
        sim::VskLogger logger(Reservoir());
        const Line line(*cable_, logger);
        ReadData(1);
        const rig::Window progress = rig::WaitForWindow("Local Logger Comms - VSK Protocol");
        WAIT_UNTIL(progress.Item(IDC_PROGRESS_STAGE).Text().starts_with("Downloading Data ch1="));
        // Cancel ends the job and its window.
        progress.Item(IDC_PROGRESS_CANCEL).Click();
        progress.WaitUntilGone();
        EXPECT_EQ(listener_.WaitFor(Command::JobFailed), 42U);
        EXPECT_EQ(listener_.Count(Command::JobDone), 0U);
        EXPECT_TRUE(logger.Logging());
    }
    const Bytes part = rig::FileBytes(DataPath("Reservoir(01).dat"));
    ASSERT_GE(part.size(), kDataFileHeaderSize);
    EXPECT_LT(part.size(), 359U);

    // The logger, still holding its data, is downloaded again.
    sim::VskLogger logger(Reservoir());
    const Line line(*cable_, logger);
    listener_.Forget();
    suite::BroadcastCommand(Command::ReadData, suite::PackWindow(listener_));
    rig::WaitForWindow("Save Data File").Click("Append File");
    EXPECT_EQ(listener_.WaitFor(Command::JobDone), 42U);
    const Bytes whole = rig::FileBytes(DataPath("Reservoir(01).dat"));
    ASSERT_EQ(whole.size(), 359U);
    EXPECT_TRUE(std::equal(part.begin(), part.end(), whole.begin()));
    const sim::DeviceTime start = sim::MakeTime(2026, 12, 11, 10, 7, 23);
    const std::vector<std::uint8_t> values =
        sim::DailyCurve(sim::Curve::Pressure, start, std::chrono::minutes(15), 281);
    EXPECT_TRUE(std::equal(values.begin(), values.end(), whole.begin() + kDataFileHeaderSize));
    const rig::Window progress = rig::WaitForWindow("Local Logger Comms - VSK Protocol");
    WAIT_UNTIL(progress.Item(IDC_PROGRESS_STAGE).Text() == "Data Downloaded OK");
    progress.Item(IDC_PROGRESS_CANCEL).Click();
    progress.WaitUntilGone();
}

TEST_F(Download, AChannelOfSevenMinutesIsAppendedToItsFileOnTheNextDownload) {
    // Seven minutes (4200 tenths) do not divide the hour: the file keeps the logger's start, 10:07:23, and its
    // interval.
    const sim::DeviceTime started = sim::MakeTime(2026, 12, 11, 10, 7, 23);
    const auto logger = [&](std::size_t samples) {
        sim::VskLoggerConfig config = Reservoir();
        std::vector<std::uint8_t> values;
        for (std::size_t k = 0; k < samples; ++k) values.push_back(static_cast<std::uint8_t>(k + 1));
        config.channels[0] = sim::SteadyChannel(sim::VskInput::Analogue, started, 7, sim::VskUnit::Minutes, values);
        return config;
    };
    const auto closeProgress = [] {
        const rig::Window progress = rig::WaitForWindow("Local Logger Comms - VSK Protocol");
        WAIT_UNTIL(progress.Item(IDC_PROGRESS_STAGE).Text() == "Data Downloaded OK");
        progress.Item(IDC_PROGRESS_CANCEL).Click();
        progress.WaitUntilGone();
    };
    {
        sim::VskLogger first(logger(12));
        const Line line(*cable_, first);
        ReadData(1);
        EXPECT_EQ(listener_.WaitFor(Command::JobDone), 42U);
        closeProgress();
    }
    // The logger still holds those twelve and has logged three more.
    sim::VskLogger second(logger(15));
    const Line line(*cable_, second);
    listener_.Forget();
    suite::BroadcastCommand(Command::ReadData, suite::PackWindow(listener_));
    rig::WaitForWindow("Save Data File").Click("Append File");
    EXPECT_EQ(listener_.WaitFor(Command::JobDone), 42U);
    closeProgress();

    const Bytes dat = rig::FileBytes(DataPath("Reservoir(01).dat"));
    const DataFileHeader header = HeaderOf(dat);
    EXPECT_EQ(header.start, (DateTime{2026, 12, 11, 10, 7, 23}));
    EXPECT_EQ(header.interval, Tenths(4200));
    Bytes values;
    for (std::uint8_t k = 1; k <= 15; ++k) values.push_back(k);
    EXPECT_EQ(Bytes(dat.begin() + std::min(dat.size(), kDataFileHeaderSize), dat.end()), values);
}

TEST_F(Download, AnEventLoggedInTheTickWhereTheFileEndsIsAddedOnTheNextDownload) {
    // A state channel of 10-second ticks counted from midnight: from 10:07:20, 3644 ticks before the start, so that
    // tick 3646 is the file's index 2.
    const auto logger = [](const std::vector<std::pair<int, bool>>& events) {
        sim::VskLoggerConfig config = Reservoir();
        sim::VskChannel state;
        state.input = sim::VskInput::State;
        state.start = sim::MakeTime(2026, 12, 11, 10, 7, 20);
        state.count = 0;
        for (const auto& [tick, high] : events) {
            state.stream.push_back(static_cast<std::uint8_t>((high ? 0x80 : 0) | tick >> 7));
            state.stream.push_back(static_cast<std::uint8_t>(tick & 0x7F));
        }
        config.channels[0] = state;
        return config;
    };
    const auto closeProgress = [] {
        const rig::Window progress = rig::WaitForWindow("Local Logger Comms - VSK Protocol");
        WAIT_UNTIL(progress.Item(IDC_PROGRESS_STAGE).Text() == "Data Downloaded OK");
        progress.Item(IDC_PROGRESS_CANCEL).Click();
        progress.WaitUntilGone();
    };
    {
        sim::VskLogger first(logger({{3645, true}, {3646, true}}));
        const Line line(*cable_, first);
        ReadData(1);
        EXPECT_EQ(listener_.WaitFor(Command::JobDone), 42U);
        closeProgress();
    }
    // After that download the logger logged LOW in the same tick as its last HIGH, then HIGH in the next.
    sim::VskLogger second(logger({{3645, true}, {3646, true}, {3646, false}, {3647, true}}));
    const Line line(*cable_, second);
    listener_.Forget();
    suite::BroadcastCommand(Command::ReadData, suite::PackWindow(listener_));
    rig::WaitForWindow("Save Data File").Click("Append File");
    EXPECT_EQ(listener_.WaitFor(Command::JobDone), 42U);
    closeProgress();

    const Bytes dat = rig::FileBytes(DataPath("Reservoir(01).dat"));
    EXPECT_EQ(HeaderOf(dat).strategy, Strategy::StateEvent);
    const Bytes expected = ByteWriter().U32(1).U8(254).U32(2).U8(254).U32(2).U8(0).U32(3).U8(254).Take();
    EXPECT_EQ(Bytes(dat.begin() + std::min(dat.size(), kDataFileHeaderSize), dat.end()), expected);
}

TEST_F(Download, APacketLoggerIsDownloadedOldestFirstAndASecondRunAddsOnlyNewSamples) {
    std::optional<rig::Window> finished;
    {
        sim::PacketLogger logger(Logger42(20));
        const Line line(*cable_, logger);
        ReadData(1);
        finished = rig::WaitForWindow("Local Logger Comms - R7204 Protocol");
        finished->Item(IDC_PROGRESS_DETAILS).Click();
        EXPECT_EQ(listener_.WaitFor(Command::JobDone), 42U);
        WAIT_UNTIL(finished->Item(IDC_PROGRESS_STAGE).Text() == "Data Downloaded OK");
        finished->Screenshot("wirehand-download-done");
    }
    const Bytes first = rig::FileBytes(DataPath("0042(01).dat"));
    const DataFileHeader header = HeaderOf(first);
    EXPECT_EQ(header.start, (DateTime{2026, 12, 13, 10, 0, 15}));
    EXPECT_FLOAT_EQ(header.range, 1.5);
    EXPECT_EQ(header.units, "bars-G");
    ASSERT_EQ(first.size(), kDataFileHeaderSize + 20);
    for (std::size_t i = 0; i < 20; ++i) EXPECT_EQ(first[kDataFileHeaderSize + i], i) << i;

    // Five samples later the file gains those five, after a question about the file that is there now.
    sim::PacketLogger later(Logger42(25));
    const Line line(*cable_, later);
    listener_.Forget();
    suite::BroadcastCommand(Command::ReadData, suite::PackWindow(listener_));
    const rig::Window save = rig::WaitForWindow("Save Data File");
    save.Click("Append File");
    // The new job's window takes the place of the finished one's, whose end cancels nothing of the new job.
    finished->WaitUntilGone();
    EXPECT_EQ(listener_.WaitFor(Command::JobDone), 42U);
    EXPECT_EQ(listener_.Count(Command::JobFailed), 0U);
    const Bytes second = rig::FileBytes(DataPath("0042(01).dat"));
    ASSERT_EQ(second.size(), kDataFileHeaderSize + 25);
    EXPECT_TRUE(std::equal(first.begin() + kDataFileHeaderSize, first.end(), second.begin() + kDataFileHeaderSize));
}

// The demo's packet logger: each data table's week, filed at the quarter-hours from midnight on the 7th, at the range
// and in the unit that the table gives.
TEST_F(Download, TheDemosPacketLoggerGivesAWeekOfEachTable) {
    sim::PacketLogger logger(sim::AshbyRoadValve());
    const Line line(*cable_, logger);
    ReadData(2);
    EXPECT_EQ(listener_.WaitFor(Command::JobDone), 318U);
    const struct {
        const char* file;
        const char* channel;
        float range;
    } tables[] = {{"0318(01).dat", "Channel 1", 100.0F}, {"0318(02).dat", "Channel 2", 50.0F}};
    for (const auto& [name, channel, range] : tables) {
        const Bytes file = rig::FileBytes(DataPath(name));
        const DataFileHeader header = HeaderOf(file);
        EXPECT_EQ(header.site, "0318") << name;
        EXPECT_EQ(header.measurand, channel) << name;
        EXPECT_EQ(header.strategy, Strategy::Analogue) << name;
        EXPECT_EQ(header.start, (DateTime{2026, 12, 7, 0, 0, 0})) << name;
        EXPECT_EQ(header.interval, Tenths{9000}) << name;
        EXPECT_FLOAT_EQ(header.range, range) << name;
        EXPECT_EQ(header.units, "m") << name;
        EXPECT_EQ(file.size(), kDataFileHeaderSize + 7 * 24 * 4) << name;
    }
}

}  // namespace
}  // namespace qarv::comms
