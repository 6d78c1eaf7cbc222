// Channel data files for tests:
//
//     DataFileBuilder(Strategy::Count).Start({2003, 2, 1}).Units("l/s").Samples({2, 3}).Missing().Build()
#pragma once

#include <vector>

#include "common/formats/data_file.h"
#include "tests/builders/printers.h"

namespace qarv::test {

// Unless told otherwise, a file starts on 1 January 2000, has samples 15 minutes apart, and its range is the full scale
// of its strategy, so that raw values are also engineering values.
class DataFileBuilder {
public:
    explicit DataFileBuilder(Strategy strategy);

    DataFileBuilder& Site(std::string site);
    DataFileBuilder& Start(const DateTime& start);
    DataFileBuilder& Interval(Tenths interval);
    DataFileBuilder& Measurand(std::string measurand);
    DataFileBuilder& Units(std::string units);
    DataFileBuilder& Scale(float range, float offset = 0);

    // Raw values of one or two bytes, as the strategy has them. Statistics take four to a record.
    DataFileBuilder& Samples(const std::vector<int>& raw);
    DataFileBuilder& Repeat(int raw, std::size_t count);
    DataFileBuilder& Missing(std::size_t count = 1);

    // The value is left out where the strategy has none.
    DataFileBuilder& Event(std::uint32_t time, int raw = 0);

    // The record that ends a series of events. Only strategies with a value keep its time.
    DataFileBuilder& End(std::uint32_t time = 0);

    [[nodiscard]] const DataFileHeader& Header() const { return header_; }
    [[nodiscard]] Bytes Build() const;

private:
    [[nodiscard]] bool HasByteValues() const;
    void AddValue(int raw);

    DataFileHeader header_;
    ByteWriter records_;
};

}  // namespace qarv::test
