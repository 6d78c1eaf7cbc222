#include "datafiles/core/library.h"

#include <algorithm>
#include <cmath>

#include "datafiles/core/raw_values.h"

namespace qarv::datafiles {
namespace {

constexpr std::size_t kSavedPieceSize = 64 * 1024;

// A sum stands for its operands; anything else, a part list too, for itself.
void CollectFiles(const ItemTable& items, DataHandle handle, std::vector<const DataInfo*>& files) {
    const Item* item = items.Find(handle);
    if (!item) return;
    if (!item->Info().IsSum()) return files.push_back(&item->Info());
    CollectFiles(items, item->Info().leftOperand, files);
    CollectFiles(items, item->Info().rightOperand, files);
}

std::vector<const DataInfo*> FilesBehind(const ItemTable& items, DataHandle handle) {
    std::vector<const DataInfo*> files;
    CollectFiles(items, handle, files);
    return files;
}

// The values of one record; none for a strategy that cannot be saved.
std::vector<Statistic> SavedValues(Strategy strategy) {
    using enum Statistic;
    switch (strategy) {
        case Strategy::Statistics: return {Maximum, Minimum, Mean, Deviation};
        case Strategy::Analogue:
        case Strategy::Frequency:
        case Strategy::Count: return {Mean};
        default: return {};
    }
}

// A value that its record cannot hold is written as missing.
void WriteValue(ByteWriter& out, const DataInfo& info, double raw) {
    const bool isWord = RecordSize(info.header.strategy) == sizeof(std::int16_t);
    const double fullScale = isWord ? kWordFullScale : kByteFullScale;
    const double stored = std::trunc(WholeValue(raw) * fullScale / info.scale);
    const bool fits = WholeValue(raw) != kMissingSample && stored <= fullScale && stored >= (isWord ? -fullScale : 0);
    if (isWord) {
        out.I16(fits ? static_cast<std::int16_t>(stored) : kMissingWord);
    } else {
        out.U8(fits ? static_cast<std::uint8_t>(stored) : kMissingByte);
    }
}

}  // namespace

DataHandle Library::OpenData(const std::string& text, OpenOptions options, const std::string& caption) {
    return Opener(state_, options, caption).Open(text);
}

std::optional<DataInfo> Library::GetDataInfo(DataHandle handle) {
    const Item* item = state_.items.Find(handle);
    return item ? std::optional(item->Describe()) : std::nullopt;
}

std::int16_t Library::GetData(DataHandle handle, std::int32_t index, const SampleRequest& request) {
    const std::int32_t value = WholeValue(GetSample(handle, index, request));
    if (value == kMissingSample) return kMissingWord;
    const bool isRate = state_.items.Find(handle)->Info().valueLimit > kMissingWord;
    return static_cast<std::int16_t>(isRate ? value / kOneEvent : value);
}

std::int16_t Library::GetDataSum(DataHandle handle) {
    const Item* item = state_.items.Find(handle);
    return item ? item->Info().runningValue : 0;
}

bool Library::SetDataSum(DataHandle handle, std::int16_t value) {
    Item* item = state_.items.Find(handle);
    if (!item || item->Info().IsSum()) return false;
    item->SetRunningValue(value);
    return true;
}

bool Library::IsDataMine(DataHandle handle, std::uint32_t dataChange) {
    return std::ranges::any_of(FilesBehind(state_.items, handle), [&](const DataInfo* file) {
        return file->loggerId == dataChange >> 16 && file->channel == LowByte(dataChange) && !file->isTemporary;
    });
}

std::vector<std::uint16_t> Library::LoggerOfEachFile(DataHandle handle) const {
    std::vector<std::uint16_t> loggers;
    for (const DataInfo* file : FilesBehind(state_.items, handle)) loggers.push_back(file->loggerId);
    return loggers;
}

std::vector<std::uint16_t> Library::DistinctLoggers(DataHandle handle) const {
    std::vector<std::uint16_t> loggers;
    for (const std::uint16_t logger : LoggerOfEachFile(handle)) {
        if (std::ranges::find(loggers, logger) == loggers.end()) loggers.push_back(logger);
    }
    return loggers;
}

bool Library::SaveDatFromZKJ(DataHandle handle, const std::string& path) {
    const Item* item = state_.items.Find(handle);
    if (!item || item->Info().kind != ItemKind::HandheldFile) return false;

    // This header has the strategy of the records themselves, not the one that they are presented under.
    PendingFile file(state_.environment.Files(), path);
    file.Write(EncodeDataFileHeader(item->Info().mainHeader));
    file.Write(item->DecodedRecords());
    return file.Commit();
}

bool Library::SaveDat(DataHandle handle, const std::string& path) {
    Item* item = state_.items.Find(handle);
    if (!item) return false;
    const DataInfo& info = item->Info();
    const std::vector<Statistic> values = SavedValues(info.header.strategy);
    if (values.empty()) return false;

    PendingFile file(state_.environment.Files(), path);
    const std::uint64_t earlierFailures = state_.records.failedReads;
    ByteWriter out;
    WriteDataFileHeader(out, info.header);
    for (std::int32_t index = 0; index < info.sampleCount && file.Ok(); ++index) {
        for (const Statistic value : values) WriteValue(out, info, item->Read(index, {value}));
        if (state_.records.failedReads != earlierFailures) return false;
        if (out.Size() >= kSavedPieceSize) file.Write(out.Take());
    }
    file.Write(out.View());
    return file.Commit();
}

}  // namespace qarv::datafiles
