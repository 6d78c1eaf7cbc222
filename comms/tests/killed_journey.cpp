// The comms handler ended abruptly at several moments of a download, as by a crash or the task manager: the files keep
// a byte-exact beginning of what an undisturbed download writes, never a partial header nor a temporary file in a data
// file's name, and the next download completes them.
#include <fmt/ranges.h>

#include "common/formats/byte_reader.h"
#include "common/formats/data_file.h"
#include "comms/res/jobs_ids.h"
#include "simulators/packet/packet_logger.h"
#include "simulators/vsk/vsk_logger.h"
#include "simulators/wire/recordings.h"
#include "simulators/wire/served_line.h"
#include "tests/rig/rig.h"
#include "win/disk.h"

namespace qarv::comms {
namespace {

using Line = sim::ServedLine<rig::Cable>;

std::string DataPath(std::string_view name) {
    return rig::SuitePath("data\\") + std::string(name);
}

// The size of a file as the system sees it while the program writes it; none when it is absent.
std::optional<std::uint64_t> SizeOf(const std::string& path) {
    const auto found = win::Disk().Find(path);
    return found ? std::optional(found->size) : std::nullopt;
}

DataFileHeader HeaderOf(const Bytes& file) {
    ByteReader in(file);
    return ReadDataFileHeader(in).value_or(DataFileHeader{});
}

// The same bytes; otherwise where they first differ, which says more than two long lists.
testing::AssertionResult SameBytes(const Bytes& actual, const Bytes& expected) {
    if (actual == expected) return testing::AssertionSuccess();
    const auto [a, e] = std::ranges::mismatch(actual, expected);
    const auto at = static_cast<std::size_t>(a - actual.begin());
    const auto around = [at](const Bytes& bytes) {
        return fmt::format("{:02x}",
                           fmt::join(ByteView(bytes).subspan(at, std::min<std::size_t>(12, bytes.size() - at)), " "));
    };
    return testing::AssertionFailure() << actual.size() << " bytes where " << expected.size()
                                       << " were expected, first differing at " << at << ": " << around(actual)
                                       << " where " << around(expected);
}

Bytes RecordsOf(const Bytes& file) {
    return file.size() < kDataFileHeaderSize ? Bytes{} : Bytes(file.begin() + kDataFileHeaderSize, file.end());
}

// Reservoir, logger 42: a level each minute for 25 hours, twelve blocks that come alone and in batches, and a flow each
// quarter of an hour since six in the morning.
const sim::DeviceTime kLevelStart = sim::MakeTime(2026, 12, 13, 9, 0, 0);
const sim::DeviceTime kFlowStart = sim::MakeTime(2026, 12, 14, 6, 0, 0);
constexpr std::size_t kLevels = 1500;
constexpr std::size_t kFlows = 20;

std::vector<std::uint8_t> Levels() {
    return sim::DailyCurve(sim::Curve::Pressure, kLevelStart, std::chrono::minutes(1), kLevels);
}

std::vector<std::uint8_t> Flows() {
    return sim::DailyCurve(sim::Curve::Flow, kFlowStart, std::chrono::minutes(15), kFlows);
}

sim::VskLoggerConfig Reservoir() {
    sim::VskLoggerConfig config;
    config.notepad = {"QARV", "SITE NAME\\Reservoir\\?QARV ID\\42", "",
                      "CH 1 NAME\\Level\\SCALE\\10\\OFFSET\\0\\SPAN\\1",
                      "CH 2 NAME\\Flow\\SCALE\\10\\OFFSET\\0\\SPAN\\1"};
    config.clockAtStart = sim::MakeTime(2026, 12, 14, 10, 30);
    config.channels[0] = sim::SteadyChannel(sim::VskInput::Analogue, kLevelStart, 1, sim::VskUnit::Minutes, Levels());
    config.channels[1] = sim::SteadyChannel(sim::VskInput::Analogue, kFlowStart, 15, sim::VskUnit::Minutes, Flows());
    return config;
}

// Logger 42's value of sample i, which the packet logger's two tables hold oldest first.
std::uint8_t PacketValue(std::size_t i) {
    return static_cast<std::uint8_t>(i % 250);
}
constexpr std::size_t kPacketSamples = 3000;
constexpr std::size_t kSecondTableSamples = 20;

// Logger 42, 15-second samples in tables 1 and 2, the stamp before the oldest reading 10:00:07.
sim::PacketLoggerConfig Logger42() {
    const auto series = [](std::uint8_t number, std::size_t samples) {
        sim::PacketSeries table;
        table.number = number;
        table.type = 2;
        table.recordSize = 1;
        table.oldest = sim::MakeTime(2026, 12, 13, 10, 0, 22);
        for (std::size_t i = 0; i < samples; ++i) table.samples.push_back(Bytes{PacketValue(i)});
        return sim::SeriesTable(table);
    };
    sim::PacketLoggerConfig config;
    config.id = 42;
    config.clockAtStart = sim::MakeTime(2026, 12, 14, 10, 30, 0);
    config.tables = {sim::MasterTable(42, "QRV", 1, 5), series(1, kPacketSamples), series(2, kSecondTableSamples)};
    return config;
}

// A moment of the download, told by what the disk shows, at which the program is ended.
struct Moment {
    const char* what;
    std::function<bool()> reached;
};

class Killed : public testing::Test {
protected:
    Killed() {
        rig::RemoveAllPorts();
        cable_.emplace(3);
    }

    ~Killed() override {
        if (!wirehand_) return;
        suite::BroadcastCommand(Command::Shutdown);
        EXPECT_EQ(rig::WaitForExit(*wirehand_), 0U);
    }

    void StartWirehand() {
        ASSERT_FALSE(rig::IsRunning("Wirehand.exe"));
        wirehand_.emplace(rig::Start("Wirehand.exe"));
        rig::WaitForWindowOfClass("Zivavez1_AH");
    }

    // As the task manager ends it: no message, no clean-up.
    void KillWirehand() {
        ASSERT_TRUE(TerminateProcess(wirehand_->Handle(), 1));
        EXPECT_EQ(rig::WaitForExit(*wirehand_), 1U);
        wirehand_.reset();
    }

    // Command 807, as the bar sends it; the question about each channel's file is answered as a user who keeps what
    // is there would: "Append File" to a file that exists, "Create File" for one that does not.
    void ReadData() {
        listener_.Forget();
        suite::BroadcastCommand(Command::ReadData, suite::PackWindow(listener_));
    }

    void AnswerQuestions(int files) {
        for (int i = 0; i < files; ++i) {
            rig::Window question;
            WAIT_UNTIL((question = rig::WindowTitled("Save Data File")) != nullptr ||
                       (question = rig::WindowTitled("Create Data File")) != nullptr);
            question.Click(question.Text() == "Save Data File" ? "Append File" : "Create File");
            question.WaitUntilGone();
        }
    }

    // A whole download, its window closed, and the program ended as the bar ends it.
    void CompleteDownload(int files, const char* windowTitle) {
        StartWirehand();
        ReadData();
        AnswerQuestions(files);
        EXPECT_EQ(listener_.WaitFor(Command::JobDone), 42U);
        const rig::Window progress = rig::WaitForWindow(windowTitle);
        WAIT_UNTIL(progress.Item(IDC_PROGRESS_STAGE).Text() == "Data Downloaded OK");
        progress.Item(IDC_PROGRESS_CANCEL).Click();
        progress.WaitUntilGone();
        suite::BroadcastCommand(Command::Shutdown);
        EXPECT_EQ(rig::WaitForExit(*wirehand_), 0U);
        wirehand_.reset();
    }

    // What a kill left: no file with a partial header, each a beginning of its reference, and no other data file.
    static void CheckLeftOver(const std::vector<std::string>& names, const std::vector<Bytes>& references) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            SCOPED_TRACE(names[i]);
            if (!rig::FileExists(DataPath(names[i]))) continue;
            const Bytes now = rig::FileBytes(DataPath(names[i]));
            EXPECT_GE(now.size(), kDataFileHeaderSize);
            EXPECT_LE(now.size(), references[i].size());
            EXPECT_TRUE(std::equal(
                now.begin(), now.end(), references[i].begin(),
                references[i].begin() + static_cast<std::ptrdiff_t>(std::min(now.size(), references[i].size()))));
        }
        for (const FileInfo& found : win::Disk().List(rig::SuitePath("data"), "*.dat")) {
            EXPECT_NE(std::ranges::find(names, found.name), names.end()) << found.name;
        }
    }

    static void ClearData() { (void)rig::RunOnHost("rm -f 'Field Software/QARV Lite/data/'*"); }

    // The reference: an undisturbed download into an empty data folder.
    template <typename Logger, typename Config>
    std::vector<Bytes> Reference(const Config& config, const char* window, const std::vector<std::string>& names) {
        ClearData();
        Logger logger(config);
        const Line line(*cable_, logger);
        CompleteDownload(static_cast<int>(names.size()), window);
        std::vector<Bytes> references;
        references.reserve(names.size());
        for (const std::string& name : names) references.push_back(rig::FileBytes(DataPath(name)));
        return references;
    }

    // The download ended at the moment, from an empty data folder, and then run again on the same logger.
    template <typename Logger, typename Config>
    void EndAndComplete(const Config& config, const char* window, const std::vector<std::string>& names,
                        const std::vector<Bytes>& references, const Moment& moment) {
        SCOPED_TRACE(moment.what);
        ClearData();
        {
            Logger logger(config);
            const Line line(*cable_, logger);
            StartWirehand();
            ReadData();
            // The first question is left open for a moment that waits for it; the others come once it is answered.
            rig::WaitUntil(moment.what, [&] {
                if (moment.reached()) return true;
                if (const rig::Window create = rig::WindowTitled("Create Data File"); create != nullptr) {
                    create.Click("Create File");
                    create.WaitUntilGone();
                }
                return false;
            });
            KillWirehand();
        }
        const std::uint64_t leftOver = SizeOf(DataPath(names[0])).value_or(0);
        CheckLeftOver(names, references);
        SCOPED_TRACE(fmt::format("the first file held {} bytes", leftOver));

        Logger logger(config);
        const Line line(*cable_, logger);
        CompleteDownload(static_cast<int>(names.size()), window);
        for (std::size_t i = 0; i < names.size(); ++i) {
            EXPECT_TRUE(SameBytes(rig::FileBytes(DataPath(names[i])), references[i])) << names[i];
        }
    }

    std::optional<rig::Cable> cable_;
    std::optional<win::Process> wirehand_;
    rig::Listener listener_;
};

// Each moment of a VSK download is a test of its own, so that they run side by side.
class KilledVsk : public Killed {
protected:
    void SetUp() override {
        references_ = Reference<sim::VskLogger>(Reservoir(), kWindow, kNames);
        const std::vector<std::uint8_t> levels = Levels();
        const std::vector<std::uint8_t> flows = Flows();
        EXPECT_EQ(RecordsOf(references_[0]), Bytes(levels.begin(), levels.end()));
        EXPECT_EQ(RecordsOf(references_[1]), Bytes(flows.begin(), flows.end()));
        const DataFileHeader level = HeaderOf(references_[0]);
        EXPECT_EQ(level.site, "Reservoir");
        EXPECT_EQ(level.strategy, Strategy::Analogue);
        EXPECT_EQ(level.start, (DateTime{2026, 12, 13, 9, 0, 0}));
        EXPECT_EQ(level.interval, Tenths(600));
        EXPECT_EQ(HeaderOf(references_[1]).start, (DateTime{2026, 12, 14, 6, 0, 0}));
    }

    void EndWhen(const char* what, std::function<bool()> reached) {
        ASSERT_FALSE(HasFailure());
        EndAndComplete<sim::VskLogger>(Reservoir(), kWindow, kNames, references_, {what, std::move(reached)});
    }

    [[nodiscard]] std::optional<std::uint64_t> FirstFileSize() const { return SizeOf(DataPath(kNames[0])); }

    static constexpr const char* kWindow = "Local Logger Comms - VSK Protocol";
    const std::vector<std::string> kNames = {"Reservoir(01).dat", "Reservoir(02).dat"};
    std::vector<Bytes> references_;
};

TEST_F(KilledVsk, AtTheQuestionAboutTheFirstFile) {
    EndWhen("at the question", [] { return rig::WindowTitled("Create Data File") != nullptr; });
}

TEST_F(KilledVsk, WhenTheFirstFileHasAppeared) {
    EndWhen("when the first file has appeared", [&] { return FirstFileSize().has_value(); });
}

// The first block comes alone, then batches of five.
TEST_F(KilledVsk, InTheMiddleOfTheFirstChannelsBlocks) {
    EndWhen("in the middle of the blocks", [&] { return FirstFileSize().value_or(0) > kDataFileHeaderSize + 128; });
}

TEST_F(KilledVsk, WhenTheFirstChannelsFileIsWholeAndBeforeTheNext) {
    EndWhen("between the channels", [&] { return FirstFileSize() == references_[0].size(); });
}

class KilledPacket : public Killed {
protected:
    void SetUp() override {
        references_ = Reference<sim::PacketLogger>(Logger42(), kWindow, kNames);
        for (std::size_t table = 0; table < 2; ++table) {
            Bytes samples;
            for (std::size_t i = 0; i < (table == 0 ? kPacketSamples : kSecondTableSamples); ++i) {
                samples.push_back(PacketValue(i));
            }
            EXPECT_EQ(RecordsOf(references_[table]), samples) << "table " << table + 1;
            EXPECT_EQ(HeaderOf(references_[table]).start, (DateTime{2026, 12, 13, 10, 0, 15}));
            EXPECT_EQ(HeaderOf(references_[table]).interval, Tenths(150));
        }
    }

    void EndWhen(const char* what, std::function<bool()> reached) {
        ASSERT_FALSE(HasFailure());
        EndAndComplete<sim::PacketLogger>(Logger42(), kWindow, kNames, references_, {what, std::move(reached)});
    }

    [[nodiscard]] std::optional<std::uint64_t> FirstFileSize() const { return SizeOf(DataPath(kNames[0])); }

    static constexpr const char* kWindow = "Local Logger Comms - R7204 Protocol";
    const std::vector<std::string> kNames = {"0042(01).dat", "0042(02).dat"};
    std::vector<Bytes> references_;
};

TEST_F(KilledPacket, WhenTheFirstFileHasAppeared) {
    EndWhen("when the first file has appeared", [&] { return FirstFileSize().has_value(); });
}

// Each list of reads brings three of 252 bytes; this ends the program after the first of four.
TEST_F(KilledPacket, InTheMiddleOfTheFirstTablesReads) {
    EndWhen("in the middle of the reads", [&] { return FirstFileSize().value_or(0) > kDataFileHeaderSize; });
}

TEST_F(KilledPacket, WhenTheFirstTablesFileIsWholeAndBeforeTheNext) {
    EndWhen("between the tables", [&] { return FirstFileSize() == references_[0].size(); });
}

}  // namespace
}  // namespace qarv::comms
