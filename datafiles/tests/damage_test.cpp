#include "tests/builders/damage.h"

#include "datafiles/tests/library_fixture.h"
#include "tests/builders/hex.h"
#include "tests/builders/image_builder.h"
#include "tests/builders/link_file_builder.h"
#include "tests/builders/zkj_file_builder.h"

namespace qarv::datafiles {
namespace {

using enum Strategy;

class DamagedFiles : public LibraryFixture {
protected:
    // Opens and reads the text for every damage of the named file.
    void Survive(const std::string& name, const Bytes& good, const std::string& text, OpenOptions options = {}) {
        Put(name, good);
        ASSERT_TRUE(DataSeries::Open(library, text, options, "")) << text;
        test::ForEachDamage(good, [&](ByteView damaged) {
            Put(name, damaged);
            if (const auto series = DataSeries::Open(library, text, options, "")) ReadAround(*series);
            EXPECT_FALSE(library.IsOpen(DataHandle{1000}));
        });
    }

    void ReadAround(const DataSeries& series) {
        const int count = series.Info().sampleCount;
        ASSERT_GE(count, 0);
        for (const int index : {0, 1, 2, 3, 5, 6, count / 2, count - 1, count, 4, -1}) {
            std::uint16_t records = 1;
            std::int32_t next = 0;
            const SampleRequest request{Statistic::Deviation, DeviationMode::BelowMean, &records, &next};
            std::ignore = library.GetData(series.Info().handle, index, request);
            EXPECT_TRUE(next == 0 || next > index);
        }
    }
};

TEST_F(DamagedFiles, DataFilesAloneJoinedAndSummed) {
    for (const DataFileBuilder& file :
         {DataFileBuilder(Statistics).Repeat(7, 12),
          DataFileBuilder(HiResEvent).Interval(Tenths{1}).Event(1).Event(3).End().Event(6).End(),
          DataFileBuilder(CountEvent).Event(1, 2).Event(1, 3).Event(5, 4).End(6)}) {
        files.Put("C:\\tmp\\a.dat", file.Build());
        Survive("a.dat", file.Build(), "a.dat");
        Survive("a.dat", file.Build(), R"("C:\data\a.dat"/"C:\tmp\a.dat")");
    }
}

TEST_F(DamagedFiles, HandheldFiles) {
    for (const InputType type : {InputType::State, InputType::Count, InputType::HiResEvent}) {
        test::ZkjFileBuilder file{.type = type, .end = After(9), .channelRow = R"(a\b\c\2 l\e\5\g\/m\i\3)"};
        file.memory = test::Hex("0001 0105");
        Append(file.memory, file.TimeMark(After(96)));
        Survive("a.zkj", file.Build(), "a.zkj");
    }
}

TEST_F(DamagedFiles, PartListsAndSums) {
    const DataFileBuilder file = DataFileBuilder(CountEvent).Event(0, 1).Event(5, 2);
    Put("a.dat", file);
    Survive("a.lnk", test::LinkFileOf(file.Header(), {{"a.dat", file.Header(), 6}, {"a.dat", file.Header(), 6}}),
            "a.lnk");
    Survive("a.sum", ToBytes(R"(S,M,U,10=-("a.dat"*<2.5>)/"a.dat")"), "a.sum");
}

TEST_F(DamagedFiles, LoggerImages) {
    library.folders[Folder::LoggerImages] = "C:\\data\\";
    Put("1234_01.dat", DataFileBuilder(StateEvent).Event(1));
    Put("1234_02.dat", DataFileBuilder(Statistics).Repeat(1, 8));
    const Bytes image = test::ImageBuilder(ProtocolFamily::Vsk)
                            .Table(1, 'A', 2)
                            .Table(4, 4, 30)
                            .Notepad({"1", "2", "3", R"(a\b\c\On\e\Off)"})
                            .Build();
    Survive("1234.lgr", image, R"("1234_01.dat"+"1234_02.dat")", {.inferFlow = true});
}

}  // namespace
}  // namespace qarv::datafiles
