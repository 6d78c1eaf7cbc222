// A table over the real data file library, with files in memory and the texts of Values' resources.
#pragma once

#include <gmock/gmock.h>

#include "datafiles/testing/memory_data_library.h"
#include "tests/builders/data_file_builder.h"
#include "tests/fakes/memory_file_system.h"
#include "tests/fakes/memory_profile.h"
#include "tests/fakes/resource_texts.h"
#include "values/core/value_table.h"

namespace qarv::values {

using test::DataFileBuilder;
using testing::ElementsAre;
using testing::SizeIs;

inline constexpr DateTime kFileStart{2000, 1, 1};
inline const std::string kDataPath = R"(C:\DATA\0017_03.DAT)";

// Strategy 8, 15 minutes, l/s with range 10 and offset 1: the full scale reads 11.
inline DataFileBuilder Flow() {
    return DataFileBuilder(Strategy::Frequency).Site("Mill Lane").Measurand("Flow").Units("l/s").Scale(10, 1);
}

class ValuesTest : public testing::Test {
protected:
    static std::string Text(int id) {
        static const auto texts = test::ReadResourceTexts("values/res/strings.rc");
        return texts.at(id);
    }

    [[nodiscard]] ConversionFiles Conversions() const { return {shipped, user}; }

    // Opened as Values opens it: from the start given, in the units that the line types give.
    ValueTable Open(const DataFileBuilder& file, const std::optional<DateTime>& start = std::nullopt,
                    const std::string& path = kDataPath) {
        files.Put(path, file.Build());
        auto series = datafiles::DataSeries::Open(library, path, {}, "Values");
        EXPECT_TRUE(series.has_value());
        std::optional<EventList> events;
        if (IsPlainEvent(series->Info().fileStrategy)) events = EventList::Read(file.Build());
        ValueTable table(*std::move(series), std::move(events), Text);
        table.view.units = LookUpLineType(table.Header(), true, std::nullopt, Conversions());
        table.StartAt(start);
        return table;
    }

    // The cells of the first rows of a column.
    static std::vector<std::string> Cells(const ValueTable& table, Column column, int rows) {
        std::vector<std::string> cells;
        cells.reserve(static_cast<std::size_t>(rows));
        for (int row = 0; row < rows; ++row) cells.push_back(table.CellText(row, column));
        return cells;
    }

    test::MemoryFileSystem files;
    test::MemoryDataLibrary library{files};
    test::MemoryProfile shipped;
    test::MemoryProfile user;
};

}  // namespace qarv::values
