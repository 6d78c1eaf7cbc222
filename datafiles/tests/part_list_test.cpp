#include "datafiles/tests/library_fixture.h"
#include "tests/builders/link_file_builder.h"

namespace qarv::datafiles {
namespace {

class PartLists : public LibraryFixture {
protected:
    LinkFileEntry Entry(const std::string& name, const DataFileBuilder& file, int samples) {
        Put(name, file);
        return {name, file.Header(), samples};
    }

    void PutList(const std::vector<LinkFileEntry>& entries) {
        Put("all.lnk", test::LinkFileOf(Counts().Header(), entries));
    }
    static DataFileBuilder Counts() { return DataFileBuilder(Strategy::Count); }
};

TEST_F(PartLists, EntriesShareOneTimeAxisAndScale) {
    PutList({Entry("b.dat", Counts().Start(After(150)).Scale(65532, 3).Repeat(10, 100), 100),
             Entry("a.dat", Counts().Repeat(1, 100), 100)});
    const DataSeries series = Open("all.lnk");
    EXPECT_EQ(std::tuple(series.Info().sampleCount, series.Info().header.start), std::tuple(250, After(0)));
    EXPECT_EQ(At(series, {0, 99, 100, 149, 150, 249, 250}), (Values{1, 1, kGap, kGap, 23, 23, kGap}));
}

TEST_F(PartLists, TheFirstEntryWithAValueAnswers) {
    PutList({Entry("a.dat", Counts().Samples({1}).Missing(), 2), Entry("b.dat", Counts().Samples({2, 2, 2}), 3),
             Entry("c.dat", DataFileBuilder(Strategy::CountEvent).Start(After(3)).Event(0, 3).Event(2, 4), 3)});
    const DataSeries series = Open("all.lnk");
    EXPECT_EQ(All(series), (Values{1, 2, 2, 3, 3, 4}));
    std::int32_t next = 0;
    EXPECT_EQ(series.Sample(4, {.nextIndex = &next}), 3);
    EXPECT_EQ(next, 5);
}

TEST_F(PartLists, ABadEntryFailsTheWholeList) {
    const LinkFileEntry good = Entry("a.dat", Counts(), 0);
    const std::string unreadable = "Error reading file - all.lnk";
    PutList({good, {"absent.dat", good.header}});
    EXPECT_EQ(Refusal("all.lnk"), Texts{"Error reading file - absent.dat"});
    PutList({good, Entry("fast.dat", Counts().Interval(1min), 0)});
    EXPECT_EQ(Refusal("all.lnk"), Texts{unreadable});
    PutList({good, {"all.lnk", good.header}});
    EXPECT_EQ(Refusal("all.lnk"), (Texts{unreadable, unreadable}));
}

TEST_F(PartLists, AListNestedTooDeeplyIsRefused) {
    const LinkFileEntry data = Entry("a.dat", Counts().Samples({7}), 1);
    const auto nest = [&](int lists) {
        LinkFileEntry entry = data;
        for (int list = lists; list >= 1; --list) {
            const std::string name = fmt::format("{}.lnk", list);
            Put(name, test::LinkFileOf(Counts().Header(), {entry}));
            entry.path = name;
        }
    };
    nest(255);
    EXPECT_EQ(Open("1.lnk").Sample(0), 7);
    nest(256);
    const Texts messages = Refusal("1.lnk");
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.front(), "Error reading file - a.dat");
    EXPECT_EQ(messages.back(), "Error reading file - 2.lnk");
}

}  // namespace
}  // namespace qarv::datafiles
