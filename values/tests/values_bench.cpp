// A page of the table costs the same wherever it is in the file: each row asks the library for its own samples.
#include "bench/measure.h"
#include "common/suite/data_library_binding.h"
#include "tests/builders/data_file_builder.h"
#include "tests/rig/rig.h"
#include "values/core/value_table.h"

namespace qarv::values {
namespace {

constexpr int kLongFile = 10'000'000;
constexpr int kPageRows = 50;
constexpr char kLongPath[] = R"(C:\data\0001_01.dat)";
constexpr char kShortPath[] = R"(C:\data\0002_01.dat)";

std::string Text(int) {
    return "Jan";
}

ValueTable Open(datafiles::DataLibrary& library, const std::string& path, bool atEnd) {
    auto series = datafiles::DataSeries::Open(library, path, {}, "Values");
    if (!series) rig::Fail("The library does not open " + path);
    ValueTable table(*std::move(series), std::nullopt, Text);
    table.view.units = {.units = "l/s", .range = 10, .perTime = true, .totalFactor = 0.01};
    const DateTime start = table.Header().start;
    const std::int64_t last = table.Info().sampleCount - kPageRows;
    table.StartAt(atEnd ? TimeFrom(start, Seconds{last}) : start);
    table.view.columns = {false, false, true, false, true};
    return table;
}

// What painting a page asks: the time and the cells of each row.
std::size_t ShowPage(const ValueTable& table) {
    std::size_t characters = 0;
    for (int row = 0; row < kPageRows; ++row) {
        characters += table.TimeText(row).size();
        for (const Column column : table.ShownColumns()) characters += table.CellText(row, column).size();
    }
    return characters;
}

TEST(Values, ShowsAPageAtTheEndOfALongFile) {
    const auto flow = [] { return test::DataFileBuilder(Strategy::Frequency).Interval(1s).Units("l/s"); };
    rig::PutFile(kLongPath, flow().Repeat(1000, kLongFile).Build());
    rig::PutFile(kShortPath, flow().Repeat(1000, 2 * kPageRows).Build());
    suite::DataLibraryBinding library(suite::Rebinding::Never, rig::SuitePath());

    const ValueTable longTable = Open(library, kLongPath, true);
    const ValueTable shortTable = Open(library, kShortPath, false);
    EXPECT_EQ(longTable.view.topRow, kLongFile - kPageRows);
    const double atEnd = bench::BestTime([&] { EXPECT_GT(ShowPage(longTable), 0U); }, 7);
    const double atStart = bench::BestTime([&] { EXPECT_GT(ShowPage(shortTable), 0U); }, 7);
    bench::Report("Values: a page at the end of 10,000,000 samples / at the start of 100", atEnd / atStart, 2);
}

}  // namespace
}  // namespace qarv::values
