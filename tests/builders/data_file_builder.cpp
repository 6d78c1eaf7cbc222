#include "tests/builders/data_file_builder.h"

namespace qarv::test {

DataFileBuilder::DataFileBuilder(Strategy strategy) : header_{"Site", strategy, {2000, 1, 1}, 15min, "Pressure", "m"} {
    header_.range = HasByteValues() ? kByteFullScale : kWordFullScale;
}

DataFileBuilder& DataFileBuilder::Site(std::string site) {
    header_.site = std::move(site);
    return *this;
}

DataFileBuilder& DataFileBuilder::Start(const DateTime& start) {
    header_.start = start;
    return *this;
}

DataFileBuilder& DataFileBuilder::Interval(Tenths interval) {
    header_.interval = interval;
    return *this;
}

DataFileBuilder& DataFileBuilder::Measurand(std::string measurand) {
    header_.measurand = std::move(measurand);
    return *this;
}

DataFileBuilder& DataFileBuilder::Units(std::string units) {
    header_.units = std::move(units);
    return *this;
}

DataFileBuilder& DataFileBuilder::Scale(float range, float offset) {
    header_.range = range;
    header_.offset = offset;
    return *this;
}

DataFileBuilder& DataFileBuilder::Samples(const std::vector<int>& raw) {
    for (const int value : raw) AddValue(value);
    return *this;
}

DataFileBuilder& DataFileBuilder::Repeat(int raw, std::size_t count) {
    while (count-- > 0) AddValue(raw);
    return *this;
}

DataFileBuilder& DataFileBuilder::Missing(std::size_t count) {
    while (count-- > 0) records_.Raw(MissingRecord(header_.strategy));
    return *this;
}

DataFileBuilder& DataFileBuilder::Event(std::uint32_t time, int raw) {
    records_.U32(time);
    if (!IsPlainEvent(header_.strategy)) AddValue(raw);
    return *this;
}

DataFileBuilder& DataFileBuilder::End(std::uint32_t time) {
    if (IsPlainEvent(header_.strategy)) return Event(kEndOfEvents);
    return Event(time, HasByteValues() ? kMissingByte : kMissingWord);
}

Bytes DataFileBuilder::Build() const {
    Bytes file = EncodeDataFileHeader(header_);
    Append(file, records_.View());
    return file;
}

bool DataFileBuilder::HasByteValues() const {
    return RecordSize(header_.strategy) % 2 == 1 || header_.strategy == Strategy::Statistics;
}

void DataFileBuilder::AddValue(int raw) {
    if (HasByteValues()) {
        records_.U8(LowByte(raw));
    } else {
        records_.U16(static_cast<std::uint16_t>(raw));
    }
}

}  // namespace qarv::test
