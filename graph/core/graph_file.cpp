#include "graph/core/graph_file.h"

#include "common/formats/archive.h"

namespace qarv::graph {
namespace {

constexpr std::uint16_t kVersionWithoutSubtitle = 101;
constexpr std::uint16_t kVersion = 102;

constexpr std::uint16_t kSchema = 100;
constexpr ArchiveClass kLineClass{"CDataLine", kSchema};
constexpr ArchiveClass kVerticalClass{"CVerticalAnnotation", kSchema};
constexpr ArchiveClass kHorizontalClass{"CHorizontalAnnotation", kSchema};

constexpr std::size_t kReservedSize = 60;
constexpr std::int32_t kNone = -1;

// Far beyond what any screen gives.
constexpr int kMostDivisions = 10'000;
constexpr int kLargestBox = 1'000'000;
constexpr int kWidestBar = 1'000;

int ReadBetween(ByteReader& in, int lowest, int highest) {
    const std::int32_t value = in.I32();
    if (value < lowest || value > highest) in.Fail();
    return in.Ok() ? value : lowest;
}

float ReadFinite(ByteReader& in) {
    const float value = in.F32();
    if (!std::isfinite(value)) in.Fail();
    return value;
}

DateTime ReadValidTime(ByteReader& in) {
    const DateTime time = ReadDateTime(in);
    if (!IsValid(time)) in.Fail();
    return time;
}

// The field of a row without a summary period is unused, and may hold anything.
int ReadSummaryField(ByteReader& in, const Summary& summary, int highest, int standIn) {
    if (summary.period) return ReadBetween(in, 0, highest);
    const std::int32_t value = in.I32();
    return value >= 0 && value <= highest ? value : standIn;
}

CLineStyles ReadStyles(ByteReader& in) {
    CLineStyles styles;
    for (RowStyle& row : styles.look.rows) row.pen.colour = ReadBetween(in, 0, kLineColourCount - 1);
    for (RowStyle& row : styles.look.rows) row.pen.style = ReadBetween(in, 0, kPenStyleCount - 1);
    for (RowStyle& row : styles.look.rows) row.shown = in.I32() != 0;
    styles.look.deviation = static_cast<DeviationMethod>(ReadBetween(in, 0, 1));
    styles.isDefault = in.I32() != 0;
    styles.typeName = in.Text(kLineTypeNameSize).substr(0, kLineTypeNameSize - 1);
    styles.scale.range = in.F32();
    styles.scale.offset = in.F32();
    styles.scale.units = in.Text(kUnitsSize).substr(0, kUnitsSize - 1);
    return styles;
}

void WriteStyles(ByteWriter& out, const CLineStyles& styles) {
    for (const RowStyle& row : styles.look.rows) out.I32(row.pen.colour);
    for (const RowStyle& row : styles.look.rows) out.I32(row.pen.style);
    for (const RowStyle& row : styles.look.rows) out.I32(row.shown);
    out.I32(static_cast<std::int32_t>(styles.look.deviation)).I32(styles.isDefault);
    out.Text(styles.typeName, kLineTypeNameSize);
    out.F32(styles.scale.range).F32(styles.scale.offset).Text(styles.scale.units, kUnitsSize);
}

StoredLine ReadLine(ByteReader& in) {
    StoredLine line{.path = ReadArchiveString(in)};
    for (RowSettings& row : line.rows) {
        const int period = ReadBetween(in, kNone, kSummaryPeriods.size() - 1);
        if (period != kNone) row.summary.period = kSummaryPeriods[static_cast<std::size_t>(period)];
    }
    for (RowSettings& row : line.rows) {
        constexpr int kMean = static_cast<int>(SummaryType::Mean);
        row.summary.type = SummaryType{ReadSummaryField(in, row.summary, kSummaryTypes.size() - 1, kMean)};
    }
    for (RowSettings& row : line.rows) row.summary.dayStartHour = ReadSummaryField(in, row.summary, 23, 0);
    for (RowSettings& row : line.rows) row.locked = in.I32() != 0;
    for (RowSettings& row : line.rows) row.lockTime = row.locked ? ReadValidTime(in) : ReadDateTime(in);
    line.styles = ReadStyles(in);
    return line;
}

std::int32_t PeriodNumber(const Summary& summary) {
    if (!summary.period) return kNone;
    return static_cast<std::int32_t>(std::ranges::find(kSummaryPeriods, *summary.period) - kSummaryPeriods.begin());
}

void WriteLine(ByteWriter& out, const StoredLine& line) {
    WriteArchiveString(out, line.path);
    for (const RowSettings& row : line.rows) out.I32(PeriodNumber(row.summary));
    for (const RowSettings& row : line.rows) out.I32(static_cast<std::int32_t>(row.summary.type));
    for (const RowSettings& row : line.rows) out.I32(row.summary.dayStartHour);
    for (const RowSettings& row : line.rows) out.I32(row.locked);
    for (const RowSettings& row : line.rows) WriteDateTime(out, row.lockTime);
    WriteStyles(out, line.styles);
}

void ReadBox(ByteReader& in, CAnnotation& annotation) {
    annotation.text = ReadArchiveString(in);
    annotation.boxSize = {ReadBetween(in, 0, kLargestBox), ReadBetween(in, 0, kLargestBox)};
    annotation.boxPosition = ReadBetween(in, 0, 100);
    annotation.lineColour = Colour{in.U32()};
    annotation.boxColour = Colour{in.U32()};
    annotation.lineWidth = ReadBetween(in, 0, kWidestBar);
}

void WriteBox(ByteWriter& out, const CAnnotation& annotation) {
    WriteArchiveString(out, annotation.text);
    out.I32(annotation.boxSize.width).I32(annotation.boxSize.height).I32(annotation.boxPosition);
    out.U32(static_cast<std::uint32_t>(annotation.lineColour)).U32(static_cast<std::uint32_t>(annotation.boxColour));
    out.I32(annotation.lineWidth);
}

std::shared_ptr<CAnnotation> ReadVertical(ByteReader& in) {
    auto annotation = std::make_shared<CVerticalAnnotation>();
    annotation->time = ReadValidTime(in);
    annotation->isFlipped = in.I32() != 0;
    ReadBox(in, *annotation);
    return annotation;
}

std::shared_ptr<CAnnotation> ReadHorizontal(ByteReader& in) {
    auto annotation = std::make_shared<CHorizontalAnnotation>();
    annotation->level = in.F32();
    annotation->isFlipped = in.I32() == 0;
    const std::uint8_t axis = in.U8();
    if (axis > kRight) in.Fail();
    annotation->axis = axis == kRight ? kRight : kLeft;
    ReadBox(in, *annotation);
    return annotation;
}

void WriteAnnotation(ByteWriter& out, ArchiveTagWriter& tags, const CAnnotation& annotation) {
    if (const auto* vertical = dynamic_cast<const CVerticalAnnotation*>(&annotation)) {
        tags.Write(out, kVerticalClass);
        WriteDateTime(out, vertical->time);
        out.I32(vertical->isFlipped);
    } else {
        const auto& horizontal = dynamic_cast<const CHorizontalAnnotation&>(annotation);
        tags.Write(out, kHorizontalClass);
        out.F32(horizontal.level).I32(!horizontal.isFlipped).U8(horizontal.axis);
    }
    WriteBox(out, annotation);
}

GraphRange ReadRange(ByteReader& in) {
    GraphRange range{.time = {ReadValidTime(in), Seconds{ReadBetween(in, 0, INT32_MAX)}}};
    for (ValueRange& values : range.values) values.top = ReadFinite(in);
    for (ValueRange& values : range.values) values.bottom = ReadFinite(in);
    return range;
}

void WriteTimeRange(ByteWriter& out, const TimeRange& time) {
    WriteDateTime(out, time.start);
    out.I32(static_cast<std::int32_t>(std::min(time.span, kLongestSpan).count()));
}

void WriteRange(ByteWriter& out, const GraphRange& range) {
    WriteTimeRange(out, range.time);
    for (const ValueRange& values : range.values) out.F32(values.top);
    for (const ValueRange& values : range.values) out.F32(values.bottom);
}

float ReadResolution(ByteReader& in) {
    const Page page{.resolution = in.F32()};
    for (const float resolution : {kLowResolution, kMediumResolution, kHighResolution}) {
        if (page.HasResolution(resolution)) return resolution;
    }
    in.Fail();
    return kLowResolution;
}

}  // namespace

std::optional<GraphFile> ReadGraphFile(ByteView bytes) {
    ByteReader in(bytes);
    const std::uint16_t version = in.U16();
    if (version != kVersion && version != kVersionWithoutSubtitle) return std::nullopt;

    GraphFile file;
    ArchiveTagReader tags;
    std::vector<std::optional<std::size_t>> places(ReadArchiveCount(in));  // Of each entry, in file.lines.
    for (auto& place : places) {
        if (!tags.Read(in, {kLineClass})) continue;
        place = file.lines.size();
        file.lines.push_back(ReadLine(in));
    }
    file.title = ReadArchiveString(in);
    file.logicalSize = {in.I32(), in.I32()};
    file.range = ReadRange(in);
    file.timeDivisions = ReadBetween(in, 0, kMostDivisions);
    file.yDivisions = ReadBetween(in, 0, kMostDivisions);
    file.resolution = ReadResolution(in);
    file.columns = Columns::Read(in);
    in.Skip(kReservedSize);
    for (auto& axisLine : file.axisLines) {
        if (const std::uint32_t entry = in.U32(); entry < places.size()) axisLine = places[entry];
    }
    if (const std::uint32_t embeddedItems = in.U32(); embeddedItems != 0) in.Fail();
    for (std::size_t count = ReadArchiveCount(in); count > 0; --count) {
        if (const auto type = tags.Read(in, {kVerticalClass, kHorizontalClass})) {
            file.annotations.push_back(type == kVerticalClass ? ReadVertical(in) : ReadHorizontal(in));
        }
    }
    if (version == kVersion) file.subtitle = ReadArchiveString(in);
    if (!in.Ok()) return std::nullopt;
    return file;
}

Bytes EncodeGraphFile(const GraphFile& file) {
    ByteWriter out;
    ArchiveTagWriter tags;
    out.U16(kVersion);
    WriteArchiveCount(out, file.lines.size());
    for (const StoredLine& line : file.lines) {
        tags.Write(out, kLineClass);
        WriteLine(out, line);
    }
    WriteArchiveString(out, file.title);
    out.I32(file.logicalSize.width).I32(file.logicalSize.height);
    WriteRange(out, file.range);
    out.I32(file.timeDivisions).I32(file.yDivisions).F32(file.resolution);
    file.columns.Write(out);
    out.Fill(kReservedSize);
    for (const auto& place : file.axisLines) out.I32(place ? static_cast<std::int32_t>(*place) : kNone);
    out.U32(0);  // A graph holds no embedded items.
    WriteArchiveCount(out, file.annotations.size());
    for (const auto& annotation : file.annotations) WriteAnnotation(out, tags, *annotation);
    WriteArchiveString(out, file.subtitle);
    return out.Take();
}

Bytes EncodeGraphRangeRecord(const GraphRange& range, const CDataLine& firstLine, std::uint32_t window) {
    DataFileHeader header = firstLine.Header();
    header.units = firstLine.Scale().units;
    header.range = firstLine.Scale().range;
    header.offset = firstLine.Scale().offset;

    ByteWriter out;
    WriteTimeRange(out, range.time);
    out.F32(range.values[kLeft].top).F32(range.values[kLeft].bottom);
    WriteDataFileHeader(out, header);
    return out.U32(window).I32(firstLine.Info().sampleCount).Take();
}

}  // namespace qarv::graph
