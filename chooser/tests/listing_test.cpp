#include <gtest/gtest.h>

#include "chooser/core/folder_listing.h"
#include "tests/builders/damage.h"
#include "tests/builders/data_file_builder.h"
#include "tests/builders/hex.h"
#include "tests/builders/link_file_builder.h"
#include "tests/builders/zkj_file_builder.h"
#include "tests/fakes/memory_file_system.h"
#include "tests/fakes/resource_texts.h"

namespace qarv::chooser {
namespace {

using test::DataFileBuilder;
using Texts = std::vector<std::string>;
using enum Strategy;

constexpr char kCachePath[] = "C:\\data\\qvdtflif.#fi";

class Listing : public testing::Test {
protected:
    void Put(const std::string& name, const auto& contents) { files.Put("C:\\data\\" + name, contents); }
    void Put(const std::string& name, const DataFileBuilder& file) { Put(name, file.Build()); }

    // One run of the dialog.
    std::vector<ListedFile> List(const std::string& folder = "C:\\data") {
        DetailsCache cache(reader, "C:\\data\\");
        auto listed = ListWithDetails(files, folder, cache);
        cache.Save();
        return listed;
    }

    Texts Rows(const std::vector<ListedFile>& listed) const {
        Texts rows;
        for (const ListedFile& file : listed) rows.push_back(Join(CellsOf(file, reader.text), "|"));
        return rows;
    }

    test::MemoryFileSystem files;
    std::map<int, std::string> texts = test::ReadResourceTexts("chooser/res/chooser.rc");
    int dataFilesRead = 0;
    DetailsReader reader{files, [this](int id) { return texts.at(id); },
                         [this](const DateTime& time, int seconds) {
                             ++dataFilesRead;
                             return TimeFrom(time, Seconds(seconds));
                         }};
};

TEST(DataFileKinds, FollowTheFirstThreeCharactersOfTheExtension) {
    for (const char* name : {"a.123", "a.b.DATX"}) EXPECT_EQ(DataFileKindOf(name), DataFileKind::Data);
    for (const char* name : {"a.12A", "a.12", "dat", "a.dat.bak"}) EXPECT_EQ(DataFileKindOf(name), std::nullopt);
}

TEST_F(Listing, EachKindOfFileGivesItsDetails) {
    Put("a.dat", DataFileBuilder(Statistics).Start({2011, 1, 1}).Interval(1min).Repeat(0, 400));
    Put("b.001", DataFileBuilder(Event).Event(kEventTimeFlag | 959).End());
    Put("c.dat", DataFileBuilder(HiResEvent));
    Put("d.zkj",
        test::ZkjFileBuilder{
            .start = {1995, 3, 4}, .end = DateTime{2005, 12, 25}, .channelRow = R"(x\A very long measurand)"}
            .Build());
    Put("e.zkj", test::ZkjFileBuilder{.type = InputType::HiResEvent, .siteRow = "Alone"}.Build());
    Put("f.sum", R"(Town,Flow="a,b.dat")");
    Put("g.sum", R"(Town="a.dat")");
    Put("h.lnk", test::LinkFileOf(DataFileBuilder(Count).Header(), {}));
    const auto listed = List();
    EXPECT_EQ(Rows(listed),
              (Texts{"a.dat|Site|Pressure| 1 Jan 2011| 1 Jan 2011", "b.001|Site|Pressure| 1 Jan 2000|11 Jan 2000",
                     "c.dat|Site|Pressure| 1 Jan 2000| 1 Jan 2000", "d.zkj|Weir|A very long me| 4 Mar 1995|25 Dec 2005",
                     "e.zkj||Hi-Res Event||", "f.sum|Town|Flow||", "g.sum|Town|||", "h.lnk|Site|Pressure||"}));
    EXPECT_EQ(listed[0].details.endTime, (DateTime{2011, 1, 1, 1, 40}));
    EXPECT_EQ(Rows(List()), Rows(listed));
}

TEST_F(Listing, UnusableFilesAreListedByNameOnly) {
    Put("byte.dat", DataFileBuilder(Byte));
    Put("word.dat", DataFileBuilder(Word));
    Put("short.lnk", Bytes(92));
    Put("busy.dat", DataFileBuilder(Count));
    files.PutFolder("C:\\data\\folder.dat");
    const auto busy = files.Open("C:\\data\\busy.dat", OpenMode::Read, Sharing::ReadWrite);
    EXPECT_EQ(ListDataFiles(files, "C:\\data").size(), 4u);
    EXPECT_EQ(Rows(List()), Texts{});
}

TEST_F(Listing, DatesCompareByDayWithUndatedFilesLast) {
    Put("a.dat", DataFileBuilder(Count).Start({2000, 1, 2, 9}));
    Put("b.dat", DataFileBuilder(Count).Start({2000, 1, 2, 8}).Repeat(0, 96));
    Put("c.sum", "A,B=");
    const auto listed = List();
    const auto compare = [&](int a, int b, Column column) {
        return CompareDetailsRows(listed[a], listed[b], column, CompareNoCase);
    };
    EXPECT_EQ(compare(0, 1, Column::Start), 0);
    EXPECT_LT(compare(0, 1, Column::End), 0);
    EXPECT_LT(compare(1, 2, Column::End), 0);
    EXPECT_GT(compare(2, 0, Column::Start), 0);
    EXPECT_EQ(compare(2, 2, Column::Start), 0);
}

TEST_F(Listing, FilesOfOneSiteAndMeasurandFormAGroup) {
    for (const char* name : {"c.dat", "a.dat"}) Put(name, DataFileBuilder(Count).Site("Weir"));
    Put("b.dat", DataFileBuilder(Count).Site("Weir").Measurand("Flow"));
    Put("d.dat", DataFileBuilder(Count).Site("Mill"));
    const auto sites = GroupBySite(List(), CompareNoCase);
    ASSERT_EQ(sites.size(), 2u);
    EXPECT_EQ(sites[0].text, "Mill");
    EXPECT_EQ(sites[1].FileNames(), (Texts{"b.dat", "a.dat", "c.dat"}));
    EXPECT_TRUE(sites[1].children.at(0).file && sites[1].children.at(0).children.empty());
    EXPECT_TRUE(!sites[1].children.at(1).file && sites[1].children.at(1).children.size() == 2);
}

TEST_F(Listing, AFileIsReadAgainOnlyWhenItChangesOrWasNotLookedAt) {
    Put("a.dat", DataFileBuilder(Count));
    Put("b.dat", DataFileBuilder(Count));
    const auto reads = [&](const std::string& folder) {
        dataFilesRead = 0;
        List(folder);
        return dataFilesRead;
    };
    EXPECT_EQ(reads("C:\\data"), 2);
    EXPECT_EQ(reads("C:\\data"), 0);
    EXPECT_TRUE(files.Text(kCachePath)
                    .starts_with(std::string(AsText(test::Hex("0200 FFFF 0100 1100"))) +
                                 "CDataFileInfoFile\15C:\\data\\a.dat"));
    EXPECT_EQ(files.Contents(kCachePath).size(), 2 + 23 + 2 + 2 * (14 + 8 + 1 + 78 + 12u));

    Put("b.dat", DataFileBuilder(Count).Site("New"));
    EXPECT_EQ(reads("C:\\data"), 1);
    EXPECT_EQ(List()[1].details.header.site, "New");

    Bytes broken = files.Contents(kCachePath);
    broken.pop_back();
    files.Put(kCachePath, broken);
    EXPECT_EQ(reads("C:\\data"), 1);

    EXPECT_EQ(reads("C:\\elsewhere"), 0);
    EXPECT_EQ(reads("C:\\data"), 2);
}

TEST_F(Listing, DamagedFilesAndCachesAreSurvived) {
    const std::pair<const char*, Bytes> goodFiles[] = {
        {"a.dat", DataFileBuilder(Event).Event(5).End().Build()},
        {"a.zkj", test::ZkjFileBuilder{.end = DateTime{2001, 1, 1}}.Build()},
        {"a.sum", ToBytes(R"(S,M="a.dat")")},
        {"a.lnk", test::LinkFileOf({}, {})},
    };
    for (const auto& [name, good] : goodFiles) {
        test::ForEachDamage(good, [&, name = name](ByteView damaged) {
            Put(name, damaged);
            Rows(List());
        });
        Put(name, good);
    }
    List();
    test::ForEachDamage(files.Contents(kCachePath), [&](ByteView damaged) {
        files.Put(kCachePath, damaged);
        EXPECT_EQ(Rows(List()).size(), 4u);
    });
}

}  // namespace
}  // namespace qarv::chooser
