#include "local/core/channel_record.h"

#include "common/base/text.h"
#include "common/formats/data_join.h"

namespace qarv::local {
namespace {

bool DerivesFrom(const DataFileHeader& header) {
    return MergeRecordSize(header.strategy) != 0 && header.interval.count() > 0 && header.start.month >= 1 &&
           header.start.month <= 12;
}

}  // namespace

std::string ChannelFilePath(const std::string& folder, std::uint16_t loggerId, std::uint16_t channel) {
    return Sprintf("%s%04d_%02d.dat", folder, loggerId, channel);
}

std::size_t MergeRecordSize(Strategy strategy) {
    using enum Strategy;
    switch (strategy) {
        case Analogue:
        case Statistics:
        case Frequency:
        case Count:
        case Event:
        case AnalogueEvent:
        case StateEvent:
        case FrequencyEvent:
        case CountEvent:
        case HiResEvent: return RecordSize(strategy);
        default: return 0;
    }
}

bool ReadChannelFileBytes(ByteView bytes, ChannelFileRecord& record) {
    if (bytes.size() < kDataFileHeaderSize) return false;
    ByteReader in(bytes);
    const auto header = ReadDataFileHeader(in);
    if (!header || !DerivesFrom(*header)) return false;
    record.header = *header;
    record.recordSize = MergeRecordSize(header->strategy);
    record.isEventFile = IsTimeStamped(header->strategy);
    record.dataBytes = SizeOfWholeRecords(bytes.size(), record.recordSize) - kDataFileHeaderSize;
    const ByteView records = bytes.subspan(kDataFileHeaderSize, record.dataBytes);
    if (record.isEventFile) {
        const FileEnd end = ReadFileEnd(records, bytes.size(), header->strategy);
        record.lastEventTime = end.lastEvent.value_or(0);
        record.trailingCount = static_cast<int>(end.trailing);
        record.endsWithEndRecord = end.closed;
        record.end = header->interval * std::int64_t{record.lastEventTime & kEventIndexMask};
    } else {
        record.lastEventTime = 0;
        record.trailingCount = 0;
        record.endsWithEndRecord = false;
        record.end = header->interval * static_cast<std::int64_t>(record.dataBytes / record.recordSize);
    }
    return true;
}

bool ReadChannelFileHeader(FileSystem& files, ChannelFileRecord& record) {
    if (record.path.empty()) record.path = ChannelFilePath(record.folder, record.loggerId, record.channel);
    const auto bytes = ReadWholeFile(files, record.path, Sharing::None);
    return bytes && ReadChannelFileBytes(*bytes, record);
}

void StartEmptySeries(ChannelFileRecord& record) {
    record.dataBytes = 0;
    record.end = Tenths{0};
    record.lastEventTime = 0;
    record.trailingCount = 0;
    record.endsWithEndRecord = false;
}

}  // namespace qarv::local
