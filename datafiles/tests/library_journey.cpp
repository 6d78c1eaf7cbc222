// The two DLLs, bound by name as programs bind them.
#include <future>

#include "common/suite/data_library_binding.h"
#include "common/suite/settings.h"
#include "datafiles/res/resource.h"
#include "tests/builders/data_file_builder.h"
#include "tests/builders/zkj_file_builder.h"
#include "tests/rig/rig.h"

namespace qarv::datafiles {
namespace {

using namespace rig;
using exports::DateWord;
using test::DataFileBuilder;
using testing::ElementsAre;

class Library : public testing::Test {
protected:
    Library() {
        suite::IniSettings::WinIni().SetText("qarv directories", "datfiles", R"(C:\data\)");
        suite::IniSettings::WinIni().SetText("qarv directories", "tmpfiles", R"(C:\tmp\)");
        if (!binding.IsBound()) Fail("The library does not bind.");
    }

    static DataFileBuilder Counts() { return DataFileBuilder(Strategy::Count); }
    static void Put(const std::string& name, const DataFileBuilder& file) {
        PutFile(R"(C:\data\)" + name, file.Build());
    }

    // The library's windows are modal, so a call that shows one needs a thread while the test plays the user.
    auto StartOpening(const char* text) {
        return std::async(std::launch::async, [=, this] { return call->openData(text, 0, "Caller"); });
    }

    suite::DataLibraryBinding binding{suite::Rebinding::Never, SuitePath()};
    const suite::DataLibraryExports* call = binding.Exports();
};

TEST_F(Library, DatesCrossAsThreeWords) {
    EXPECT_EQ(call->dateFactor(DateWord(2000, 1), 1, 0), 730485);
    EXPECT_EQ(call->dayOfWeek(DateWord(2000, 1), 1, 0), 5);
    EXPECT_EQ(call->weekOfYear(DateWord(2021, 1), 1, 0), 53);
    EXPECT_EQ(call->noOfDaysIn(2, 1900), 29);
    EXPECT_EQ(call->dtSub(DateWord(2000, 1), 2, 0, DateWord(2000, 1), DateWord(1, 23), DateWord(58, 59)), 61);
    DateTime moved;
    call->timeFrom(DateWord(2000, 3), 1, DateWord(0, 1), -2, &moved);
    EXPECT_EQ(moved, (DateTime{2000, 2, 29, 23, 59, 59}));
}

TEST_F(Library, FilesAreJoinedReadAndSaved) {
    Put("1234_05.DAT", Counts().Start({2000, 1, 2, 1}).Repeat(1, 500));
    PutFile(R"(C:\tmp\1234_05.DAT)", Counts().Repeat(2, 500).Build());
    Put("events.dat", DataFileBuilder(Strategy::Event).Event(10).Event(14).End());
    Put("statistics.dat", DataFileBuilder(Strategy::Statistics).Samples({0, 0, 100, 0x8A}));
    PutFile(R"(C:\data\a.zkj)", test::ZkjFileBuilder{.memory = {254}}.Build());
    for (unsigned handle = 1000; const char* name : {"1234_05.DAT", "events.dat", "statistics.dat", "a.zkj"}) {
        ASSERT_EQ(call->openData(name, 0, ""), handle++);
    }

    Bytes record(2084, 0xAA);
    ASSERT_TRUE(call->getDataInfo(0x5555'0000 | 1000, record.data()));
    EXPECT_EQ(ByteReader(record).Seek(1325).I32(), 100);
    EXPECT_EQ(ByteReader(record).Seek(1276).I32(), 600);
    EXPECT_THAT(ByteView(record).last(2), ElementsAre(0, 0xAA));
    EXPECT_EQ(call->getData(99, 2, 0, 1000), 2);
    EXPECT_EQ(call->getDataEx(600, 2, 0, 1000, nullptr, nullptr), exports::kMissingLong);
    EXPECT_TRUE(binding.SetDataSum(DataHandle{1000}, -5));
    EXPECT_EQ(binding.GetDataSum(DataHandle{1000}), -5);

    std::uint16_t records = 9;
    std::int32_t next = 0;
    EXPECT_EQ(call->getDataEx(12, 2, 0, 1001, &records, &next), 16385);
    EXPECT_EQ(std::tuple(records, next), std::tuple(0, 14));
    EXPECT_EQ(binding.GetSample(DataHandle{1002}, 0, {Statistic::Deviation, DeviationMode::AboveMean}), 13545);

    EXPECT_TRUE(call->saveDat(1000, R"(C:\data\joined.dat)"));
    EXPECT_EQ(FileBytes(R"(C:\data\joined.dat)"), Counts().Repeat(2, 100).Repeat(1, 500).Build());
    EXPECT_TRUE(binding.SaveDatFromZKJ(DataHandle{1003}, R"(C:\data\a.dat)"));
    EXPECT_EQ(binding.GetDataInfo(DataHandle{1003})->loggerId, 1234);

    for (unsigned handle = 1000; handle < 1004; ++handle) EXPECT_TRUE(call->closeData(handle));
    EXPECT_EQ(call->openData("a.dat", 0, ""), 1000u);
    EXPECT_EQ(call->getData(0, 2, 0, 1000), 32766);
}

TEST_F(Library, SumsSpeakForTheirLoggers) {
    for (const char* name : {"1234_01.dat", "1234_02.dat", "77_01.dat"}) Put(name, Counts().Samples({5}));
    Put("fast.dat", Counts().Interval(1min));
    const std::string definition = R"("1234_01.dat"+"1234_02.dat"-"77_01.dat")";
    PutFile(R"(C:\data\net.sum)", "Town,Flow=" + definition);

    auto refused = StartOpening(R"("fast.dat"+"77_01.dat")");
    AnswerMessageBox("(data rates are different)");
    EXPECT_EQ(refused.get(), 0u);

    EXPECT_EQ(DataSeries::Open(binding, "77_01.dat", {}, "")->Info().definition, "77_01.dat");
    const auto sum = DataSeries::Open(binding, "net.sum", {}, "");
    ASSERT_TRUE(sum);
    EXPECT_EQ(sum->Info().definition, definition);
    EXPECT_NEAR(sum->Info().EngineeringValue(sum->Sample(0)), 5, 1e-9);
    EXPECT_TRUE(sum->IsDataMine(1234 << 16 | 0x0102));

    Listener fetcher(suite::Audience::Sibling);
    EXPECT_EQ(call->countSites(1000), 2);
    EXPECT_EQ(call->updateData(1000, 5, 3), 2);
    call->sendFinishSite(1000, 6);
    WAIT_UNTIL(fetcher.All().size() == 5);
    EXPECT_THAT(fetcher.ParametersOf(Command{0x9043}), ElementsAre(5 << 16 | 1234, 5 << 16 | 77));
    EXPECT_THAT(fetcher.ParametersOf(Command{0x9001}), ElementsAre(6 << 16 | 1234, 6 << 16 | 1234, 6 << 16 | 77));
}

TEST_F(Library, AMissingFileIsFetched) {
    Listener fetcher(suite::Audience::Sibling);
    std::uint32_t request = 0;
    const auto accept = [&] {
        AnswerMessageBox("NEW logger with this ID ?", IDYES);
        request = fetcher.WaitFor(Command{0x9041});
        EXPECT_EQ(LOWORD(request), 1234);
        const Window dialog = suite::FindRequester(HIWORD(request)).Handle();
        WAIT_UNTIL(dialog.Shows("Waiting on Queue") && dialog.Text() == "Caller");
        return dialog;
    };
    const auto reply = [](HWND dialog, Command code) { suite::PostCommand(dialog, code, 0, suite::Audience::Sibling); };

    auto handle = StartOpening("1234_01.DAT");
    accept().Click("Cancel");
    EXPECT_EQ(fetcher.WaitFor(Command{410}), request);
    EXPECT_EQ(handle.get(), 0u);

    handle = StartOpening("1234_01.DAT");
    reply(accept(), Command::JobFailed);
    AnswerMessageBox("View Comms Log ?", IDYES);
    EXPECT_EQ(handle.get(), 0u);

    handle = StartOpening("1234_01.DAT");
    const Window dialog = accept();
    reply(dialog, Command::JobContacting);
    WAIT_UNTIL(dialog.Shows("Contacting logger"));
    reply(dialog, Command::JobTalking);
    WAIT_UNTIL(dialog.Shows("Talking to logger"));
    dialog.Screenshot("library-download");
    Put("1234_01.DAT", Counts());
    reply(dialog, Command::JobDone);
    EXPECT_EQ(handle.get(), 1000u);
}

TEST_F(Library, TheRequesterListsTheDataFolder) {
    char name[exports::kChosenNameSize] = "untouched";
    const auto start = [&] {
        return std::async(std::launch::async,
                          [&] { return call->dataFileRequester(0, 1, nullptr, "Pick one", name, nullptr); });
    };
    auto chosen = start();
    AnswerMessageBox("No Data Files Available!");
    EXPECT_FALSE(chosen.get());

    Put("1234_01.DAT", Counts().Site("Mill Lane pumping station").Start({2011, 12, 24}).Repeat(1, 300));
    Put("77_01.001", Counts().Site("Trial"));
    PutFile(R"(C:\data\the whole district.sum)", R"(District,Flow="1234_01.DAT")");
    chosen = start();
    WaitForWindow("Pick one").Click("Cancel");
    EXPECT_FALSE(chosen.get());
    EXPECT_STREQ(name, "untouched");

    chosen = start();
    const Window dialog = WaitForWindow("Pick one");
    EXPECT_EQ(dialog.Item(IDC_FILES).Entries().at(1), "Sum File\tDistrict\tFlow\t24 Dec 11\t27 Dec 11");
    dialog.ChooseMenu({"Options", "Temporary Sites"});
    WAIT_UNTIL(dialog.Item(IDC_FILES).Entries().size() == 3);
    EXPECT_TRUE(dialog.IsMenuChecked({"Options", "Temporary Sites"}));
    dialog.ChooseMenu({"Sort", "Site Name"});
    dialog.Click("OK");  // Nothing is selected yet.
    dialog.Item(IDC_FILES).Select(0);
    dialog.Screenshot("library-requester");

    auto second = start();
    AnswerMessageBox("Cannot have two Data File Requesters Open at once!");
    EXPECT_FALSE(second.get());
    dialog.Click("OK");
    EXPECT_TRUE(chosen.get());
    EXPECT_STREQ(name, "the whole district.sum");
}

TEST_F(Library, TheOlderBuildHasASmallerRecordAndCannotStandIn) {
    Put("1234_01.dat", Counts().Samples({16255}));
    const win::OwnedModule module(LoadLibraryA(SuitePath("QVDATA32.dll").c_str()));
    suite::DataLibraryExports older{};
    ASSERT_TRUE(win::BindExport(module.get(), "_OpenData@12", older.openData) &&
                win::BindExport(module.get(), "_GetDataInfo@8", older.getDataInfo) &&
                win::BindExport(module.get(), "_GetData@16", older.getData));
    EXPECT_EQ(older.getData(0, 2, 0, older.openData("1234_01.dat", 0, "")), 16255);
    EXPECT_EQ(call->getData(0, 2, 0, call->openData("1234_01.dat", 0, "")), exports::kMissingShort);
    Bytes record(1232, 0xAA);
    ASSERT_TRUE(older.getDataInfo(1000, record.data()));
    EXPECT_EQ(ByteReader(record).Seek(501).U16(), 1234);
    EXPECT_THAT(ByteView(record).last(2), ElementsAre(0, 0xAA));

    // A library that lacks a name: a binding that is never tried again stays incomplete and keeps the library
    // loaded; one that is tried before each call lets it go, and binds once the file is replaced.
    const std::string lacking = R"(C:\older\qvdata_ex.dll)";
    PutFile(lacking, FileBytes(SuitePath("QVDATA32.dll")));
    {
        suite::DataLibraryBinding once(suite::Rebinding::Never, R"(C:\older\)");
        EXPECT_FALSE(once.IsBound());
        EXPECT_FALSE(DataSeries::Open(once, "1234_01.dat", {}, ""));
    }
    EXPECT_NE(GetModuleHandleA(lacking.c_str()), nullptr);

    const std::string copy = R"(C:\other\qvdata_ex.dll)";
    PutFile(copy, FileBytes(SuitePath("QVDATA32.dll")));
    suite::DataLibraryBinding retrying(suite::Rebinding::BeforeEachCall, R"(C:\other\)");
    EXPECT_FALSE(retrying.IsBound());
    EXPECT_EQ(GetModuleHandleA(copy.c_str()), nullptr);
    PutFile(copy, FileBytes(SuitePath("qvdata_ex.dll")));
    EXPECT_TRUE(DataSeries::Open(retrying, "1234_01.dat", {}, ""));
}

}  // namespace
}  // namespace qarv::datafiles
