#include "chooser/core/file_details.h"

#include <algorithm>
#include <limits>

#include "chooser/res/resource.h"
#include "common/base/text.h"
#include "common/formats/link_file.h"
#include "common/formats/series_length.h"
#include "common/formats/sum_line.h"
#include "common/formats/zkj_file.h"

namespace qarv::chooser {
namespace {

constexpr DateTime kUndated{.minute = kNoDates};
constexpr std::size_t kLongestSumLine = 32767;
constexpr int kChannelRow = 4;
constexpr int kMeasurandField = 2;

// As much of the file as there is, up to that length.
Bytes ReadStart(File& file, std::size_t length) {
    Bytes bytes(length);
    bytes.resize(file.ReadAt(0, bytes).value_or(0));
    return bytes;
}

std::optional<FileDetails> ReadChannelData(File& file, const DetailsReader& reader) {
    const auto header = ReadDataFileHeader(file);
    if (!header || header->strategy == Strategy::Byte || header->strategy == Strategy::Word) return std::nullopt;
    const auto length = SeriesLength(file, header->strategy);
    if (!length) return std::nullopt;

    constexpr Seconds kLongest{std::numeric_limits<std::int32_t>::max()};
    const Seconds duration = std::min(SeriesDuration(header->interval, *length), kLongest);
    return FileDetails{'D', *header, reader.timeFrom(header->start, static_cast<std::int32_t>(duration.count()))};
}

std::optional<FileDetails> ReadPartList(File& file) {
    auto header = ReadLinkSeriesHeader(ReadStart(file, kLinkFileHeaderSize));
    if (!header) return std::nullopt;
    header->start.minute = kNoDates;
    return FileDetails{'L', *header, kUndated};
}

FileDetails ReadSum(File& file) {
    const Bytes bytes = ReadStart(file, kLongestSumLine);
    const SumLine line = SumLineTitles(UpToNul(AsText(bytes)));
    return {'S', {.site = line.site, .start = kUndated, .measurand = line.measurand}, kUndated};
}

std::optional<FileDetails> ReadHandheldRoute(File& file, const TextSource& text) {
    const auto zkj = ReadZkjHeader(ReadStart(file, kLargestZkjHeader));
    if (!zkj) return std::nullopt;
    const InputType type = zkj->settings.type;
    const auto measurand = GetHeaderField(zkj->text, kChannelRow, kMeasurandField);
    const DataFileHeader header{
        .site = ZkjSiteName(zkj->text).value_or(""),
        .strategy = InputTypeToStrategy(false, type),
        .start = zkj->preamble ? zkj->preamble->start : kUndated,
        .measurand = measurand.value_or(text(IDS_EVENT + static_cast<int>(type))).substr(0, kMeasurandSize - 1)};
    return FileDetails{'Z', header, zkj->preamble ? zkj->preamble->end : kUndated};
}

}  // namespace

std::optional<DataFileKind> DataFileKindOf(std::string_view name) {
    const std::size_t point = name.rfind('.');
    if (point == name.npos) return std::nullopt;
    const std::string extension = ToLower(name.substr(point + 1, 3));
    if (extension == "dat" || std::ranges::count_if(extension, IsDigit) == 3) return DataFileKind::Data;
    if (extension == "zkj") return DataFileKind::HandheldRoute;
    if (extension == "sum") return DataFileKind::Sum;
    if (extension == "lnk") return DataFileKind::PartList;
    return std::nullopt;
}

std::optional<FileDetails> DetailsReader::Read(const std::string& path) const {
    const auto kind = DataFileKindOf(path);
    const auto file = kind ? files.Open(path, OpenMode::Read, Sharing::None) : nullptr;
    if (!file) return std::nullopt;
    switch (*kind) {
        case DataFileKind::HandheldRoute: return ReadHandheldRoute(*file, text);
        case DataFileKind::Sum: return ReadSum(*file);
        case DataFileKind::PartList: return ReadPartList(*file);
        default: return ReadChannelData(*file, *this);
    }
}

}  // namespace qarv::chooser
