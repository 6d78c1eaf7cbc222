#include "comms/files/site_details.h"

#include <gtest/gtest.h>

#include <deque>

#include "tests/builders/data_file_builder.h"
#include "tests/builders/image_builder.h"
#include "tests/fakes/memory_file_system.h"

namespace qarv::comms {
namespace {

using test::MemoryFileSystem;

TEST(SiteDetails, TakeTheSiteNameFromTheNotepad) {
    const struct {
        std::string record;
        std::string site;
        std::string upperCased;
    } cases[] = {
        {"Site Name\\Reservoir", "Reservoir", "SITE NAME\\Reservoir"},
        {"SITE:\\North", "SITENorth", "SITE:\\North"},
        // A later SITE NAME wins over a SITE; a blank one does not.
        {"site\\A\\x\\y\\SITE NAME\\B  ", "B", "SITE\\A\\X\\y\\SITE NAME\\B  "},
        {"SITE NAME\\  \\site\\C", "SITE NAME", "SITE NAME\\  \\SITE\\C"},
        {"SITE NAME\\../x", "../x", "SITE NAME\\../x"},
        {"OTHER\\x", "", "OTHER\\x"},
        {"SITE NAME\\" + std::string(40, 'n'), std::string(29, 'n'), "SITE NAME\\" + std::string(40, 'n')},
    };
    for (const auto& [record, site, upperCased] : cases) {
        Bytes notepad = test::NotepadOf({"ID", record, "x"});
        EXPECT_EQ(SiteNameFromNotepad(notepad), site) << record;
        EXPECT_EQ(notepad, test::NotepadOf({"ID", upperCased, "x"})) << record;
    }
    Bytes empty;
    EXPECT_EQ(SiteNameFromNotepad(empty), "");
    EXPECT_EQ(PacketSiteName(42), "0042");
    EXPECT_TRUE(IsBlank("  "));
    EXPECT_FALSE(IsBlank(" a"));
}

class ScriptedQuestions final : public SiteQuestions {
public:
    std::deque<FileChoice> saves;
    std::deque<CreateChoice> creates;
    std::vector<std::string> asked;
    std::vector<std::string> notDeleted;

    FileChoice AskSave(const std::string& path) override {
        asked.push_back("save " + path);
        return Next(saves, FileChoice::None);
    }
    CreateChoice AskCreate(const std::string& path) override {
        asked.push_back("create " + path);
        return Next(creates, CreateChoice::None);
    }
    void ReportCannotDelete(const std::string& path) override { notDeleted.push_back(path); }

private:
    template <typename T>
    static T Next(std::deque<T>& answers, T otherwise) {
        if (answers.empty()) return otherwise;
        const T answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

struct Site {
    MemoryFileSystem files;
    ChannelFileList list;
    ScriptedQuestions questions;

    explicit Site(int existing) {
        FillChannelFileList(list, {1, 2, 3}, "S", "D:\\data");
        for (int channel = 1; channel <= existing; ++channel) files.Put(list[channel - 1].Path(), "old");
        files.PutFolder("D:\\data");
    }
    FilesChecked Check() { return CheckChannelFiles(files, list, questions); }
};

TEST(SiteDetails, AskAboutEachFileUntilAnAnswerLasts) {
    Site appendAll(3);
    appendAll.questions.saves = {FileChoice::AppendAll};
    EXPECT_EQ(appendAll.Check(), FilesChecked::Ready);
    EXPECT_EQ(appendAll.questions.asked, std::vector<std::string>{"save D:\\data\\S(01).dat"});

    // Overwrite deletes at once; a dialog closed without an answer is asked again.
    Site overwrite(2);
    overwrite.questions.saves = {FileChoice::None, FileChoice::Overwrite, FileChoice::Append};
    EXPECT_EQ(overwrite.Check(), FilesChecked::Ready);
    EXPECT_FALSE(overwrite.files.Exists("D:\\data\\S(01).dat"));
    EXPECT_TRUE(overwrite.files.Exists("D:\\data\\S(02).dat"));
    EXPECT_EQ(overwrite.questions.asked.size(), 5U);  // Twice, once, and twice for the new file's "Create".

    Site overwriteAll(3);
    overwriteAll.questions.saves = {FileChoice::OverwriteAll};
    EXPECT_EQ(overwriteAll.Check(), FilesChecked::Ready);
    EXPECT_EQ(overwriteAll.files.Paths().size(), 0U);

    Site advanced(0);
    advanced.questions.creates = {CreateChoice::Create, CreateChoice::Advanced};
    EXPECT_EQ(advanced.Check(), FilesChecked::Advanced);

    Site cancelled(1);
    cancelled.questions.saves = {FileChoice::Cancel};
    EXPECT_EQ(cancelled.Check(), FilesChecked::Cancelled);
    EXPECT_TRUE(cancelled.files.Exists("D:\\data\\S(01).dat"));
}

TEST(SiteDetails, TreatAHeldFileAsExistingAndCancelWhenItCannotBeDeleted) {
    Site held(1);
    const auto viewer = held.files.Open("D:\\data\\S(01).dat", OpenMode::Read, Sharing::Read);
    held.questions.saves = {FileChoice::Overwrite};
    EXPECT_EQ(held.Check(), FilesChecked::Cancelled);
    EXPECT_EQ(held.questions.asked.front(), "save D:\\data\\S(01).dat");
    EXPECT_EQ(held.questions.notDeleted, std::vector<std::string>{"D:\\data\\S(01).dat"});
}

TEST(SiteDetails, FindTheLoggersChannels) {
    const Bytes memory = {0x01, 9, 0x00, 9, 0x03, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0x81};
    const VskChannelFlags found = ChannelsFromFlags(memory);
    EXPECT_EQ(found.channels, (std::vector<int>{1, 3, 8}));
    EXPECT_EQ(found.flags[2], 0x03);
    EXPECT_TRUE(ChannelsFromFlags({}).channels.empty());

    const Bytes accepted = {0};
    EXPECT_EQ(PacketChannel(accepted, Bytes{5, 0, 0, 2}), 5);
    EXPECT_EQ(PacketChannel(accepted, Bytes{5, 0, 0, 0}), std::nullopt);
    EXPECT_EQ(PacketChannel(accepted, Bytes{5, 0, 0, 17}), std::nullopt);
    EXPECT_EQ(PacketChannel(Bytes{1}, Bytes{5, 0, 0, 2}), std::nullopt);
    EXPECT_EQ(PacketChannel(accepted, Bytes{5, 0}), std::nullopt);
}

TEST(SiteDetails, NameFilesFromAChosenFile) {
    EXPECT_EQ(FileBaseFromTitle("Main Street(03).dat"), "Main Street");
    EXPECT_EQ(FileBaseFromTitle("a.b.dat"), "a.b");
    EXPECT_EQ(FileBaseFromTitle("*.dat"), std::nullopt);
    EXPECT_EQ(FileBaseFromTitle("plain"), std::nullopt);
    EXPECT_EQ(FileBaseFromTitle(""), std::nullopt);

    ChannelFileList list;
    EXPECT_EQ(ExampleFileName("x", list), std::nullopt);
    FillChannelFileList(list, {2}, "x", "D:\\");
    EXPECT_EQ(ExampleFileName("a/b", list), "ab(02).dat");
}

TEST(SiteDetails, ListKnownSitesOnce) {
    MemoryFileSystem files;
    files.Put("C:\\Q\\data\\a.dat", test::DataFileBuilder(Strategy::Analogue).Site("North").Build());
    files.Put("C:\\Q\\data\\b.dat", test::DataFileBuilder(Strategy::Analogue).Site("South").Build());
    files.Put("E:\\d\\c.dat", test::DataFileBuilder(Strategy::Analogue).Site("North").Build());
    files.Put("E:\\d\\d.dat", test::DataFileBuilder(Strategy::Analogue).Site("").Build());
    files.Put("E:\\d\\e.dat", "short");
    files.Put("E:\\d\\f.dat", test::DataFileBuilder(Strategy::Analogue).Site("East").Build());
    EXPECT_EQ(KnownSiteNames(files, {"C:\\Q\\data", "E:\\d", "c:\\q\\DATA"}),
              (std::vector<std::string>{"North", "South", "East"}));
}

}  // namespace
}  // namespace qarv::comms
