// How the names that a handheld lists become the entries of the Workabout page, of a read and of a delete.
#include <gtest/gtest.h>

#include "local/tests/local_fixture.h"

namespace qarv::local::test {
namespace {

std::vector<std::string> Texts(const EntryList& entries) {
    std::vector<std::string> texts;
    for (const auto& entry : entries) {
        texts.push_back(entry->isZkjSite ? entry->zkjKey + " " + entry->statusText
                                         : Sprintf("%04d %s", entry->loggerId, entry->statusText));
    }
    return texts;
}

TEST(Interrogation, GroupsLoggersAndSitesOverDrives) {
    InterrogationList list;
    for (const auto& [drive, name] : std::vector<std::pair<std::string, std::string>>{{"C:\\", "0123_01.DAT"},
                                                                                      {"C:\\", "0123_02.DAT"},
                                                                                      {"C:\\", "0123.LGR"},
                                                                                      {"C:\\", "ABCDEF01.ZKJ"},
                                                                                      {"C:\\", "abcdef02.zkj"},
                                                                                      {"A:\\", "ABCDEF01.ZKJ"},
                                                                                      {"A:\\", "0123_03.DAT"},
                                                                                      {"C:\\", "AB1.ZKJ"}}) {
        list.Add(ClassifyListedName(drive, name));
    }
    EXPECT_EQ(Texts(list.Entries()),
              (std::vector<std::string>{"0123 LGR, DAT", "C:ABCDEFxx.ZKJ 01, 02", "A:ABCDEFxx.ZKJ 01", "C:AB1.ZKJ "}));
}

TEST(Interrogation, SkipsNamesThatNameNoLoggerOrCouldLeadElsewhere) {
    for (const char* name : {"SITE.DAT", "0123.DAT", "..\\0123_01.DAT", "C:0123_01.DAT", "a/0001_01.DAT", ""}) {
        EXPECT_EQ(ClassifyListedName("C:\\", name).kind, ListedFile::Kind::Skip) << name;
    }
    const auto file = ClassifyListedName("C:\\", "0000_01.dat");
    EXPECT_EQ(file.kind, ListedFile::Kind::Logger);
    EXPECT_EQ(file.loggerId, 0);
    EXPECT_TRUE(file.isDat);
}

TEST(Interrogation, LoggerZeroIsNotTakenForASite) {
    InterrogationList list;
    list.AddZkjFile("C:ABCDEF01.ZKJ");
    list.AddLoggerFile(0, false, true);
    ASSERT_EQ(list.Entries().size(), 2u);
    EXPECT_FALSE(list.Entries()[1]->isZkjSite);
    EXPECT_EQ(list.Entries()[1]->statusText, "DAT");

    FileList read({}, true, FileList::NameMatch::Exact, kDataFolder);
    read.AddZkjFile("C:ABCDEF01.ZKJ");
    read.AddLoggerFile(0, false, true, "C:\\BRINDMOR\\DAT\\", "0000_01.DAT");
    ASSERT_EQ(read.Entries().size(), 2u);
    EXPECT_EQ(read.Entries()[1]->datFiles, std::vector<std::string>{"0000_01.DAT"});
}

TEST(FileListing, KeepsTheFirstFolderAndPassesOverOthersWithASelection) {
    auto selected = NewEntry(kDataFolder);
    selected->loggerId = 7;
    FileList list({selected}, false, FileList::NameMatch::IgnoreCase, kDataFolder);
    list.AddLoggerFile(7, false, true, "C:\\BRINDMOR\\DAT\\", "0007_01.DAT");
    list.AddLoggerFile(7, false, true, "C:\\BRINDMOR\\DAT\\", "0007_01.dat");
    list.AddLoggerFile(7, false, true, "D:\\BRINDMOR\\DAT\\", "0007_03.DAT");
    list.AddLoggerFile(8, false, true, "C:\\BRINDMOR\\DAT\\", "0008_01.DAT");
    list.AddZkjFile("C:ABCDEF01.ZKJ");
    ASSERT_EQ(list.Entries().size(), 1u);
    EXPECT_EQ(selected->datFolder, "C:\\BRINDMOR\\DAT\\");
    EXPECT_EQ(selected->datFiles, std::vector<std::string>{"0007_01.DAT"});
}

TEST(Channels, ComeFromTheNameOrTheFilesPlace) {
    EXPECT_EQ(ChannelOfZkjName("C:ABCDEF03.ZKJ", 0), 3);
    EXPECT_EQ(ChannelOfZkjName("C:AB1.ZKJ", 4), 5);
    EXPECT_EQ(ChannelOfZkjName("C:ABCDEF.ZKJ", 1), 2);
    EXPECT_EQ(ChannelOfZkjName("C:ABCDEF-1.ZKJ", 0), 1);  // No negative channel.
    EXPECT_EQ(ChannelOfDatName("0007_03.DAT"), 3);
    EXPECT_EQ(ChannelOfDatName("0007.DAT"), std::nullopt);
    EXPECT_EQ(ZkjSiteKey("C:ABCDEF02.ZKJ"), "C:ABCDEFxx.ZKJ");
    EXPECT_EQ(LoggerIdOfName("12345.LGR"), 1234);
}

}  // namespace
}  // namespace qarv::local::test
