#include "comms/files/vsk_channel_file.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/base/text.h"
#include "common/formats/byte_reader.h"
#include "common/formats/byte_writer.h"
#include "common/formats/channel_scale.h"
#include "common/formats/data_join.h"
#include "comms/files/data_file_writer.h"

namespace qarv::comms {
namespace {

// A logger's first block starts with the stream's two length bytes and three more; a handheld sends only the three.
constexpr std::size_t kLoggerLeadIn = 5;
constexpr std::size_t kHandheldLeadIn = 3;
constexpr std::size_t kBlockSize = 128;

constexpr Tenths kHour = 1h;

std::size_t LeadIn(const VskChannel& channel) {
    return channel.fromHandheld ? kHandheldLeadIn : kLoggerLeadIn;
}

int Clamp(Strategy strategy, int value) {
    const bool word =
        RecordSize(strategy) == 2 || strategy == Strategy::FrequencyEvent || strategy == Strategy::CountEvent;
    return word ? std::clamp(value, -kWordFullScale, kWordFullScale) : std::clamp(value, 0, kByteFullScale);
}

std::string ShortDate(const DateTime& t) {
    return Sprintf("%02u/%02u/%02u  %02u:%02u:%02u", t.day, t.month, t.year % 100U, t.hour, t.minute, t.second);
}

}  // namespace

PrepareResult VskChannelFile::Fail(PrepareError error, std::optional<DatMessage> message, std::string_view line) {
    log_.Write(line, Importance::Always);
    failure_ = message;
    return {.error = error, .message = message};
}

PrepareResult VskChannelFile::EP_PrepareDAT(const VskChannel& channel, ByteView firstBlock) {
    channel_ = channel;
    channel_.notepad = {};
    firstBlock_ = true;
    blockNumber_ = 0;
    headerSkip_ = LeadIn(channel) + kChannelSettingsSize;
    dataWritten_ = false;
    failure_.reset();
    known_ = {};
    offsetShift_ = 0;
    skip_ = 0;
    remaining_ = channel.streamLength;

    ByteReader in(firstBlock);
    in.Skip(LeadIn(channel));
    auto settings = ReadChannelSettings(in, channel.earliestYear);
    if (!settings) {
        return Fail(PrepareError::BadFirstBlock, std::nullopt,
                    Sprintf("EP_PrepareDAT - first block too short (%lu bytes)", firstBlock.size()));
    }
    const std::uint8_t firstHigh = in.U8();
    const std::uint8_t firstLow = in.U8();
    const bool hasFirstSample = in.Ok();

    DateTime start = settings->start;
    log_.Write(Sprintf("HeaderTime  (SiteID:%lu)  %02u/%02u/%04u  %02u:%02u:%02u", channel.loggerId, start.day,
                       start.month, start.year, start.hour, start.minute, start.second));

    entry_ = FindChannelFile(list_, channel.channelIndex + 1);
    if (entry_ == nullptr) {
        return Fail(PrepareError::CannotCreate, DatMessage::CannotCreate,
                    "FAILED TO FIND CHANNEL FILE NAME IN THE PARTY...");
    }

    const auto interval = DownloadInterval(*settings);
    if (!interval) {
        return Fail(PrepareError::IntervalOutOfRange, DatMessage::IntervalTooLarge,
                    Sprintf("EP_PrepareDAT - Interval out of range on site%lu :(In=%lu)(Dt=%lu)", channel.loggerId,
                            settings->Period().count(), static_cast<unsigned>(settings->type)));
    }
    interval_ = *interval;
    strategy_ = InputTypeToStrategy(settings->threshold, settings->type);
    // Every interval up to the hour that divides the hour starts on one of its boundaries.
    start = AlignedStart(start, interval_, kHour);

    // A count's first sample holds nothing when the logger started mid-day.
    if (settings->type == InputType::Count && hasFirstSample && (firstHigh & 0x7F) == 0 && firstLow == 0 &&
        TimeOfDay(start) != 0s) {
        start = TimeFrom(start, std::chrono::duration_cast<Seconds>(interval_));
        skip_ = 1;
    }

    const auto scale = CalculateOffsetRangeUnits(*settings, ReadScaleFields(channel.notepad, channel.channelIndex),
                                                 NumberedRate::PerHour);
    if (!scale) {
        return Fail(PrepareError::IntervalOutOfRange, DatMessage::IntervalTooLarge, "EP_PrepareDAT - no interval");
    }

    span_.loggerDataStart = start;
    const std::size_t sampleSize = LoggerSampleSize(strategy_);
    const std::size_t preamble = LeadIn(channel) + kChannelSettingsSize;
    const std::uint64_t samples = channel.streamLength > preamble ? (channel.streamLength - preamble) / sampleSize : 0;
    span_.loggerDataEnd =
        TimeFrom(start, std::chrono::duration_cast<Seconds>(interval_ * static_cast<std::int64_t>(samples)));

    const DataFileHeader wanted{.site = channel.siteName,
                                .strategy = strategy_,
                                .start = start,
                                .interval = interval_,
                                .measurand = entry_->channelName,
                                .units = scale->units,
                                .range = scale->range,
                                .offset = scale->offset};
    settings->start = start;
    const std::string path = entry_->Path();

    if (!files_.Exists(path)) return CreateNew(path, wanted, *settings);

    // A file held by another program is not ours to replace.
    const auto file = files_.Open(path, OpenMode::Update, Sharing::None);
    if (!file) {
        return Fail(PrepareError::CannotCreate, DatMessage::CannotAppend,
                    Sprintf("EP_PrepareDAT - Failed to open existing file (%s) - error=%lu", path, files_.LastError()));
    }
    PrepareResult result = PrepareExisting(*file, wanted, scale->perCount);
    if (result.Ok()) {
        StartStream(*settings);
        result.skippedSamples = skip_;
    }
    return result;
}

PrepareResult VskChannelFile::CreateNew(const std::string& path, const DataFileHeader& wanted,
                                        const ChannelSettings& settings) {
    PendingFile pending(files_, path);
    if (!pending.Ok()) {
        return Fail(PrepareError::CannotCreate, DatMessage::CannotCreate,
                    Sprintf("EP_PrepareDAT - Failed to create new file (%s) - error=%lu", path, files_.LastError()));
    }
    pending.Write(EncodeDataFileHeader(wanted));
    if (!pending.CommitAsNew()) {
        return Fail(PrepareError::HeaderWriteFailed, DatMessage::CannotAppend,
                    "EP_PrepareDAT - error writing header to data file.");
    }
    entry_->written = true;
    fileStart_ = wanted.start;
    span_.fileDataStart = span_.fileDataEnd = wanted.start;
    StartStream(settings);
    return {.skippedSamples = IsTimeStamped(strategy_) ? 0 : skip_};
}

void VskChannelFile::StartStream(const ChannelSettings& settings) {
    stream_.emplace(StreamFormat{StreamSource::Download, settings, fileStart_, interval_, channel_.earliestYear});
    stream_->OnTimeMark([this](const DateTime& mark) {
        log_.Write(Sprintf("Header Found (SiteID:%lu)  %s", channel_.loggerId, ShortDate(mark)));
    });
}

PrepareResult VskChannelFile::Refused(JoinRefusal refusal, const DataFileHeader& file, std::uint64_t missing) {
    switch (refusal) {
        case JoinRefusal::IntervalDiffers:
            return Fail(PrepareError::IntervalOrStrategyDiffer, DatMessage::RateDiffers,
                        "EP_PrepareDAT - interval mismatch 1");
        case JoinRefusal::RangeDiffers:
            return Fail(PrepareError::RangeDiffers, DatMessage::RangeDiffers,
                        file.range > 0 ? "EP_PrepareDAT - range mismatch 1" : "EP_PrepareDAT - range mismatch 2");
        case JoinRefusal::GapTooLong:
            return Fail(PrepareError::GapTooLong, DatMessage::GapTooLong,
                        Sprintf("EP_PrepareDAT - Gap of %llu missing samples would make the data file too large to "
                                "read",
                                static_cast<unsigned long long>(missing)));
        default:
            return Fail(PrepareError::IntervalOrStrategyDiffer, DatMessage::TypeDiffers,
                        "EP_PrepareDAT - data type mismatch 2");
    }
}

PrepareResult VskChannelFile::PrepareExisting(File& file, const DataFileHeader& wanted, double perCount) {
    // Its interval as stored: a channel whose interval does not divide an hour keeps it in its file.
    const auto header = DataFile_GetStoredHeader(files_, file, log_);
    if (!header) {
        return Fail(PrepareError::HeaderReadFailed, DatMessage::CannotRead,
                    "EP_PrepareDAT - error reading header from file");
    }
    span_.fileDataStart = header->start;
    const auto end = ReadFileEnd(file, strategy_);
    if (!end) {
        return Fail(PrepareError::LengthUnknown, DatMessage::NotADataFile,
                    "EP_PrepareDAT - Error getting data file length");
    }
    const std::size_t recordSize = RecordSize(strategy_);
    const JoinPlan plan = PlanJoin(*header, *end, {.header = wanted}, kVskChannelJoin);
    if (!plan.Ok()) return Refused(*plan.refusal, *header, plan.missing);
    const auto records = static_cast<std::int64_t>(RecordCount(plan.keptSize, recordSize));
    if (perCount != 0) {
        const double shift = std::round(plan.offsetShift / perCount);
        offsetShift_ = static_cast<int>(std::clamp<double>(shift, -kWordFullScale, kWordFullScale));
    }
    fileStart_ = header->start;
    known_ = KnownEvents(plan);
    span_.fileDataEnd = TimeFrom(fileStart_, std::chrono::duration_cast<Seconds>(interval_ * records));
    if (!IsTimeStamped(strategy_)) {
        const auto bytes = static_cast<std::int64_t>(recordSize);
        log_.Write(Sprintf("Prepare. (SiteID:%lu)  PadSize:%ld TimeDiff:%ld FileStart:%lu LoggerStart:%ld",
                           channel_.loggerId, (plan.firstNew - records) * bytes, (wanted.start - fileStart_).count(),
                           plan.keptSize, plan.firstNew * bytes));
        skip_ += plan.skip;
    }
    if (!WriteJoin(file, plan, strategy_)) {
        // Where a series' end record was to go and nothing else, that cut is what failed.
        if (plan.keptSize < SizeOfWholeRecords(end->size, recordSize) && plan.closing.empty() && plan.missing == 0) {
            return Fail(PrepareError::EndNotFound, DatMessage::NotADataFile,
                        "EP_PrepareDAT - Error seeking end of data file");
        }
        return Fail(PrepareError::GapWriteFailed, DatMessage::CannotWrite,
                    "EP_PrepareDAT - Error apending gap to data file");
    }
    return {};
}

void VskChannelFile::AddRecord(ByteWriter& out, ChannelRecord record) {
    if (skip_ > 0) {
        --skip_;
        return;
    }
    if (IsTimeStamped(strategy_)) {
        const auto index = static_cast<std::uint32_t>(std::max<std::int64_t>(record.index, 0));
        // The first events of a stream may be in the file already.
        if (known_.Held(index)) return;
    }
    if (offsetShift_ != 0 && strategy_ != Strategy::StateEvent && !IsPlainEvent(strategy_)) {
        const std::size_t shifted = strategy_ == Strategy::Statistics ? 3 : 1;
        for (std::size_t i = 0; i < shifted; ++i) record.values[i] = Clamp(strategy_, record.values[i] + offsetShift_);
    }
    WriteChannelRecord(out, strategy_, record);
}

bool VskChannelFile::EP_AppendDAT(ByteView block) {
    if (entry_ == nullptr || !stream_) return false;
    const std::string path = entry_->Path();
    const auto file = files_.Open(path, OpenMode::Update, Sharing::None);
    if (!file) {
        failure_ = DatMessage::CannotAppend;
        return false;
    }
    const auto size = file->Size();
    if (!size) {
        failure_ = DatMessage::NoFileEnd;
        return false;
    }

    ++blockNumber_;
    const std::uint32_t expected = std::min<std::uint32_t>(kBlockSize, remaining_);
    if (block.size() != expected) {
        // The block's number, the length byte of its frame (its data and two more), its data, what was to come, and
        // the logger's features.
        const auto lengthByte = static_cast<unsigned>((block.size() + 2) & 0xFF);
        log_.Write(Sprintf("Error downloading data: %d %02x %02x %02x %02x", blockNumber_, lengthByte, block.size(),
                           remaining_, channel_.features),
                   Importance::Always);
        return false;
    }
    remaining_ -= expected;

    ByteView samples = block;
    if (firstBlock_) {
        samples = samples.subspan(std::min(samples.size(), headerSkip_));
        headerSkip_ = 0;
        firstBlock_ = false;
    }
    ByteWriter out;
    for (const ChannelRecord& record : stream_->Decode(samples)) AddRecord(out, record);

    PendingAppend append(*file, SizeOfWholeRecords(*size, RecordSize(strategy_)));
    if (out.Size() > 0) append.Write(out.View());
    if (!append.Commit()) {
        failure_ = DatMessage::CannotWrite;
        return false;
    }
    dataWritten_ = true;
    if (out.Size() > 0) {
        entry_->written = true;
        log_.Write(Sprintf("Appended (SiteID:%lu)  (%lu bytes written to data file: %s)", channel_.loggerId, out.Size(),
                           path));
    } else {
        // Offset is what is still to be skipped of the values that the file holds, in the stream's bytes; Skip the
        // bytes still to be passed before the first value.
        const std::uint64_t skipBytes = IsTimeStamped(strategy_) ? 0 : skip_ * RecordSize(strategy_);
        log_.Write(
            Sprintf("****NO DATA Appended  (SiteID:%lu)  File Name:%s Length:%lu Offset:%lu TotalLen:%lu "
                    "Skip:%lu Strategy:%lu ValOffset:%ld",
                    channel_.loggerId, path, remaining_, skipBytes, channel_.streamLength, headerSkip_,
                    static_cast<unsigned>(strategy_), offsetShift_));
    }
    log_.Write("EP_AppendDAT Finished");
    return true;
}

bool VskChannelFile::FinishEventFile() {
    if (entry_ == nullptr || !stream_ || !IsTimeStamped(strategy_)) return true;
    const auto closing = stream_->ClosingIndex();
    if (!closing || *closing < 0) return true;

    const auto file = files_.Open(entry_->Path(), OpenMode::Update, Sharing::None);
    const auto end = file ? ReadFileEnd(*file, strategy_) : std::nullopt;
    if (!end) return false;
    const auto n = static_cast<std::uint32_t>(*closing);
    if (end->lastEvent) {
        const std::uint32_t lastIndex = *end->lastEvent & kEventIndexMask;
        if (n < lastIndex || (end->closed && n == lastIndex)) return true;
    }
    ByteWriter closingRecords;
    WriteEndOfEvents(closingRecords, strategy_, n);
    PendingAppend append(*file, SizeOfWholeRecords(end->size, RecordSize(strategy_)));
    append.Write(closingRecords.View());
    if (!append.Commit()) {
        failure_ = DatMessage::CannotWrite;
        return false;
    }
    return true;
}

}  // namespace qarv::comms
