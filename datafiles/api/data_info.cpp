#include "datafiles/api/data_info.h"

#include <algorithm>
#include <type_traits>

namespace qarv::datafiles {
namespace {

constexpr std::size_t kPreambleSize = 31;
constexpr std::size_t kTextHeaderSize = 360;
constexpr std::size_t kChannelSettingsSize = 16;

// The record's one description, for writing and for reading.
template <typename Codec, typename Info>
void VisitFields(Codec& field, Info& info, const RecordLayout& layout) {
    field.Number(info.handle);
    field.Text(info.fileName, kFileNameSize);
    field.Text(info.mainPath, layout.pathSize);
    field.Text(info.tempPath, layout.pathSize);
    field.Header(info.header);
    field.Header(info.mainHeader);
    field.Header(info.tempHeader);
    field.Number(info.sampleCount);
    field.Number(info.mainCount);
    field.Number(info.tempCount);
    field.Real(info.scale);
    field.Reserved(2);
    field.Number(info.cacheCopy);
    field.Number(info.cacheStart);
    field.Number(info.cacheSize);
    field.Number(info.runningValue);
    field.Number(info.inferenceFrom);
    field.Number(info.inferenceTo);
    field.Number(info.dayStartIndex);
    field.Number(info.samplesPerDay);
    field.Reserved(2);
    field.Number(info.copyOffset);
    field.Number(info.loggerId);
    field.Number(info.channel);
    field.Number(info.leftOperand);
    field.Number(info.rightOperand);
    field.Reserved(6);
    field.Derived(static_cast<std::uint16_t>(info.definition.size() + 4));
    field.Reserved(192);
    field.Number(info.kind);
    field.Number(info.leftShift);
    field.Number(info.rightShift);
    field.Real(info.preambleLevel);
    field.Number(info.isTemporary);
    for (auto& coefficient : info.coefficients) field.Real(coefficient);
    field.Number(info.divisorAdjust);
    field.Reserved(1);
    field.Block(info.zkjPreamble, kPreambleSize);
    field.Block(info.zkjTextHeader, kTextHeaderSize);
    field.Block(info.zkjChannelSettings, kChannelSettingsSize);
    field.Reserved(2);
    field.Number(info.rangeGiven);
    field.Reserved(4);
    field.Derived(static_cast<std::uint32_t>(info.definitionBlock));  // All of it for a 32-bit caller.
    field.Reserved(4);
    field.Number(info.eventCursor);
    field.Number(info.eventRecordSize);
    field.Number(info.mainEventRecords);
    field.Number(info.tempEventRecords);
    field.Text(info.lowLabel, kStateLabelSize);
    field.Text(info.highLabel, kStateLabelSize);
    field.Number(info.fileStrategy);
    field.Real(info.valueLimit);
    field.Number(info.definitionBlock);
    field.Reserved(20);
}

struct FieldWriter {
    template <typename T>
    void Number(T value) {
        const auto bits = static_cast<std::uint64_t>(value);
        for (std::size_t i = 0; i < sizeof(T); ++i) out.U8(static_cast<std::uint8_t>(bits >> 8 * i));
    }

    void Derived(auto value) { Number(value); }
    void Real(double value) { hasDoubles ? out.F64(value) : out.F32(static_cast<float>(value)); }
    void Text(std::string_view text, std::size_t size) { out.Text(text, size); }
    void Block(ByteView bytes, std::size_t size) {
        const std::size_t used = std::min(bytes.size(), size);
        out.Raw(bytes.first(used)).Fill(size - used);
    }
    void Header(const DataFileHeader& header) { WriteDataFileHeader(out, header); }
    void Reserved(std::size_t size) { out.Fill(size); }

    bool hasDoubles;
    ByteWriter out;
};

struct FieldReader {
    template <typename T>
    void Number(T& value) {
        std::uint64_t bits = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i) bits |= std::uint64_t{in.U8()} << 8 * i;
        value = static_cast<T>(bits);
    }

    void Derived(auto value) { in.Skip(sizeof value); }
    void Real(double& value) { value = hasDoubles ? in.F64() : in.F32(); }
    void Text(std::string& text, std::size_t size) { text = in.Text(size); }
    void Block(Bytes& bytes, std::size_t size) { bytes = ToBytes(in.Take(size)); }
    void Header(DataFileHeader& header) { header = ReadDataFileHeader(in).value_or(DataFileHeader{}); }
    void Reserved(std::size_t size) { in.Skip(size); }

    bool hasDoubles;
    ByteReader in;
};

}  // namespace

Bytes EncodeDataInfo(const DataInfo& info, const RecordLayout& layout) {
    FieldWriter writer{layout.hasDoubles};
    VisitFields(writer, info, layout);
    return writer.out.Take();
}

std::optional<DataInfo> ReadDataInfo(ByteView record, const RecordLayout& layout) {
    FieldReader reader{layout.hasDoubles, ByteReader(record)};
    DataInfo info;
    VisitFields(reader, info, layout);
    if (!reader.in.Ok()) return std::nullopt;
    return info;
}

}  // namespace qarv::datafiles
