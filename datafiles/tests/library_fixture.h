// A library with its three folders, over files in memory.
#pragma once

#include <gtest/gtest.h>

#include <utility>

#include "datafiles/testing/memory_data_library.h"
#include "tests/builders/data_file_builder.h"
#include "tests/fakes/memory_file_system.h"

namespace qarv::datafiles {

using test::DataFileBuilder;
using Values = std::vector<double>;
using Texts = std::vector<std::string>;

inline constexpr double kGap = kMissingSample;

class LibraryFixture : public testing::Test {
protected:
    LibraryFixture() {
        library.folders = older.folders = {
            {Folder::Data, "C:\\data\\"}, {Folder::Temporary, "C:\\tmp\\"}, {Folder::LoggerImages, "C:\\lgr\\"}};
    }

    void Put(const std::string& name, const auto& contents) { files.Put("C:\\data\\" + name, contents); }
    void Put(const std::string& name, const DataFileBuilder& file) { Put(name, file.Build()); }

    // Throws when the text does not open.
    DataSeries Open(const std::string& text, OpenOptions options = {}) {
        return DataSeries::Open(library, text, options, "Test").value();
    }

    DataSeries OpenInOlder(const std::string& text) { return DataSeries::Open(older, text, {}, "Test").value(); }

    // The messages of an open that must fail and leave nothing open.
    Texts Refusal(const std::string& text, OpenOptions options = {}) {
        EXPECT_EQ(library.OpenData(text, options, "Test"), DataHandle::None) << text;
        for (int handle = 1000; handle < 1300; ++handle) EXPECT_FALSE(library.IsOpen(DataHandle(handle))) << text;
        return std::exchange(library.messages, {});
    }

    static Values At(const DataSeries& series, std::initializer_list<int> indexes) {
        Values values;
        for (const int index : indexes) values.push_back(series.Sample(index));
        return values;
    }

    static Values All(const DataSeries& series) {
        Values values;
        for (int index = 0; index < series.Info().sampleCount; ++index) values.push_back(series.Sample(index));
        return values;
    }

    // So many of the builders' default intervals after their default start.
    static DateTime After(int intervals) { return TimeFrom({2000, 1, 1}, intervals * 15min); }

    test::MemoryFileSystem files;
    test::MemoryDataLibrary library{files};
    test::MemoryDataLibrary older{files, Edition::Older};
};

}  // namespace qarv::datafiles
