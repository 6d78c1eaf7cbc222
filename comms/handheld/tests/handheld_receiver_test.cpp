#include "comms/handheld/handheld_receiver.h"

#include <gtest/gtest.h>

#include "comms/handheld/handheld_notepad.h"
#include "comms/handheld/handheld_session.h"
#include "comms/handheld/received_files.h"
#include "simulators/handheld/handheld_simulator.h"
#include "tests/builders/data_file_builder.h"
#include "tests/builders/hex.h"
#include "tests/fakes/fake_clock.h"
#include "tests/fakes/memory_file_system.h"

namespace qarv::comms {
namespace {

using test::DataFileBuilder;
using test::Hex;

constexpr char kData[] = "D:\\data";
constexpr std::uint8_t kAnalogue = 0x08;

// The data part of a channel: three bytes, the settings of a 15-minute channel from 2020-06-01 10:07:23, samples.
Bytes Channel(const Bytes& samples, std::uint8_t type = kAnalogue, std::uint8_t threshold = 0,
              std::uint8_t minutes = 15) {
    Bytes data = Hex("000000 FF 14 06 01 17 07 0A 00 01 01 00");
    data[3 + 7] = minutes;
    data.push_back(threshold);
    data.push_back(0);
    data.push_back(type);
    data.push_back(0);
    data.push_back(0);  // Channel 1.
    data.insert(data.end(), samples.begin(), samples.end());
    return data;
}

// The same channel started at another time.
Bytes StartedAt(Bytes data, const DateTime& start) {
    const std::uint8_t time[] = {LowByte(start.year % 100), LowByte(start.month),  LowByte(start.day),
                                 LowByte(start.second),     LowByte(start.minute), LowByte(start.hour)};
    std::copy(std::begin(time), std::end(time), data.begin() + 4);
    return data;
}

sim::HandheldChannel Handheld(std::string name, const std::string& site, const std::string& id, const Bytes& data) {
    return {
        std::move(name),
        {"HEADER", "SITE NAME\\" + site + "\\QARV ID\\" + id, "", "CH 1 NAME\\Level\\SCALE\\10 m\\OFFSET\\0\\SPAN\\1"},
        data};
}

struct Session : HandheldEvents {
    explicit Session(const DateTime& now = {2020, 6, 15, 12, 0, 0}) : clock(now) { files.PutFolder(kData); }

    test::MemoryFileSystem files;
    test::FakeClock clock;
    DebugLog log{files, clock, "C:\\Qarv\\QARVDbg.txt"};
    sim::HandheldSimulator handheld{clock};
    std::atomic<bool> cancel = false;
    std::vector<HandheldFile> rows;
    std::vector<unsigned> saved;
    std::size_t expected = 0;
    int thresholdBoxes = 0;

    void OnFileEnded(const HandheldFile& file) override {
        rows.push_back(file);
        if (rows.size() == expected) cancel = true;
    }
    void OnDataSaved(unsigned id) override { saved.push_back(id); }
    void OnThresholdRefused() override { ++thresholdBoxes; }

    void Run(HandheldFlow flow, std::size_t channels) {
        expected = channels;
        const auto port = handheld.Connect();
        HandheldReceiver receiver(*port, clock, files, log, cancel, *this, {.flow = flow, .dataFolder = kData});
        receiver.Run();
    }
};

DataFileBuilder MainFile(Tenths interval = 15min) {
    return DataFileBuilder(Strategy::Analogue)
        .Site("Main")
        .Start({2020, 6, 1, 10, 0, 0})
        .Interval(interval)
        .Measurand("LEVEL")
        .Units("M")
        .Scale(2540);
}

TEST(HandheldReceiver, AppendsEachChannelToTheFileOfItsSite) {
    Session session;
    const Bytes samples = Hex("01 02 03");
    session.files.Put("D:\\data\\Main(01).dat", MainFile(10min).Build());
    session.handheld.Add(Handheld("DATA0101", "Nowhere", "", Channel(samples)));
    session.handheld.Add(Handheld("DATA0102", "Main", "42", Channel(samples)));
    session.handheld.Add(Handheld("DATA0103", "../x", "43", Channel(Bytes(300, 7))));
    session.Run(HandheldFlow::Automatic, 3);

    ASSERT_EQ(session.rows.size(), 3U);
    EXPECT_EQ(session.rows[0].status, HandheldStatus::InvalidSiteId);
    EXPECT_EQ(session.rows[1].status, HandheldStatus::Finished);
    EXPECT_EQ(session.rows[1].newFileName, "Main_1(01).dat");
    EXPECT_EQ(session.rows[1].handheldName, "DATA0102");
    EXPECT_EQ(session.rows[1].channelName, "Level");
    EXPECT_EQ(session.rows[2].status, HandheldStatus::Finished);
    EXPECT_EQ(session.saved, (std::vector<unsigned>{42, 43}));

    // The notepad's fields reach the header upper-cased.
    EXPECT_EQ(session.files.Contents("D:\\data\\Main_1(01).dat"), MainFile().Samples({1, 2, 3}).Build());
    EXPECT_EQ(session.files.Contents("D:\\data\\Main(01).dat"), MainFile(10min).Build());
    const Bytes far = session.files.Contents("D:\\data\\..x(01).dat");
    ASSERT_EQ(far.size(), 78U + 300);
    EXPECT_EQ(AsText(far).substr(0, 4), "../x");
    EXPECT_EQ(session.handheld.ChannelsSent(), 3U);
}

// A channel's two-digit year is of the first century from 1800 that puts it after the PC's year less 50.
TEST(HandheldReceiver, TakesTheYearOfAChannelWithinFiftyYearsOfThePcs) {
    for (const auto& [twoDigits, year] : {std::pair{76, 2076}, {77, 1977}, {99, 1999}, {5, 2005}}) {
        SCOPED_TRACE(twoDigits);
        Session session({2026, 12, 14, 10, 0, 0});
        Bytes data = Channel(Hex("01"));
        data[3 + 1] = static_cast<std::uint8_t>(twoDigits);
        session.handheld.Add(Handheld("DATA0101", "Main", "42", data));
        session.Run(HandheldFlow::Automatic, 1);
        ASSERT_EQ(session.rows.size(), 1U);
        EXPECT_EQ(session.rows[0].status, HandheldStatus::Finished);
        const Bytes file = session.files.Contents("D:\\data\\Main(01).dat");
        ByteReader in(file);
        EXPECT_EQ(ReadDataFileHeader(in).value_or(DataFileHeader{}).start.year, year);
    }
}

TEST(HandheldReceiver, RefusesWhatItCannotWriteAndGoesOn) {
    Session session;
    session.handheld.Add(Handheld("DATA0201", "A", "1", Channel(Bytes(200, 1), kAnalogue, 1)));
    session.handheld.Add(Handheld("DATA0202", "B", "2", Channel(Bytes(10, 1), 0x00)));
    session.handheld.Add(Handheld("DATA0203", "C", "3", Channel(Bytes(10, 1), kAnalogue, 0, 90)));
    session.handheld.Add(Handheld("DATA0204", "D", "4", Bytes(10, 0)));
    session.handheld.Add(Handheld("DATA0205", "E", "5", Channel(Bytes(130, 9))));
    session.handheld.SplitReadsInto(50);
    session.Run(HandheldFlow::Automatic, 5);

    ASSERT_EQ(session.rows.size(), 5U);
    EXPECT_EQ(session.rows[0].status, HandheldStatus::ThresholdNotSupported);
    EXPECT_EQ(session.thresholdBoxes, 1);
    EXPECT_EQ(session.rows[1].status, HandheldStatus::EventNotSupported);
    EXPECT_EQ(session.rows[2].status, HandheldStatus::RateOverAnHour);
    EXPECT_EQ(session.rows[3].status, HandheldStatus::FailedToAppend);
    EXPECT_EQ(session.rows[4].status, HandheldStatus::Finished);
    EXPECT_EQ(session.files.Contents("D:\\data\\E(01).dat").size(), 78U + 130);
    EXPECT_EQ(session.saved, std::vector<unsigned>{5});
}

TEST(HandheldReceiver, AFileWithoutANameIsListedAsTheDefaultFileAndWrittenNowhere) {
    Session session;
    session.handheld.Add(Handheld("NONAME", "A", "1", Channel(Bytes(10, 1))));
    session.Run(HandheldFlow::Automatic, 1);

    ASSERT_EQ(session.rows.size(), 1U);
    EXPECT_EQ(session.rows[0].status, HandheldStatus::NoFileName);
    EXPECT_EQ(session.rows[0].handheldName, "0000_00.dat");
    EXPECT_TRUE(session.saved.empty());
    EXPECT_TRUE(session.files.List(kData, "*").empty());
}

TEST(HandheldReceiver, WritesUnderTheHandheldsNameAndKeepsAnotherSitesFile) {
    Session session;
    const Bytes old = DataFileBuilder(Strategy::Analogue).Site("Elsewhere").Build();
    session.files.Put("D:\\data\\DATA0101.dat", old);
    session.handheld.Add(Handheld("DATA0101", "Main", "42", Channel(Hex("05"))));
    session.Run(HandheldFlow::Manual, 1);
    ASSERT_EQ(session.rows.size(), 1U);
    EXPECT_EQ(session.rows[0].status, HandheldStatus::Finished);
    EXPECT_EQ(session.rows[0].newFileName, "DATA0101.dat");
    EXPECT_EQ(session.files.Contents("D:\\data\\DATA0101_1.dat"), old);
    EXPECT_EQ(session.files.Contents("D:\\data\\DATA0101.dat"), MainFile().Samples({5}).Build());
}

TEST(HandheldReceiver, AnotherSitesFileThatCannotBeMovedAsideIsLeftAlone) {
    Session session;
    // Of the same interval and scale: nothing but its site says that it is not this file's.
    const Bytes old = MainFile().Site("Elsewhere").Samples({1, 2}).Build();
    session.files.Put("D:\\data\\DATA0101.dat", old);
    session.files.FailWrite(0);
    session.handheld.Add(Handheld("DATA0101", "Main", "42", Channel(Hex("05"))));
    session.Run(HandheldFlow::Manual, 1);
    ASSERT_EQ(session.rows.size(), 1U);
    EXPECT_EQ(session.rows[0].status, HandheldStatus::FailedToCreate);
    EXPECT_EQ(session.files.Contents("D:\\data\\DATA0101.dat"), old);
}

struct MergeAnswers final : MergeQuestions {
    OverlapChoice choice = OverlapChoice::NewFile;
    int gapNotices = 0;
    void ShowError(MergeFailure) override {}
    OverlapChoice AskOverlap(const std::string&, const std::string&) override { return choice; }
    void ShowGapMerged() override { ++gapNotices; }
    void ShowGapTooLong() override {}
};

TEST(HandheldReceiver, JoinsAManualFileOntoAnExistingOne) {
    // The channel logs each minute from 10:07; the existing file ends ten minutes before, or overlaps it.
    const struct {
        DateTime existingStart;
        std::vector<int> existing;
        std::vector<int> joined;
        int gapNotices;
    } cases[] = {
        {{2020, 6, 1, 9, 55, 0}, {1, 2}, {1, 2, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 7, 8}, 1},
        {{2020, 6, 1, 10, 5, 0}, {1, 2, 3, 4, 5}, {1, 2, 7, 8, 5}, 0},
    };
    for (const auto& [existingStart, existing, joined, gapNotices] : cases) {
        Session session;
        const auto file = [&existingStart = existingStart] { return MainFile(1min).Start(existingStart); };
        session.files.Put("D:\\data\\Main(01).dat", file().Samples(existing).Build());
        session.handheld.Add(Handheld("DATA0101", "Main", "42", Channel(Hex("07 08"), kAnalogue, 0, 1)));
        ReceivedFiles list;
        session.Run(HandheldFlow::Manual, 1);
        ASSERT_EQ(session.rows.size(), 1U);
        const HandheldFile& received = session.rows[0];
        ASSERT_EQ(received.status, HandheldStatus::Finished);
        ASSERT_TRUE(list.AddPsionFileEntry(received.handheldName, received.folder, received.siteName, received.notes,
                                           received.measurand));
        auto entry = *list.GetPsionFileEntry(0);
        entry.newName = "Main(01)";
        ASSERT_TRUE(list.SetPsionFileEntry(0, entry));
        ASSERT_TRUE(list.MarkPsionFileEntries(std::nullopt));
        MergeAnswers answers;
        EXPECT_TRUE(WriteMarkedPsionFiles(list, session.files, answers, kData).empty());
        EXPECT_EQ(session.files.Contents("D:\\data\\Main(01).dat"), file().Samples(joined).Build());
        EXPECT_FALSE(session.files.Exists("D:\\data\\DATA0101.dat"));
        EXPECT_EQ(answers.gapNotices, gapNotices);
    }
}

TEST(HandheldReceiver, JoinsTwoReceivedFilesOfThreeMinutesAtTheStartsOfTheirIntervals) {
    // The first file's channel started at 06:00:23 and the second's at 07:00:10; at three minutes they start at
    // 06:00:00 and 07:00:00. The first holds 25 samples, to 07:15:00, so the second overlaps it and wins: the joined
    // series keeps the first 60 / 3 = 20 old samples, then the 3 new ones, then the old from the 23rd on.
    Session session;
    std::vector<int> first;
    for (int k = 1; k <= 25; ++k) first.push_back(k);
    const Bytes firstSamples(first.begin(), first.end());
    const auto channel = [](const Bytes& samples, const DateTime& start) {
        return StartedAt(Channel(samples, kAnalogue, 0, 3), start);
    };
    session.handheld.Add(Handheld("DATA0101", "Main", "42", channel(firstSamples, {2020, 6, 1, 6, 0, 23})));
    session.handheld.Add(Handheld("DATA0102", "Main", "42", channel(Hex("65 66 67"), {2020, 6, 1, 7, 0, 10})));
    session.Run(HandheldFlow::Manual, 2);
    ASSERT_EQ(session.rows.size(), 2U);

    ReceivedFiles list;
    for (const HandheldFile& received : session.rows) {
        ASSERT_EQ(received.status, HandheldStatus::Finished);
        ASSERT_TRUE(list.AddPsionFileEntry(received.handheldName, received.folder, received.siteName, received.notes,
                                           received.measurand));
    }
    for (std::size_t k = 0; k < 2; ++k) {
        auto entry = *list.GetPsionFileEntry(k);
        entry.newName = "Main(01)";
        ASSERT_TRUE(list.SetPsionFileEntry(k, entry));
    }
    ASSERT_TRUE(list.MarkPsionFileEntries(std::nullopt));
    MergeAnswers answers;
    EXPECT_TRUE(WriteMarkedPsionFiles(list, session.files, answers, kData).empty());

    std::vector<int> joined(first.begin(), first.begin() + 20);
    joined.insert(joined.end(), {0x65, 0x66, 0x67, 24, 25});
    EXPECT_EQ(session.files.Contents("D:\\data\\Main(01).dat"),
              MainFile(3min).Start({2020, 6, 1, 6, 0, 0}).Samples(joined).Build());
}

class OnePort final : public SerialPorts {
public:
    explicit OnePort(sim::HandheldSimulator& handheld) : handheld_(handheld) {}
    std::unique_ptr<SerialPort> Open(int number) override { return number == 3 ? handheld_.Connect() : nullptr; }
    std::uint32_t LastError() const override { return 2; }

private:
    sim::HandheldSimulator& handheld_;
};

struct SessionHooks final : HandheldSessionHooks {
    Session& session;
    std::optional<HandheldFlow> flow;
    int listed = 0;
    SessionHooks(Session& s, std::optional<HandheldFlow> f) : session(s), flow(f) {}
    std::optional<HandheldFlow> ChooseFlow(std::string& folder) override {
        folder = kData;
        return flow;
    }
    void OnFileListed() override { ++listed; }
    void OnFileEnded(const HandheldFile& file) override { session.OnFileEnded(file); }
};

TEST(HandheldSession, ListsTheManualChannelsThatArrived) {
    Session session;
    session.expected = 2;
    session.handheld.Add(Handheld("DATA0101", "Main", "42", Channel(Hex("05"))));
    session.handheld.Add(Handheld("DATA0102", "Main", "0", Channel(Hex("05"))));
    OnePort ports(session.handheld);
    ReceivedFiles received;
    SessionHooks hooks(session, HandheldFlow::Manual);
    EXPECT_EQ(RunHandheldSession(ports, {5, 9600}, session.clock, session.files, session.log, session.cancel, hooks,
                                 received, {}),
              HandheldSessionEnd::PortNotOpened);
    EXPECT_EQ(RunHandheldSession(ports, {3, 9600}, session.clock, session.files, session.log, session.cancel, hooks,
                                 received, {}),
              HandheldSessionEnd::Ended);
    EXPECT_EQ(hooks.listed, 1);
    ASSERT_EQ(received.Count(), 1U);
    EXPECT_EQ(received.GetPsionFileEntry(0)->folder, kData);
    EXPECT_EQ(received.GetPsionFileEntry(0)->receivedChannel, "LEVEL");

    SessionHooks cancelled(session, std::nullopt);
    EXPECT_EQ(RunHandheldSession(ports, {3, 9600}, session.clock, session.files, session.log, session.cancel, cancelled,
                                 received, {}),
              HandheldSessionEnd::Cancelled);
}

// A clock on which the user closes the dialog at a given time.
class ClosingClock final : public Clock {
public:
    ClosingClock(std::atomic<bool>& cancel, Milliseconds at) : cancel_(cancel), at_(at) {}
    LocalTime Now() override { return clock_.Now(); }
    Milliseconds Ticks() override { return clock_.Ticks(); }
    void Sleep(Milliseconds duration) override {
        clock_.Sleep(duration);
        if (clock_.Ticks() >= at_) cancel_ = true;
    }

private:
    test::FakeClock clock_;
    std::atomic<bool>& cancel_;
    Milliseconds at_;
};

TEST(HandheldNotes, JoinEachMarkedFieldToItsValueALineEachAndTakeTheChannelsName) {
    Bytes notepad = LoadHandheldNotepad(
        {"HEADER", "SITE NAME\\Main\\?Remark\\Pump failed\\?QARV ID\\42", "", "CH 1 NAME\\Level\\SCALE\\10 m"});
    const HandheldNotes notes = ReadHandheldNotes(notepad);
    EXPECT_EQ(notes.notes, "REMARKPUMP FAILED\r\nQARV ID42\r\n");
    EXPECT_EQ(notes.channelName, "LEVEL");
}

TEST(HandheldReceiver, EndsWithinASecondOfACancel) {
    // A handheld that sends nothing, and one that stops in the middle of a channel.
    for (const bool silent : {true, false}) {
        Session session;
        ClosingClock clock(session.cancel, 5s);
        sim::HandheldSimulator handheld(clock);
        if (!silent) {
            sim::HandheldChannel cut = Handheld("DATA0101", "Main", "42", Channel(Bytes(100, 1)));
            cut.notepad.resize(2);
            handheld.Add(cut);
        }
        const auto port = handheld.Connect();
        HandheldReceiver receiver(*port, clock, session.files, session.log, session.cancel, session,
                                  {.dataFolder = kData});
        receiver.Run();
        EXPECT_LE(clock.Ticks(), 6s);
        // The cut channel's row, and the row of the wait for the next one, which the cancel ended.
        ASSERT_EQ(session.rows.size(), silent ? 1U : 2U);
        EXPECT_EQ(session.rows.back().status, HandheldStatus::NoStatus);
        EXPECT_EQ(session.rows.back().handheldName, "");
    }
}

}  // namespace
}  // namespace qarv::comms
