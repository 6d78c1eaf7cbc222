#include "comms/handheld/merge.h"

#include <gtest/gtest.h>

#include <set>

#include "comms/handheld/received_files.h"
#include "tests/builders/data_file_builder.h"
#include "tests/fakes/memory_file_system.h"
#include "tests/fakes/resource_texts.h"

namespace qarv::comms {
namespace {

using test::DataFileBuilder;
using test::MemoryFileSystem;

constexpr char kReceived[] = "D:\\data\\DATA0101.dat";
constexpr char kExisting[] = "D:\\data\\Main(01).dat";

DataFileBuilder Minutes(const DateTime& start) {
    return DataFileBuilder(Strategy::Analogue).Site("Main").Start(start).Interval(1min).Scale(100);
}

struct Answers final : MergeQuestions {
    OverlapChoice choice = OverlapChoice::None;
    std::vector<std::string> boxes;
    int asked = 0;
    int gapNotices = 0;

    // The box as the user reads it, from the program's string table.
    void ShowError(MergeFailure failure) override {
        static const auto texts = test::ReadResourceTexts("comms/res/handheld.rc");
        const int text = static_cast<int>(failure);
        boxes.push_back(texts.at(text) + " / " + texts.at(text + 1));
    }
    OverlapChoice AskOverlap(const std::string&, const std::string&) override {
        ++asked;
        return choice;
    }
    void ShowGapMerged() override { ++gapNotices; }
    void ShowGapTooLong() override { ++tooLong; }
    int tooLong = 0;
};

TEST(Merge, FillsTheGapBetweenTheFiles) {
    // The old file ends at 10:02; the new one starts ten minutes later.
    MemoryFileSystem files;
    Answers answers;
    OverlapAnswer forAll;
    files.Put(kExisting, Minutes({2020, 6, 1, 10, 0, 0}).Samples({1, 2}).Build());
    files.Put(kReceived, Minutes({2020, 6, 1, 10, 12, 0}).Samples({3, 4}).Build());
    ASSERT_TRUE(MergeDataFiles(files, answers, forAll, kReceived, kExisting));
    EXPECT_EQ(files.Contents(kExisting),
              Minutes({2020, 6, 1, 10, 0, 0}).Samples({1, 2}).Missing(10).Samples({3, 4}).Build());
    EXPECT_FALSE(files.Exists(kReceived));
    EXPECT_EQ(answers.gapNotices, 1);
    EXPECT_EQ(answers.asked, 0);

    // The other way round: the joined series has the new file's header.
    files.Put(kExisting, Minutes({2020, 6, 1, 10, 12, 0}).Site("Old").Samples({3}).Build());
    files.Put(kReceived, Minutes({2020, 6, 1, 10, 0, 0}).Samples({1}).Build());
    ASSERT_TRUE(MergeDataFiles(files, answers, forAll, kReceived, kExisting));
    EXPECT_EQ(files.Contents(kExisting), Minutes({2020, 6, 1, 10, 0, 0}).Samples({1}).Missing(11).Samples({3}).Build());
}

// Tenth-second words 3000 days apart and more: more bytes than the data file library counts in 32 signed bits.
TEST(Merge, RefusesAGapThatWouldMakeTheFileTooLargeToRead) {
    const auto tenths = [](const DateTime& start) {
        return DataFileBuilder(Strategy::Count).Start(start).Interval(Tenths{1}).Samples({1, 2});
    };
    for (const bool newFirst : {false, true}) {
        MemoryFileSystem files;
        Answers answers;
        OverlapAnswer forAll;
        const Bytes existing = tenths(newFirst ? DateTime{2028, 3, 19} : DateTime{2020, 1, 1}).Build();
        const Bytes received = tenths(newFirst ? DateTime{2020, 1, 1} : DateTime{2028, 3, 19}).Build();
        files.Put(kExisting, existing);
        files.Put(kReceived, received);
        EXPECT_FALSE(MergeDataFiles(files, answers, forAll, kReceived, kExisting));
        EXPECT_EQ(std::tuple(files.Contents(kExisting), files.Contents(kReceived)), std::tuple(existing, received));
        EXPECT_EQ(std::tuple(answers.tooLong, answers.gapNotices), std::tuple(1, 0));
    }
}

TEST(Merge, LetsTheChosenFileWinWhereBothHaveData) {
    const struct {
        OverlapChoice choice;
        std::vector<int> joined;
    } cases[] = {
        {OverlapChoice::NewFile, {1, 7, 8, 4}},
        {OverlapChoice::NewForAll, {1, 7, 8, 4}},
        {OverlapChoice::OldFile, {1, 2, 3, 4}},
        {OverlapChoice::None, {1, 2, 3, 4}},
    };
    for (const auto& [choice, joined] : cases) {
        MemoryFileSystem files;
        Answers answers;
        answers.choice = choice;
        OverlapAnswer forAll;
        files.Put(kExisting, Minutes({2020, 6, 1, 10, 0, 0}).Samples({1, 2, 3, 4}).Build());
        files.Put(kReceived, Minutes({2020, 6, 1, 10, 1, 0}).Samples({7, 8}).Build());
        ASSERT_TRUE(MergeDataFiles(files, answers, forAll, kReceived, kExisting));
        EXPECT_EQ(files.Contents(kExisting), Minutes({2020, 6, 1, 10, 0, 0}).Samples(joined).Build());
        EXPECT_EQ(answers.gapNotices, 0);
        EXPECT_EQ(forAll.newWins.has_value(), choice == OverlapChoice::NewForAll);
    }
    // A new file that starts first and wins takes the old file's later records after its own.
    MemoryFileSystem files;
    Answers answers;
    OverlapAnswer forAll{.newWins = true};
    files.Put(kExisting, Minutes({2020, 6, 1, 10, 1, 0}).Samples({2, 3, 4}).Build());
    files.Put(kReceived, Minutes({2020, 6, 1, 10, 0, 0}).Samples({7, 8}).Build());
    ASSERT_TRUE(MergeDataFiles(files, answers, forAll, kReceived, kExisting));
    EXPECT_EQ(answers.asked, 0);
    EXPECT_EQ(files.Contents(kExisting), Minutes({2020, 6, 1, 10, 0, 0}).Samples({7, 8, 3, 4}).Build());
}

// Two files of one-minute samples whose starts lie half a minute apart. Each sample is taken at its file's start
// plus its index in minutes; the joined file keeps the loser's samples from before the winner's start and from the
// winner's end on, and a gap holds one missing record for each whole minute between the two.
TEST(Merge, PlacesTheFilesByTimeWhereTheyMeetOffTheGrid) {
    const DateTime ten{2020, 6, 1, 10, 0, 0};
    const struct {
        const char* what;
        DateTime receivedStart;
        std::vector<int> received;
        OverlapChoice choice;
        DateTime joinedStart;
        std::vector<int> joined;  // 255 is a missing record.
    } cases[] = {
        // Old 1 2 3 4 at 10:00 to 10:03 (it ends 10:04); new 7 8 9 at 10:02:30 to 10:04:30 (it ends 10:05:30).
        // Old 3 of 10:02 lies before the new start.
        {"new wins from between two old samples",
         {2020, 6, 1, 10, 2, 30},
         {7, 8, 9},
         OverlapChoice::NewFile,
         ten,
         {1, 2, 3, 7, 8, 9}},
        // New 9 of 10:04:30 lies after the old end.
        {"old wins over a new file that starts between two of its samples",
         {2020, 6, 1, 10, 2, 30},
         {7, 8, 9},
         OverlapChoice::OldFile,
         ten,
         {1, 2, 3, 4, 9}},
        // New 5 to 11 at 09:58:30 to 10:04:30: 5 and 6 lie before the old start, 11 after the old end.
        {"old wins over a new file that starts first, off its grid",
         {2020, 6, 1, 9, 58, 30},
         {5, 6, 7, 8, 9, 10, 11},
         OverlapChoice::OldFile,
         {2020, 6, 1, 9, 58, 30},
         {5, 6, 1, 2, 3, 4, 11}},
        {"new wins from before the old start, off its grid",
         {2020, 6, 1, 9, 58, 30},
         {5, 6, 7, 8, 9, 10, 11},
         OverlapChoice::NewFile,
         {2020, 6, 1, 9, 58, 30},
         {5, 6, 7, 8, 9, 10, 11}},
        // From the old end at 10:04 to 10:06:30, two whole minutes.
        {"a gap after the old file, off its grid",
         {2020, 6, 1, 10, 6, 30},
         {7, 8},
         OverlapChoice::None,
         ten,
         {1, 2, 3, 4, 255, 255, 7, 8}},
        // From the new end at 09:56:30 to 10:00, three whole minutes.
        {"a gap before the old file, off its grid",
         {2020, 6, 1, 9, 54, 30},
         {7, 8},
         OverlapChoice::None,
         {2020, 6, 1, 9, 54, 30},
         {7, 8, 255, 255, 255, 1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        MemoryFileSystem files;
        Answers answers;
        answers.choice = c.choice;
        OverlapAnswer forAll;
        files.Put(kExisting, Minutes(ten).Samples({1, 2, 3, 4}).Build());
        files.Put(kReceived, Minutes(c.receivedStart).Samples(c.received).Build());
        ASSERT_TRUE(MergeDataFiles(files, answers, forAll, kReceived, kExisting)) << c.what;
        EXPECT_EQ(files.Contents(kExisting), Minutes(c.joinedStart).Samples(c.joined).Build()) << c.what;
    }
}

TEST(Merge, RefusesUnlikeSeriesAndLeavesBothFiles) {
    const auto old = Minutes({2020, 6, 1, 10, 0, 0}).Samples({1});
    const struct {
        Bytes received;
        std::string box;
    } cases[] = {
        {Minutes({2020, 6, 1, 11, 0, 0}).Scale(100.3F).Build(),
         "File Ranges Do Not Match / The File Ranges Do Not Match!"},
        {Minutes({2020, 6, 1, 11, 0, 0}).Scale(100, 1).Build(),
         "File Ranges Do Not Match / The File Ranges Do Not Match!"},
        {Minutes({2020, 6, 1, 11, 0, 0}).Interval(2min).Build(),
         "File Strategies Do Not Match / The File Strategies Do Not Match!"},
        {DataFileBuilder(Strategy::Count).Interval(1min).Scale(100).Build(),
         "File Strategies Do Not Match / The File Strategies Do Not Match!"},
    };
    for (const auto& [received, box] : cases) {
        MemoryFileSystem files;
        Answers answers;
        OverlapAnswer forAll;
        files.Put(kExisting, old.Build());
        files.Put(kReceived, received);
        EXPECT_FALSE(MergeDataFiles(files, answers, forAll, kReceived, kExisting));
        EXPECT_EQ(answers.boxes, std::vector<std::string>{box});
        EXPECT_EQ(files.Contents(kExisting), old.Build());
        EXPECT_EQ(files.Contents(kReceived), received);
    }
    // Series of events are not joined, so an old one that ends in its closing pair keeps it as it is.
    {
        MemoryFileSystem files;
        Answers answers;
        OverlapAnswer forAll;
        const auto events = DataFileBuilder(Strategy::Event).Interval(1min).Scale(100).Event(2).Event(5);
        const Bytes existing = DataFileBuilder(events).Event(10).End().Build();
        const Bytes later = DataFileBuilder(events).Event(12).Event(20).End().Build();
        files.Put(kExisting, existing);
        files.Put(kReceived, later);
        EXPECT_FALSE(MergeDataFiles(files, answers, forAll, kReceived, kExisting));
        EXPECT_EQ(answers.boxes,
                  std::vector<std::string>{"File Strategies Do Not Match / The File Strategies Do Not Match!"});
        EXPECT_EQ(files.Contents(kExisting), existing);
    }
    // Within 0.2 % the ranges agree.
    MemoryFileSystem files;
    Answers answers;
    OverlapAnswer forAll;
    files.Put(kExisting, old.Build());
    files.Put(kReceived, Minutes({2020, 6, 1, 10, 1, 0}).Scale(100.15F).Samples({2}).Build());
    EXPECT_TRUE(MergeDataFiles(files, answers, forAll, kReceived, kExisting));
}

TEST(Merge, KeepsBothFilesWhenAWriteFails) {
    const Bytes old = Minutes({2020, 6, 1, 10, 0, 0}).Samples({1, 2}).Build();
    const Bytes received = Minutes({2020, 6, 1, 10, 12, 0}).Samples({3, 4}).Build();
    std::set<std::string> boxes;
    test::ForEachFailingWrite([&](MemoryFileSystem& files) {
        Answers answers;
        OverlapAnswer forAll;
        files.Put(kExisting, old);
        files.Put(kReceived, received);
        if (!MergeDataFiles(files, answers, forAll, kReceived, kExisting)) {
            EXPECT_EQ(files.Contents(kExisting), old);
            EXPECT_EQ(files.Contents(kReceived), received);
            EXPECT_EQ(files.Paths().size(), 2U);
            EXPECT_EQ(answers.boxes.size(), 1U);
            boxes.insert(answers.boxes.begin(), answers.boxes.end());
        }
    });
    EXPECT_EQ(boxes,
              (std::set<std::string>{"Failed to create temporary file / Disk Error - Failed to create temporary file.",
                                     "Failed to write to data file / Disk Error - Failed to write to data file."}));
}

// The received file's records, past its header, cannot be read as its size says: its reads fail, or end early.
class UnreadableRecords final : public FileSystem {
public:
    UnreadableRecords(MemoryFileSystem& inner, bool fail) : inner_(inner), fail_(fail) {}

    std::unique_ptr<File> Open(const std::string& path, OpenMode mode, Sharing sharing) override {
        std::unique_ptr<File> file = inner_.Open(path, mode, sharing);
        if (!file || path != kReceived) return file;
        return std::make_unique<Cut>(std::move(file), fail_);
    }
    std::optional<FileInfo> Find(const std::string& path) override { return inner_.Find(path); }
    std::vector<FileInfo> List(const std::string& folder, const std::string& pattern) override {
        return inner_.List(folder, pattern);
    }
    bool Rename(const std::string& from, const std::string& to) override { return inner_.Rename(from, to); }
    bool Replace(const std::string& from, const std::string& to) override { return inner_.Replace(from, to); }
    bool Remove(const std::string& path) override { return inner_.Remove(path); }
    bool EnsureFolder(const std::string& path) override { return inner_.EnsureFolder(path); }
    std::uint32_t LastError() const override { return inner_.LastError(); }

private:
    class Cut final : public File {
    public:
        Cut(std::unique_ptr<File> file, bool fail) : file_(std::move(file)), fail_(fail) {}
        std::optional<std::uint64_t> Size() override { return file_->Size(); }
        std::optional<std::size_t> ReadAt(std::uint64_t offset, ByteSpan buffer) override {
            if (offset < kDataFileHeaderSize) return file_->ReadAt(offset, buffer);
            if (fail_) return std::nullopt;
            return file_->ReadAt(offset, buffer.first(buffer.size() - 1));
        }
        bool WriteAt(std::uint64_t offset, ByteView bytes) override { return file_->WriteAt(offset, bytes); }
        bool Truncate(std::uint64_t size) override { return file_->Truncate(size); }
        bool Flush() override { return file_->Flush(); }

    private:
        std::unique_ptr<File> file_;
        bool fail_;
    };

    MemoryFileSystem& inner_;
    bool fail_;
};

TEST(Merge, ARecordReadThatFailsOrFallsShortSaysWhichAndKeepsBothFiles) {
    const Bytes old = Minutes({2020, 6, 1, 10, 0, 0}).Samples({1, 2}).Build();
    const Bytes received = Minutes({2020, 6, 1, 10, 12, 0}).Samples({3, 4}).Build();
    const std::pair<bool, std::string> cases[] = {
        {true, "Failed to read from data file / Disk Error - Failed to read from data file."},
        {false, "Data read incomplete / Disk Error - Data read incomplete."},
    };
    for (const auto& [fail, box] : cases) {
        MemoryFileSystem memory;
        memory.Put(kExisting, old);
        memory.Put(kReceived, received);
        UnreadableRecords files(memory, fail);
        Answers answers;
        OverlapAnswer forAll;
        EXPECT_FALSE(MergeDataFiles(files, answers, forAll, kReceived, kExisting));
        EXPECT_EQ(answers.boxes, std::vector<std::string>{box});
        EXPECT_EQ(memory.Contents(kExisting), old);
        EXPECT_EQ(memory.Contents(kReceived), received);
        EXPECT_EQ(memory.Paths().size(), 2U);
    }
}

TEST(ReceivedFiles, WriteEachMarkedEntryAndLeaveTheOthers) {
    MemoryFileSystem files;
    Answers answers;
    ReceivedFiles list;
    const Bytes data = Minutes({2020, 6, 1, 10, 0, 0}).Measurand("LEVEL").Samples({1, 2}).Build();
    files.Put("E:\\in\\DATA0101.dat", data);
    files.Put("E:\\in\\DATA0102.dat", data);
    files.Put("E:\\in\\DATA0103.dat", data);
    files.PutFolder("D:\\data");
    EXPECT_FALSE(list.AddPsionFileEntry("", "E:\\in", "Main", "", ""));
    for (const char* name : {"DATA0101", "DATA0102", "DATA0103"}) {
        ASSERT_TRUE(list.AddPsionFileEntry(name, "E:\\in", "Main", "NOTE", "LEVEL"));
    }
    EXPECT_TRUE(list.AnyPsionFileUnwritten());

    // A new name and site; the received name with a new channel name; the third stays in the list.
    auto first = *list.GetPsionFileEntry(0);
    first.newName = "North(01)";
    first.newSite = "North";
    first.notes = "";
    ASSERT_TRUE(list.SetPsionFileEntry(0, first));
    EXPECT_EQ(list.GetPsionFileEntry(0)->notes, "NOTE");
    auto second = *list.GetPsionFileEntry(1);
    second.folder = "D:\\data";
    files.Put("D:\\data\\DATA0102.dat", data);
    second.newChannel = "FLOW";
    ASSERT_TRUE(list.SetPsionFileEntry(1, second));
    ASSERT_TRUE(list.MarkPsionFileEntries(0));
    ASSERT_TRUE(list.MarkPsionFileEntries(1));
    EXPECT_TRUE(WriteMarkedPsionFiles(list, files, answers, "D:\\data").empty());

    EXPECT_EQ(files.Contents("D:\\data\\North(01).dat"),
              Minutes({2020, 6, 1, 10, 0, 0}).Site("North").Measurand("LEVEL").Samples({1, 2}).Build());
    EXPECT_FALSE(files.Exists("E:\\in\\DATA0101.dat"));
    EXPECT_EQ(files.Contents("D:\\data\\DATA0102.dat"),
              Minutes({2020, 6, 1, 10, 0, 0}).Measurand("FLOW").Samples({1, 2}).Build());
    EXPECT_EQ(list.Count(), 1U);
    EXPECT_EQ(list.GetPsionFileEntry(0)->receivedName, "DATA0103");
    EXPECT_EQ(FileBaseName("C:\\data\\DATA0101.dat"), "DATA0101");

    // A received file that is gone cannot be written, and says so.
    files.Remove("E:\\in\\DATA0103.dat");
    ASSERT_TRUE(list.MarkPsionFileEntries(std::nullopt));
    EXPECT_EQ(WriteMarkedPsionFiles(list, files, answers, "D:\\data").size(), 1U);
    EXPECT_FALSE(list.AnyPsionFileUnwritten());
}

}  // namespace
}  // namespace qarv::comms
