#include "comms/files/record_text.h"

#include <cmath>

#include "common/base/text.h"
#include "comms/files/data_file_writer.h"

namespace qarv::comms {
namespace {

int Clamp8(double x) {
    if (!(x >= 0)) return 0;
    return x > kByteFullScale ? kByteFullScale : static_cast<int>(x);
}

int Clamp16(double x) {
    if (!(x >= 0)) return 0;
    return x > kWordFullScale ? kWordFullScale : static_cast<int>(x);
}

}  // namespace

std::optional<std::string> DataFile_FormatValue(Strategy strategy, float offset, float range, std::string_view units,
                                                ByteView record) {
    using enum Strategy;
    // Only the strategies without a record size give nothing. No program passes one that has a size and no case
    // below, so its plain figure is never reached.
    if (RecordSize(strategy) == 0) return std::nullopt;
    if (IsMissingRecord(strategy, record)) return "NO DATA";
    const auto values = DataFile_DecodeValue(strategy, offset, range, record);
    if (!values) return std::nullopt;
    const auto& v = *values;
    switch (strategy) {
        case Statistics:
            return Sprintf("Max: %2.2f%s Min: %2.2f%s Mean: %2.2f%s Std: %2.2f%s", v[0], units, v[1], units, v[2],
                           units, v[3], units);
        case Event:
        case HiResEvent: return std::string(units);
        case StateEvent: return record[4] == 0 ? "LOW" : record[4] == kByteFullScale ? "HIGH" : "NO DATA";
        default: return Sprintf("%2.2f%s", v[0], units);
    }
}

bool DataFile_EncodeValue(Strategy strategy, float offset, float range, ByteSpan record,
                          const std::array<float, 4>& values) {
    using enum Strategy;
    const std::size_t size = RecordSize(strategy);
    if (size == 0 || record.size() < size) return false;
    // A channel whose scaling gave no range has no full scale to code a value into.
    if (range == 0 || !std::isfinite(range)) return false;
    const auto toByte = [&](float x) { return LowByte(Clamp8((x - offset) * double{kByteFullScale} / range)); };
    const auto putWord = [&](std::size_t at, float x) {
        const auto word = static_cast<std::uint16_t>(Clamp16((x - offset) * double{kWordFullScale} / range));
        record[at] = LowByte(word);
        record[at + 1] = HighByte(word);
    };
    switch (strategy) {
        case Byte:
        case Analogue: record[0] = toByte(values[0]); break;
        case Statistics:
            for (std::size_t i = 0; i < 4; ++i) record[i] = toByte(values[i]);
            break;
        case Word:
        case Frequency:
        case Count: putWord(0, values[0]); break;
        case Event:
        case HiResEvent: record[0] = 0; break;
        case AnalogueEvent: record[4] = toByte(values[0]); break;
        case StateEvent: record[4] = LowByte(Clamp8(values[0])); break;
        case FrequencyEvent:
        case CountEvent: putWord(4, values[0]); break;
        default: return false;
    }
    return true;
}

}  // namespace qarv::comms
