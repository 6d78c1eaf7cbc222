#include "datafiles/core/requester_list.h"

#include "common/base/text.h"
#include "datafiles/tests/library_fixture.h"

namespace qarv::datafiles {
namespace {

using Requester = LibraryFixture;

std::string Names(const RequesterList& list) {
    Texts names;
    for (const RequesterLine& line : list.Lines()) names.push_back(line.fileName);
    return Join(names, " ");
}

TEST_F(Requester, ListsSortsAndFilters) {
    Put("20_01.dat", DataFileBuilder(Strategy::Count).Site("Alpha").Repeat(1, 96 * 40));
    Put("3_01.dat", DataFileBuilder(Strategy::Count).Site("Weir").Measurand("Flow").Start(After(96)));
    Put("10_01.007", DataFileBuilder(Strategy::Count).Site("Trial"));
    Put("a long name for a total.sum", R"(Town,Flow total="20_01.dat")");
    Put("notes.sav", "not data");

    RequesterList list(library, library, "");
    ASSERT_TRUE(list.Start(false, true));
    EXPECT_EQ(Names(list), "3_01.dat 20_01.dat a long name for a total.sum");
    EXPECT_EQ(list.Lines()[1].text, "   P\t0020\tAlpha\tPressure\t1 Jan 0\t10 Feb 0");
    EXPECT_EQ(list.Lines()[2].text, "Sum File\tTown\tFlow total\t1 Jan 0\t10 Feb 0");
    list.SortBy(SortKey::End);
    EXPECT_EQ(Names(list), "20_01.dat a long name for a total.sum 3_01.dat");

    list.SortBy(SortKey::Site);
    for (int turn = 0; turn < 3; ++turn) list.Toggle(SiteKind::Temporary);
    EXPECT_EQ(Names(list), "20_01.dat a long name for a total.sum 10_01.007 3_01.dat");

    RequesterList flows(library, library, "fLOW");
    ASSERT_TRUE(flows.Start(true, true));
    EXPECT_EQ(Names(flows), "3_01.dat a long name for a total.sum");
    EXPECT_EQ(library.messages, Texts{});
}

TEST_F(Requester, WidensToTheKindThatIsThere) {
    EXPECT_FALSE(RequesterList(library, library, "").Start(true, true));
    for (const char* name : {"1_01.dat", "1_01.001"}) {
        Put(name, DataFileBuilder(Strategy::Count));
        for (const auto& [temporary, permanent] : {std::pair{true, false}, {false, true}, {false, false}}) {
            RequesterList list(library, library, "");
            EXPECT_TRUE(list.Start(temporary, permanent));
            EXPECT_EQ(Names(list), name);
        }
        files.Remove(std::string("C:\\data\\") + name);
    }
}

}  // namespace
}  // namespace qarv::datafiles
