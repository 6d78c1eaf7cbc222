// One data file into the store: creating, appending only what is new, filling gaps, events, refusals, and what a
// failed write or a cut cable leaves behind.
#include <gtest/gtest.h>

#include "tests/builders/data_file_builder.h"
#include "tests/builders/image_builder.h"
#include "transfer/core/store_image.h"
#include "transfer/tests/transfer_fixture.h"

namespace qarv::transfer {
namespace {

using qarv::test::DataFileBuilder;
using qarv::test::MemoryFileSystem;
using test::RecordedEvents;

const std::string kSourcePath = "C:\\SRC\\Main Street(03).DAT";
const std::string kSourceImage = "C:\\SRC\\Main Street.LGR";
const std::string kTarget = "C:\\STORE\\DATA\\0017_03.dat";
const StoreFolders kFolders{"C:\\STORE\\DATA\\", "C:\\STORE\\LGR\\"};

Bytes Records(ByteView file) {
    return ToBytes(file.subspan(kDataFileHeaderSize));
}

struct Store {
    Store() {
        files.PutFolder(kFolders.data);
        files.PutFolder(kFolders.images);
    }

    TransferResult Transfer(ByteView sourceFile, std::optional<Bytes> image = std::nullopt) {
        MemoryFileSystem source;
        source.Put(kSourcePath, sourceFile);
        if (image) source.Put(kSourceImage, *image);
        LocalSource local(source, [] { return false; });
        events = {};
        return TransferFile({kSourcePath, 17}, local, files, kFolders, events);
    }

    std::string Comment(const TransferResult& result) const {
        return FormatComment(result.comment, "No new data to transfer.",
                             "from %02d:%02d:%02d %2d %3.3s %04d to %02d:%02d:%02d %2d %3.3s %04d.",
                             "from %02d:%02d:%02d %2d %3.3s %04d to %02d:%02d:%02d %2d %3.3s %04d with a Gap!");
    }

    MemoryFileSystem files;
    RecordedEvents events;
};

TEST(FileTransfer, CreatesTheTargetWithAllRecordsTheImageAndTellsTheOtherPrograms) {
    Store store;
    const Bytes source = DataFileBuilder(Strategy::Count).Site("O'Neil \"A\"").Samples({1, 2, 3, 4}).Build();
    const Bytes image = qarv::test::ImageBuilder().Site("Main Street").Table(0, 0, 62).Build();
    const TransferResult result = store.Transfer(source, image);

    EXPECT_EQ(result.error, kNoError);
    EXPECT_EQ(store.files.Contents(kTarget), source);
    EXPECT_EQ(store.files.Contents("C:\\STORE\\LGR\\0017.LGR"), image);
    EXPECT_EQ(store.Comment(result), "from 00:00:00  1 Jan 2000 to 01:00:00  1 Jan 2000.");
    EXPECT_EQ(store.events.broadcasts,
              (std::vector<std::pair<int, std::uint32_t>>{{100, 0x0011FF03}, {809, 0x00110004}}));
    EXPECT_EQ(store.events.statuses,
              (std::vector<TransferStatus>{TransferStatus::Communicating, TransferStatus::ReadingData,
                                           TransferStatus::ReadingImage, TransferStatus::Completed}));

    // Again: nothing is new, nothing is told.
    const TransferResult again = store.Transfer(source, image);
    EXPECT_EQ(again.error, kNoError);
    EXPECT_EQ(store.Comment(again), "No new data to transfer.");
    EXPECT_TRUE(store.events.broadcasts.empty());
    EXPECT_EQ(store.files.Contents(kTarget), source);
}

TEST(FileTransfer, ANewTargetTakesTheSiteAndChannelNamesOfTheStoresImage) {
    Store store;
    Bytes label(15);
    std::ranges::copy(std::string_view("Flow in"), label.begin());
    store.files.Put("C:\\STORE\\LGR\\0017.LGR",
                    qarv::test::ImageBuilder().Site("Store name").Table(3, 10, 40).Set(3, 25, label).Build());
    ASSERT_EQ(store.Transfer(DataFileBuilder(Strategy::Count).Samples({5}).Build()).error, kNoError);
    MemoryFileSystem& files = store.files;
    const std::unique_ptr<File> target = files.Open(kTarget, OpenMode::Read, Sharing::ReadWrite);
    const std::optional<DataFileHeader> header = ReadDataFileHeader(*target);
    EXPECT_EQ(header->site, "Store name");
    EXPECT_EQ(header->measurand, "Flow in");
}

struct AppendCase {
    const char* what;
    Tenths interval;
    int targetRecords;
    std::int64_t sourceStartInIntervals;  // From the target's start.
    int sourceRecords;
    int expectedMissing;
    int expectedFromSource;  // The source's last records.
    bool gap;
};

TEST(FileTransfer, AppendsOnlyWhatIsNewAndFillsAGapWithMissingValues) {
    const std::vector<AppendCase> cases = {
        {"ten intervals later", Tenths(9000), 4, 14, 3, 10, 3, true},
        {"overlapping", Tenths(9000), 4, 2, 5, 0, 3, false},
        {"half-second samples", Tenths(5), 40, 30, 20, 0, 10, false},
        {"one and a half seconds", Tenths(15), 40, 39, 3, 0, 2, false},
        {"back to back", Tenths(15), 40, 40, 3, 0, 3, false},
        {"eight years back", Tenths(9000), 4, -8 * 365 * 96 - 2 * 96, 8 * 365 * 96 + 2 * 96 + 6, 0, 2, false},
        {"ending inside the target", Tenths(9000), 4, 1, 2, 0, 0, false},
    };
    for (const AppendCase& c : cases) {
        SCOPED_TRACE(c.what);
        Store store;
        const DateTime start = MakeDateTime(2010, 1, 1);
        std::vector<int> targetValues(static_cast<std::size_t>(c.targetRecords), 1);
        const Bytes target =
            DataFileBuilder(Strategy::Frequency).Start(start).Interval(c.interval).Samples(targetValues).Build();
        store.files.Put(kTarget, target);

        std::vector<int> sourceValues;
        sourceValues.reserve(static_cast<std::size_t>(c.sourceRecords));
        for (int i = 0; i < c.sourceRecords; ++i) sourceValues.push_back(100 + i);
        const Seconds offset(c.sourceStartInIntervals * c.interval.count() / 10);
        const Bytes source = DataFileBuilder(Strategy::Frequency)
                                 .Start(TimeFrom(start, offset))
                                 .Interval(c.interval)
                                 .Samples(sourceValues)
                                 .Build();
        const TransferResult result = store.Transfer(source);
        ASSERT_EQ(result.error, kNoError);

        Bytes expected = target;
        for (int i = 0; i < c.expectedMissing; ++i) Append(expected, Bytes{0xFF, 0x7F});
        const ByteView sourceRecords = ByteView(source).subspan(kDataFileHeaderSize);
        Append(expected, sourceRecords.last(static_cast<std::size_t>(c.expectedFromSource) * 2));
        EXPECT_EQ(store.files.Contents(kTarget), expected);
        EXPECT_EQ(result.comment.kind, c.expectedFromSource == 0 ? CommentKind::NoNewData
                                       : c.gap                   ? CommentKind::TransferredWithGap
                                                                 : CommentKind::Transferred);
        EXPECT_EQ(store.events.broadcasts.size(), c.expectedFromSource == 0 ? 0u : 2u);
    }
}

TEST(FileTransfer, GapTextNamesTheSourcesStartAndEnd) {
    Store store;
    store.files.Put(kTarget, DataFileBuilder(Strategy::Frequency).Samples({1}).Build());
    const Bytes source = DataFileBuilder(Strategy::Frequency).Start({2000, 1, 1, 2, 45, 0}).Samples({1, 2}).Build();
    const TransferResult result = store.Transfer(source);
    EXPECT_EQ(store.Comment(result), "from 02:45:00  1 Jan 2000 to 03:15:00  1 Jan 2000 with a Gap!");
    EXPECT_EQ(Records(store.files.Contents(kTarget)).size(), 2u * (1 + 10 + 2));
}

TEST(FileTransfer, CutsATornRecordOffTheTargetAndIgnoresOneInTheSource) {
    Store store;
    Bytes target = DataFileBuilder(Strategy::Frequency).Samples({1, 2}).Build();
    const Bytes whole = target;
    target.push_back(0x33);
    store.files.Put(kTarget, target);
    Bytes source = DataFileBuilder(Strategy::Frequency).Samples({1, 2, 3}).Build();
    source.push_back(0x44);
    ASSERT_EQ(store.Transfer(source).error, kNoError);
    Bytes expected = whole;
    Append(expected, Bytes{3, 0});
    EXPECT_EQ(store.files.Contents(kTarget), expected);
}

TEST(FileTransfer, AddsOnlyTheNewEventsRebasedAndKeepsEndRecords) {
    Store store;
    // The target starts an hour before the source, so times move by four intervals of 15 minutes. It holds two events
    // at 6, and closes its series there; the source holds five at its 2 and closes at its 5: three are new.
    const Bytes target = DataFileBuilder(Strategy::Event).Event(1).Event(6).Event(6).Event(6).End().Build();
    store.files.Put(kTarget, target);
    const Bytes source = DataFileBuilder(Strategy::Event)
                             .Start({2000, 1, 1, 1, 0, 0})
                             .Event(0)
                             .Event(2)
                             .Event(2 | kEventTimeFlag)
                             .Event(2)
                             .Event(2)
                             .Event(2)
                             .Event(5)
                             .End()
                             .Build();
    const TransferResult result = store.Transfer(source);
    ASSERT_EQ(result.error, kNoError);

    Bytes expected = target;
    for (const std::uint32_t time : {6u, 6u, 6u, 9u, kEndOfEvents}) Append(expected, ByteWriter().U32(time).View());
    EXPECT_EQ(store.files.Contents(kTarget), expected);
    EXPECT_EQ(store.events.broadcasts.size(), 2u);

    // Again: every event is there already, and an end record never follows another; the other programs are still
    // told, and the comment still names the times.
    const TransferResult again = store.Transfer(source);
    EXPECT_EQ(again.error, kNoError);
    EXPECT_EQ(store.files.Contents(kTarget), expected);
    EXPECT_EQ(again.comment.kind, CommentKind::Transferred);
    EXPECT_EQ(store.events.broadcasts.size(), 2u);
}

TEST(FileTransfer, ATargetThatEndsInItsClosingPairKeepsIt) {
    // The closing index (10) is the end of the target's series, not an event: the new events follow the pair.
    constexpr std::uint32_t kEnd = kEndOfEvents;
    const auto file = [](Strategy strategy, const std::vector<std::uint32_t>& times) {
        DataFileBuilder built(strategy);
        for (const auto time : times) built.Event(time);
        return built.Build();
    };
    struct Case {
        Strategy strategy;
        std::vector<std::uint32_t> target, source, expected;
    };
    const std::vector<Case> cases = {
        {Strategy::Event, {2, 5, 10, kEnd}, {2, 5, 12, 15, 20, kEnd}, {2, 5, 10, kEnd, 12, 15, 20, kEnd}},
        {Strategy::HiResEvent, {2, 5, 10, kEnd}, {2, 5, 10, kEnd, 12, kEnd}, {2, 5, 10, kEnd, 12, kEnd}},
        // A target already joined once in its last tick holds two events of it, one on each side of the first
        // closing: the same source again adds nothing.
        {Strategy::Event, {1, 3, 3, kEnd, 3, 3, kEnd}, {1, 3, 3, 3, kEnd}, {1, 3, 3, kEnd, 3, 3, kEnd}},
    };
    for (const auto& [strategy, target, source, expected] : cases) {
        SCOPED_TRACE(testing::PrintToString(source));
        Store store;
        store.files.Put(kTarget, file(strategy, target));
        ASSERT_EQ(store.Transfer(file(strategy, source)).error, kNoError);
        EXPECT_EQ(store.files.Contents(kTarget), file(strategy, expected));
    }
}

TEST(FileTransfer, AnEventSourceThatStartsBeforeItsTargetAddsItsLaterEvents) {
    Store store;
    store.files.Put(kTarget, DataFileBuilder(Strategy::HiResEvent).Start({2000, 1, 2}).Event(3).Build());
    // A day (96 intervals) earlier: its event at 99 is the target's at 3, which is there already.
    const Bytes source = DataFileBuilder(Strategy::HiResEvent).Event(90).Event(99).Event(100).Build();
    ASSERT_EQ(store.Transfer(source).error, kNoError);
    EXPECT_EQ(Records(store.files.Contents(kTarget)), (ByteWriter().U32(3).U32(4).Take()));
}

TEST(FileTransfer, AnEventSourceThatStartsAfterItsTargetsLastEventSkipsNoneOfItsOwn) {
    Store store;
    const Bytes target = DataFileBuilder(Strategy::Event).Event(1).Build();
    store.files.Put(kTarget, target);
    // Ten intervals after the target's start, so its events at 0 are the target's at 10, after its last at 1.
    const Bytes source = DataFileBuilder(Strategy::Event).Start({2000, 1, 1, 2, 30, 0}).Event(0).Event(0).Build();
    ASSERT_EQ(store.Transfer(source).error, kNoError);
    EXPECT_EQ(Records(store.files.Contents(kTarget)), (ByteWriter().U32(1).U32(10).U32(10).Take()));
}

TEST(FileTransfer, RefusesWhatTheStoresFileCouldNotHold) {
    struct Case {
        const char* what;
        DataFileBuilder target;
        DataFileBuilder source;
        int error = kTargetNotWritten;
    };
    // 70 years of one-second intervals are more than 2^31 of them; 35 years of them, as words, more than 2^31 bytes.
    const std::vector<Case> cases = {
        {"a gap past 2 GB", DataFileBuilder(Strategy::Count).Start({1990, 1, 1}).Interval(Tenths(10)).Samples({1}),
         DataFileBuilder(Strategy::Count).Start({2060, 1, 1}).Interval(Tenths(10)).Samples({2}), kGapTooLong},
        {"a gap of words past 2 GB", DataFileBuilder(Strategy::Count).Start({1990, 1, 1}).Interval(Tenths(10)),
         DataFileBuilder(Strategy::Count).Start({2025, 1, 2}).Interval(Tenths(10)).Samples({2}), kGapTooLong},
        {"an event time past 31 bits",
         DataFileBuilder(Strategy::Event).Start({1990, 1, 1}).Interval(Tenths(10)).Event(1),
         DataFileBuilder(Strategy::Event).Start({2060, 1, 1}).Interval(Tenths(10)).Event(1)},
        {"a start in month 32767", DataFileBuilder(Strategy::Count).Start(MakeDateTime(1990, 0x7FFF, 1)).Samples({1}),
         DataFileBuilder(Strategy::Count).Samples({2})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Store store;
        const Bytes target = c.target.Build();
        store.files.Put(kTarget, target);
        EXPECT_EQ(store.Transfer(c.source.Build()).error, c.error);
        EXPECT_EQ(store.files.Contents(kTarget), target);
        EXPECT_TRUE(store.events.broadcasts.empty());
    }
}

TEST(FileTransfer, RefusesATargetThatDoesNotMatchAndLeavesItUntouched) {
    struct Case {
        const char* what;
        DataFileBuilder target;
        int error;
    };
    const float range = kWordFullScale;
    const std::vector<Case> cases = {
        {"strategy", DataFileBuilder(Strategy::Count), kStrategiesDiffer},
        {"interval", DataFileBuilder(Strategy::Frequency).Interval(Tenths(600)), kRatesDiffer},
        {"range x1.0015", DataFileBuilder(Strategy::Frequency).Scale(range * 1.0015f), kNoError},
        {"range x1.003", DataFileBuilder(Strategy::Frequency).Scale(range * 1.003f), kRangesDiffer},
        {"range of the other sign", DataFileBuilder(Strategy::Frequency).Scale(-range), kRangesDiffer},
        {"offset", DataFileBuilder(Strategy::Frequency).Scale(range, 2), kOffsetsDiffer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Store store;
        const Bytes target = Case(c).target.Samples({1}).Build();
        store.files.Put(kTarget, target);
        const Bytes source = DataFileBuilder(Strategy::Frequency)
                                 .Scale(range, c.error == kOffsetsDiffer ? -2 : 0)
                                 .Samples({1, 2})
                                 .Build();
        const TransferResult result = store.Transfer(source);
        EXPECT_EQ(result.error, c.error);
        if (c.error != kNoError) {
            EXPECT_EQ(store.files.Contents(kTarget), target);
            EXPECT_EQ(store.events.statuses.back(), TransferStatus::Failed);
            EXPECT_TRUE(store.events.broadcasts.empty());
        }
    }
}

TEST(FileTransfer, RefusesBadSourcesBeforeAnyTargetIsMade) {
    struct Case {
        const char* what;
        std::string path;
        Bytes file;
        StoreFolders folders;
        int error;
    };
    const Bytes good = DataFileBuilder(Strategy::Frequency).Samples({1}).Build();
    const std::vector<Case> cases = {
        {"no folder", "Main Street(03).DAT", good, kFolders, kNoFolder},
        {"no bracket", "C:\\SRC\\Main Street.DAT", good, kFolders, kNoBracket},
        {"no channel", "C:\\SRC\\Main Street(x).DAT", good, kFolders, kNoChannel},
        {"shorter than a header", kSourcePath, Bytes(77), kFolders, kLengthRefused},
        {"vanished", kSourcePath, {}, kFolders, kLengthRefused},
        {"strategy 4", kSourcePath, DataFileBuilder(Strategy::Word).Build(), kFolders, kStrategyInvalid},
        {"interval 0", kSourcePath, DataFileBuilder(Strategy::Frequency).Interval(Tenths(0)).Build(), kFolders,
         kStrategyInvalid},
        {"start in month 32767", kSourcePath,
         DataFileBuilder(Strategy::Frequency).Start(MakeDateTime(2010, 0x7FFF, 255)).Samples({1}).Build(), kFolders,
         kStrategyInvalid},
        {"no data folder", kSourcePath, good, {"", kFolders.images}, kTargetNotWritten},
        {"no image folder", kSourcePath, good, {kFolders.data, ""}, kTargetNotWritten},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryFileSystem source;
        if (c.what != std::string_view("vanished")) source.Put(c.path, c.file);
        source.Put(kSourceImage, qarv::test::ImageBuilder().Build());
        Store store;
        LocalSource local(source, [] { return false; });
        const TransferResult result = TransferFile({c.path, 17}, local, store.files, c.folders, store.events);
        EXPECT_EQ(result.error, c.error);
        if (c.folders.images.empty()) continue;  // The data went in before the image failed.
        EXPECT_FALSE(store.files.Exists(kTarget));
    }
}

TEST(FileTransfer, AFailedWriteLeavesTheStoreAsItWasOrValidlyExtended) {
    const Bytes existing = DataFileBuilder(Strategy::Frequency).Samples({1, 2}).Build();
    const Bytes source = DataFileBuilder(Strategy::Frequency).Samples({1, 2, 3, 4}).Build();
    const Bytes image = qarv::test::ImageBuilder().Table(0, 0, 62).Set(0, 0, {0, 17}).Build();
    Bytes extended = existing;
    Append(extended, Bytes{3, 0, 4, 0});

    for (const bool newTarget : {false, true}) {
        std::map<std::string, Bytes> undisturbed;
        qarv::test::ForEachFailingWrite([&](MemoryFileSystem& files) {
            files.PutFolder(kFolders.data);
            files.PutFolder(kFolders.images);
            if (!newTarget) files.Put(kTarget, existing);
            MemoryFileSystem sourceFiles;
            sourceFiles.Put(kSourcePath, source);
            sourceFiles.Put(kSourceImage, image);
            LocalSource local(sourceFiles, [] { return false; });
            RecordedEvents events;
            TransferResult result = TransferFile({kSourcePath, 17}, local, files, kFolders, events);

            const Bytes target = files.Contents(kTarget);
            const Bytes before = newTarget ? Bytes{} : existing;
            const Bytes after = newTarget ? source : extended;
            EXPECT_TRUE(target == before || target == after);
            if (files.HasFailed()) {
                EXPECT_EQ(result.error, kTargetNotWritten);
                EXPECT_EQ(!events.broadcasts.empty(), target == after);
                result = TransferFile({kSourcePath, 17}, local, files, kFolders, events);
            }
            EXPECT_EQ(result.error, kNoError);
            EXPECT_EQ(files.Contents(kTarget), after);
            if (undisturbed.empty()) {
                undisturbed = files.Snapshot();
            } else {
                EXPECT_EQ(files.Snapshot(), undisturbed);
            }
        });
    }
}

// A program killed at any change of the disk leaves the store's file as it was or validly extended, never a torn record
// that shifts what follows nor a file without its whole header, and the next run completes it.
TEST(FileTransfer, KilledAtAnyChangeTheNextRunCompletesTheStore) {
    const Bytes existing = DataFileBuilder(Strategy::Frequency).Samples({1, 2}).Build();
    // Three new records, so that a write cut in half tears one.
    const Bytes source = DataFileBuilder(Strategy::Frequency).Samples({1, 2, 3, 4, 5}).Build();
    const Bytes image = qarv::test::ImageBuilder().Table(0, 0, 62).Set(0, 0, {0, 17}).Build();
    MemoryFileSystem sourceFiles;
    sourceFiles.Put(kSourcePath, source);
    sourceFiles.Put(kSourceImage, image);
    LocalSource local(sourceFiles, [] { return false; });

    for (const bool newTarget : {false, true}) {
        SCOPED_TRACE(newTarget ? "a new file" : "an append");
        int n = 0;
        for (;; ++n) {
            SCOPED_TRACE(fmt::format("killed at change {}", n));
            MemoryFileSystem files;
            files.PutFolder(kFolders.data);
            files.PutFolder(kFolders.images);
            if (!newTarget) files.Put(kTarget, existing);
            RecordedEvents events;
            files.KillAt(n);
            std::ignore = TransferFile({kSourcePath, 17}, local, files, kFolders, events);
            if (!files.IsKilled()) break;

            const Bytes target = files.Contents(kTarget);
            if (newTarget && !files.Exists(kTarget)) {
                EXPECT_TRUE(target.empty());
            } else {
                ASSERT_GE(target.size(), existing.size());
                EXPECT_TRUE(std::equal(target.begin(), target.end(), source.begin()));
            }
            for (const FileInfo& found : files.List(kFolders.data, "*.dat")) EXPECT_EQ(found.name, "0017_03.dat");

            files.Revive();
            EXPECT_EQ(TransferFile({kSourcePath, 17}, local, files, kFolders, events).error, kNoError);
            EXPECT_EQ(files.Contents(kTarget), source);
            if (HasFailure()) return;
        }
        EXPECT_GT(n, 1);
    }
}

// The server's services over a disk in memory, with the replies to one path replaced.
class ScriptedServer final : public Requests {
public:
    ScriptedServer(const std::string& path, std::string reply) : path_(path), reply_(std::move(reply)) {}

    bool IsStopping() const override { return false; }
    std::optional<Packet> Ask(Bytes request) override {
        const bool aboutPath = AsText(request).find(path_) != std::string_view::npos;
        return Packet{.data = aboutPath ? ToBytes(reply_) : *services_.Answer(request)};
    }

    MemoryFileSystem files;

private:
    test::FixedDrives drives_;
    ServerServices services_{files, drives_, ""};
    std::string path_;
    std::string reply_;
};

TEST(FileTransfer, OverTheCableALengthOfUnderFourBytesIsAProtocolFault) {
    struct Case {
        const char* what;
        std::string path;
        int error;
    };
    const std::vector<Case> cases = {{"of the data file", kSourcePath, kLengthRefused},
                                     {"of the image", kSourceImage, kImageLengthRefused}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedServer server(c.path, std::string("200 N\0\0", 7));
        server.files.Put(kSourcePath, DataFileBuilder(Strategy::Count).Samples({1}).Build());
        server.files.Put(kSourceImage, qarv::test::ImageBuilder().Build());
        Store store;
        RemoteSource remote(server);
        EXPECT_EQ(TransferFile({kSourcePath, 17}, remote, store.files, kFolders, store.events).error, c.error);
    }
}

TEST(FileTransfer, OverTheCableACutLinkFailsAndARepeatGivesTheSameStore) {
    const Bytes existing = DataFileBuilder(Strategy::Event).Event(1).Event(2).Build();
    Bytes longSource = DataFileBuilder(Strategy::Event).Event(1).Event(2).Build();
    for (std::uint32_t t = 3; t < 700; ++t) Append(longSource, ByteWriter().U32(t).View());
    const Bytes image = qarv::test::ImageBuilder().Table(0, 0, 62).Table(1, 1, 2000).Build();

    std::optional<std::map<std::string, Bytes>> undisturbed;
    const auto transfer = [&](std::optional<int> cutAt, MemoryFileSystem& store) {
        test::Cable cable;
        cable.serverFiles.Put(kSourcePath, longSource);
        cable.serverFiles.Put(kSourceImage, image);
        if (cutAt) cable.server.Spoil(*cutAt, {sim::Fault::Drop}, true);
        RemoteSource remote(cable.requests);
        RecordedEvents events;
        return TransferFile({kSourcePath, 17}, remote, store, kFolders, events);
    };
    for (int cutAt = 1;; ++cutAt) {
        SCOPED_TRACE(cutAt);
        Store store;
        store.files.Put(kTarget, existing);
        const TransferResult result = transfer(cutAt, store.files);
        const Bytes target = store.files.Contents(kTarget);
        EXPECT_TRUE(target == existing || target.size() == longSource.size());
        if (result.error == kNoError) {
            // Only the QUIT was lost, which is no failure; this was the last frame.
            ASSERT_TRUE(undisturbed);
            EXPECT_EQ(store.files.Snapshot(), *undisturbed);
            break;
        }
        EXPECT_TRUE(result.error == kNoStartReply || result.error == kNoLengthReply || result.error == kSamplesUnread ||
                    result.error == kEventTailBroken || result.error == kEventsUnread ||
                    result.error == kNoImageLengthReply || result.error == kImageUnread)
            << result.error;
        EXPECT_EQ(transfer(std::nullopt, store.files).error, kNoError);
        if (!undisturbed) {
            Store fresh;
            fresh.files.Put(kTarget, existing);
            ASSERT_EQ(transfer(std::nullopt, fresh.files).error, kNoError);
            undisturbed = fresh.files.Snapshot();
        }
        EXPECT_EQ(store.files.Snapshot(), *undisturbed);
    }
}

}  // namespace
}  // namespace qarv::transfer
