#include "transfer/core/file_transfer.h"

#include <array>
#include <limits>

#include "common/base/path.h"
#include "common/base/text.h"
#include "common/formats/byte_reader.h"
#include "common/formats/byte_writer.h"
#include "common/formats/data_join.h"
#include "transfer/core/store_image.h"

namespace qarv::transfer {

namespace {

constexpr std::uint64_t kLargestStoreFile = std::numeric_limits<std::int32_t>::max();

// A moment as tenths of a second after the source file's start, which every other time is measured against.
using Moment = std::int64_t;

Moment TenthsBetween(const DateTime& later, const DateTime& earlier) {
    return static_cast<Moment>((later - earlier).count()) * 10;
}

DateTime AtMoment(const DateTime& origin, Moment moment) {
    const std::int64_t seconds = moment >= 0 ? moment / 10 : -((-moment + 9) / 10);
    return TimeFrom(origin, Seconds(seconds));
}

// What a transfer knows of a data file.
struct FileState {
    DataFileHeader header;
    std::size_t recordSize = 0;
    std::uint64_t records = 0;  // Whole records; a torn last one is not counted.
    bool events = false;
    Moment end = 0;              // After the last sample, or of the last event.
    std::int64_t lastTime = 0;   // Of the last event, in intervals, its flag cleared.
    std::uint64_t trailing = 0;  // The events of its last tick, closing records not among them.
    bool endsWithEndRecord = false;
    [[nodiscard]] std::int64_t Interval() const { return header.interval.count(); }
    [[nodiscard]] std::uint64_t WholeSize() const { return kDataFileHeaderSize + records * recordSize; }
};

void SetEnd(FileState& state, Moment start) {
    state.end = start + (state.events ? state.lastTime : static_cast<std::int64_t>(state.records)) * state.Interval();
}

bool AcceptKind(FileState& state) {
    state.recordSize = TransferRecordSize(state.header.strategy);
    state.events = IsTimeStamped(state.header.strategy);
    // A start that is no date would place the records nowhere, or a gap of centuries before them.
    return state.recordSize != 0 && state.Interval() > 0 && IsValid(state.header.start);
}

enum class TargetFound { None, Usable, Unusable };

// The store's file as it is; its last records are read to find its last event.
TargetFound ReadTargetState(FileSystem& store, const std::string& path, const DateTime& origin, FileState& state) {
    if (!store.Exists(path)) return TargetFound::None;
    const std::unique_ptr<File> file = store.Open(path, OpenMode::Read, Sharing::None);
    if (file == nullptr) return TargetFound::Unusable;
    const std::optional<std::uint64_t> size = file->Size();
    std::optional<DataFileHeader> header = ReadDataFileHeader(*file);
    if (!size || !header) return TargetFound::Unusable;
    state.header = std::move(*header);
    if (!AcceptKind(state)) return TargetFound::Unusable;
    state.records = (*size - kDataFileHeaderSize) / state.recordSize;
    const std::optional<FileEnd> end = ReadFileEnd(*file, state.header.strategy);
    if (!end) return TargetFound::Unusable;
    state.lastTime = end->lastEvent.value_or(0) & kEventIndexMask;
    state.trailing = end->trailing;
    state.endsWithEndRecord = end->closed;
    SetEnd(state, TenthsBetween(state.header.start, origin));
    return TargetFound::Usable;
}

int RefusalError(JoinRefusal refusal) {
    switch (refusal) {
        case JoinRefusal::StrategyDiffers: return kStrategiesDiffer;
        case JoinRefusal::IntervalDiffers: return kRatesDiffer;
        case JoinRefusal::RangeDiffers: return kRangesDiffer;
        case JoinRefusal::OffsetDiffers: return kOffsetsDiffer;
        case JoinRefusal::GapTooLong: return kGapTooLong;
        default: return kStrategyInvalid;
    }
}

// A new store file takes the site's name and the channel's name from the store's image of the site.
DataFileHeader NewTargetHeader(FileSystem& store, const StoreFolders& folders, int siteId, int channel,
                               DataFileHeader header) {
    const std::optional<Bytes> image = ReadWholeFile(store, StoreImagePath(folders.images, siteId));
    if (!image) return header;
    if (const std::optional<LoggerImage> read = ReadLoggerImage(*image, BrokenTables::KeepWholeOnes)) {
        const std::string site = read->SiteName();
        if (!site.empty()) header.site = site.substr(0, kSiteNameSize - 1);
        const LoggerTable* table = read->FindTableRecord(channel);
        if (table != nullptr && table->kind == static_cast<std::uint8_t>(header.strategy)) {
            const std::string label = ChannelLabelOf(*image, channel);
            if (!label.empty()) header.measurand = label.substr(0, kMeasurandSize - 1);
        }
    }
    return header;
}

class Transfer {
public:
    Transfer(const TransferJob& job, Source& source, FileSystem& store, const StoreFolders& folders,
             TransferEvents& events)
        : job_(job), source_(source), store_(store), folders_(folders), events_(events) {}

    TransferResult Run() {
        events_.Status(TransferStatus::Communicating);
        if (const SourceFailure begun = source_.Begin(); begun != SourceFailure::None) {
            return Fail(begun, kNoStartReply, kNoStartReply);
        }
        result_.error = Steps();
        if (result_.stopped) return result_;
        if (result_.error == kNoError) {
            source_.End();
            events_.Status(TransferStatus::Completed);
        } else {
            events_.Status(TransferStatus::Failed);
        }
        return result_;
    }

private:
    TransferResult Fail(SourceFailure failure, int broken, int refused) {
        result_.stopped = failure == SourceFailure::Stopped;
        result_.error = failure == SourceFailure::Broken ? broken : refused;
        if (!result_.stopped) events_.Status(TransferStatus::Failed);
        return result_;
    }

    // The error kind of a failed reading, or none; a stop is remembered.
    int Failed(SourceFailure failure, int broken, int refused) {
        if (failure == SourceFailure::None) return kNoError;
        if (failure == SourceFailure::Stopped) {
            result_.stopped = true;
            return -1;
        }
        return failure == SourceFailure::Broken ? broken : refused;
    }

    int Steps() {
        if (int error = ReadSourceName(); error != kNoError) return error;
        if (int error = ReadSource(); error != kNoError) return error;
        if (int error = ReadTarget(); error != kNoError) return error;
        if (int error = AppendNewData(); error != kNoError) return error;
        return MergeImage();
    }

    int ReadSourceName() {
        const std::string& path = job_.sourcePath;
        const std::size_t slash = path.rfind('\\');
        if (slash == std::string::npos) return kNoFolder;
        const std::string name = path.substr(slash + 1);
        if (name.rfind('(') == std::string::npos) return kNoBracket;
        const std::optional<int> channel = ChannelOfName(name);
        if (!channel) return kNoChannel;
        channel_ = *channel;
        return kNoError;
    }

    // The header is read again here: the file may have been replaced since it was listed.
    int ReadSource() {
        const LengthAnswer length = source_.Length(job_.sourcePath);
        if (int error = Failed(length.failure, kNoLengthReply, kLengthRefused)) return error;
        if (length.length < kDataFileHeaderSize) return kLengthRefused;
        const ReadAnswer headerBytes = source_.Read(job_.sourcePath, 0, kDataFileHeaderSize);
        if (int error = Failed(headerBytes.failure, kSamplesUnread, kSamplesUnread)) return error;
        ByteReader in(headerBytes.bytes);
        sourceState_.header = *ReadDataFileHeader(in);
        if (!AcceptKind(sourceState_)) return kStrategyInvalid;
        sourceState_.records = (length.length - kDataFileHeaderSize) / sourceState_.recordSize;
        if (sourceState_.events) {
            const std::uint64_t tailRecords = std::min<std::uint64_t>(sourceState_.records, 2);
            const std::uint64_t first = sourceState_.records - tailRecords;
            const ReadAnswer tail = source_.Read(job_.sourcePath, kDataFileHeaderSize + first * sourceState_.recordSize,
                                                 tailRecords * sourceState_.recordSize);
            const int tailError = source_.IsRemote() ? kEventTailBroken : kEventTailUnread;
            if (int error = Failed(tail.failure, tailError, tailError)) return error;
            const FileEnd end = ReadFileEnd(tail.bytes, length.length, sourceState_.header.strategy);
            sourceState_.lastTime = end.lastEvent.value_or(0) & kEventIndexMask;
        }
        SetEnd(sourceState_, 0);
        return kNoError;
    }

    int ReadTarget() {
        if (folders_.data.empty()) return kTargetNotWritten;
        targetPath_ = TargetPath(folders_, job_.siteId, channel_);
        const TargetFound found = ReadTargetState(store_, targetPath_, sourceState_.header.start, target_);
        if (found == TargetFound::Unusable) return kTargetNotWritten;
        if (found == TargetFound::Usable) return PlanTheJoin();
        newTarget_ = true;
        target_ = sourceState_;
        target_.header = NewTargetHeader(store_, folders_, job_.siteId, channel_, sourceState_.header);
        target_.records = 0;
        target_.lastTime = 0;
        target_.trailing = 0;
        target_.endsWithEndRecord = false;
        target_.end = 0;
        return PlanTheJoin();
    }

    int PlanTheJoin() {
        const FileEnd end{.size = target_.WholeSize(),
                          .lastEvent = static_cast<std::uint32_t>(target_.lastTime),
                          .trailing = target_.trailing,
                          .closed = target_.endsWithEndRecord};
        const NewSeries series{.header = sourceState_.header, .span = Tenths(sourceState_.end)};
        plan_ = PlanJoin(target_.header, end, series, kStoreTransferJoin);
        return plan_.refusal ? RefusalError(*plan_.refusal) : kNoError;
    }

    int AppendNewData() {
        const bool anyNew = !plan_.nothingNew;
        Bytes added;
        if (anyNew) {
            const int error = sourceState_.events ? NewEventBytes(added) : NewSampleBytes(added);
            if (error != kNoError) return error;
        }
        if (int error = Write(added); error != kNoError) return error;
        if (!anyNew) {
            result_.comment = {CommentKind::NoNewData};
            return kNoError;
        }
        const DateTime origin = sourceState_.header.start;
        const bool gap = target_.end < 0;  // The source starts after the target's end.
        result_.comment = {gap ? CommentKind::TransferredWithGap : CommentKind::Transferred,
                           gap ? origin : AtMoment(origin, target_.end), AtMoment(origin, sourceState_.end)};
        // Told even when every event was there already: a viewer then reopens what it shows.
        const auto site = static_cast<std::uint32_t>(job_.siteId & 0xFFFF) << 16;
        events_.DataChanged(site | 0xFF00 | static_cast<std::uint32_t>(channel_ & 0xFF));
        events_.DataSaved(site | 4);
        return kNoError;
    }

    int NewSampleBytes(Bytes& added) {
        const std::size_t size = sourceState_.recordSize;
        const std::uint64_t first = plan_.skip;
        if (first >= sourceState_.records) return kNoError;
        const std::uint64_t bytes = (sourceState_.records - first) * size;
        if (bytes + plan_.missing * size + target_.WholeSize() > kLargestStoreFile) return kTargetNotWritten;
        events_.Status(TransferStatus::ReadingData);
        const ReadAnswer read = source_.Read(job_.sourcePath, kDataFileHeaderSize + first * size, bytes);
        if (int error = Failed(read.failure, kSamplesUnread, kSamplesUnread)) return error;
        Append(added, read.bytes);
        return kNoError;
    }

    int NewEventBytes(Bytes& added) {
        if (!plan_.events.any) return kNoError;
        const std::uint64_t bytes = sourceState_.records * sourceState_.recordSize;
        if (bytes + target_.WholeSize() > kLargestStoreFile) return kTargetNotWritten;
        events_.Status(TransferStatus::ReadingData);
        const ReadAnswer read = source_.Read(job_.sourcePath, kDataFileHeaderSize, bytes);
        if (int error = Failed(read.failure, kEventsUnread, kEventsUnread)) return error;
        std::optional<Bytes> events = RebasedEvents(read.bytes, sourceState_.recordSize, plan_.events);
        if (!events) return kTargetNotWritten;
        added = std::move(*events);
        return kNoError;
    }

    // A new file appears whole or not at all; an append is cut back when it fails, and cuts off a torn record first.
    int Write(ByteView added) {
        if (newTarget_) {
            PendingFile file(store_, targetPath_);
            file.Write(EncodeDataFileHeader(target_.header));
            file.Write(added);
            return file.CommitAsNew() ? kNoError : kTargetNotWritten;
        }
        if (added.empty() && plan_.missing == 0) return kNoError;
        const std::unique_ptr<File> file = store_.Open(targetPath_, OpenMode::Update, Sharing::None);
        if (file == nullptr) return kTargetNotWritten;
        return WriteJoin(*file, plan_, sourceState_.header.strategy, added) ? kNoError : kTargetNotWritten;
    }

    int MergeImage() {
        const std::string path = SourceImagePath(job_.sourcePath);
        events_.Status(TransferStatus::ReadingImage);
        const LengthAnswer length = source_.Length(path);
        if (length.failure == SourceFailure::Missing || (length.failure == SourceFailure::None && length.length == 0)) {
            return kNoError;
        }
        if (int error = Failed(length.failure, kNoImageLengthReply, kImageLengthRefused)) return error;
        if (length.length > kLargestStoreFile) return kNoImageMemory;
        const ReadAnswer image = source_.Read(path, 0, static_cast<std::size_t>(length.length));
        if (int error = Failed(image.failure, kImageUnread, kImageUnread)) return error;
        return MergeAndSave(store_, folders_.images, job_.siteId, image.bytes) ? kNoError : kTargetNotWritten;
    }

    const TransferJob& job_;
    Source& source_;
    FileSystem& store_;
    const StoreFolders& folders_;
    TransferEvents& events_;
    TransferResult result_;
    int channel_ = 0;
    FileState sourceState_;
    FileState target_;
    std::string targetPath_;
    bool newTarget_ = false;
    JoinPlan plan_;
};

}  // namespace

StoreFolders ReadStoreFolders(const Profile& winIni) {
    return {winIni.Text("qarv directories", "datfiles"), winIni.Text("qarv directories", "lgrfiles")};
}

std::string TargetPath(const StoreFolders& folders, int siteId, int channel) {
    return JoinPath(folders.data, fmt::format("{:04d}_{:02d}.dat", siteId, channel));
}

std::optional<int> ChannelOfName(std::string_view name) {
    const std::size_t bracket = name.rfind('(');
    if (bracket == std::string_view::npos) return std::nullopt;
    std::string_view rest = name.substr(bracket + 1);
    // As "%2ld" reads it: blanks, then at most two characters of a signed number.
    rest = TrimLeft(rest);
    const std::string_view field = rest.substr(0, 2);
    const std::optional<std::int64_t> number = LeadingInteger(field);
    if (!number) return std::nullopt;
    return static_cast<int>(*number);
}

std::string SourceImagePath(std::string_view dataFilePath) {
    constexpr std::size_t kChannelTail = 8;  // "(03).DAT"
    const std::size_t kept = dataFilePath.size() > kChannelTail ? dataFilePath.size() - kChannelTail : 0;
    return std::string(dataFilePath.substr(0, kept)) + ".LGR";
}

std::size_t TransferRecordSize(Strategy strategy) {
    switch (static_cast<int>(strategy)) {
        case 2: return 1;
        case 3: return 4;
        case 8:
        case 10: return 2;
        case 17:
        case 33: return 4;
        case 18:
        case 20: return 5;
        case 24:
        case 26: return 6;
        default: return 0;
    }
}

std::string_view MonthName(int month) {
    constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return month >= 1 && month <= 12 ? kMonths[static_cast<std::size_t>(month - 1)] : std::string_view();
}

std::string FormatComment(const TransferComment& comment, std::string_view noNewData, std::string_view transferred,
                          std::string_view withGap) {
    if (comment.kind == CommentKind::NoNewData) return std::string(noNewData);
    const DateTime& a = comment.from;
    const DateTime& b = comment.to;
    const std::string aMonth(MonthName(a.month));
    const std::string bMonth(MonthName(b.month));
    return Sprintf(comment.kind == CommentKind::TransferredWithGap ? withGap : transferred, int{a.hour}, int{a.minute},
                   int{a.second}, int{a.day}, aMonth, int{a.year}, int{b.hour}, int{b.minute}, int{b.second},
                   int{b.day}, bMonth, int{b.year});
}

TransferResult TransferFile(const TransferJob& job, Source& source, FileSystem& store, const StoreFolders& folders,
                            TransferEvents& events) {
    return Transfer(job, source, store, folders, events).Run();
}

}  // namespace qarv::transfer
