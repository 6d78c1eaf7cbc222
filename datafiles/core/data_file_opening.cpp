#include "datafiles/core/data_file_opening.h"

#include "common/base/text.h"
#include "common/formats/series_length.h"
#include "datafiles/core/image_lookups.h"
#include "datafiles/core/raw_values.h"
#include "datafiles/core/recorded_series.h"
#include "datafiles/res/resource.h"

namespace qarv::datafiles {
namespace {

constexpr std::string_view kTemporaryMark = " [t]";
constexpr std::int64_t kSampleAlignment = 4;

struct StoredFile {
    std::string path;
    DataFileHeader header;
    std::int64_t records = 0;
    std::int64_t samples = 0;
};

std::optional<StoredFile> LoadDataFilePart(const Opener& opener, const std::string& text, Folder folder) {
    const auto path = opener.Locate(text, folder);
    const auto file = path ? opener.Library().environment.Files().Open(*path, OpenMode::Read, Sharing::Read) : nullptr;
    const auto header = file ? ReadDataFileHeader(*file) : std::nullopt;
    const auto size = header ? file->Size() : std::nullopt;
    if (!size) return std::nullopt;

    const auto records = static_cast<std::int64_t>(RecordCount(*size, StoredRecordSize(header->strategy)));
    const bool hasEvents = HasEventRecords(header->strategy) && records > 0;
    const auto samples = hasEvents ? SeriesLength(*file, header->strategy, LastEvent::NextToLast) : records;
    if (!samples) return std::nullopt;
    return StoredFile{*path, *header, records, *samples};
}

std::optional<StoredFile> OfferDownload(const Opener& opener, const DataInfo& info) {
    Environment& environment = opener.Library().environment;
    if (!opener.Options().offerDownload || (info.loggerId == 0 && info.channel == 0)) return std::nullopt;
    if (!environment.AskYesNo(Sprintf(opener.Text(IDS_OFFER_DOWNLOAD), info.definition), opener.Caption()) ||
        !environment.WaitForDownload(info.loggerId, opener.Caption())) {
        return std::nullopt;
    }
    auto file = LoadDataFilePart(opener, info.definition, Folder::Data);
    if (!file) environment.Tell(opener.Text(IDS_NO_DATA_DOWNLOADED), opener.Caption(), MessageIcon::None);
    return file;
}

bool CanBeJoined(const DataFileHeader& a, const DataFileHeader& b) {
    return a.strategy == b.strategy && a.interval == b.interval && a.range == b.range && a.offset == b.offset &&
           a.units == b.units;
}

Recording NoteRecording(const Opener& opener, DataInfo& info, const StoredFile& file, CacheCopy copy) {
    const bool isMain = copy == CacheCopy::Main;
    const bool hasEvents = HasEventRecords(file.header.strategy);
    (isMain ? info.mainPath : info.tempPath) = file.path;
    (isMain ? info.mainEventRecords : info.tempEventRecords) = hasEvents ? LimitedCount(file.records) : 0;

    const auto length = file.records * static_cast<std::int64_t>(StoredRecordSize(file.header.strategy));
    const std::int64_t alignment = hasEvents ? EventSearch::kAlignment : kSampleAlignment;
    return {0, file.samples, RecordWindow(opener.Library().records, file.path, length, alignment), copy};
}

// The copy that starts first supplies the samples up to the start of the other, which supplies the rest.
void JoinInTime(DataInfo& info, std::vector<Recording>& mainThenTemporary) {
    const std::int64_t offset = (info.mainHeader.start - info.tempHeader.start) / info.header.interval;
    info.copyOffset = LimitedIndex(offset);
    if (offset >= 0) {
        info.header.start = info.tempHeader.start;
        std::swap(mainThenTemporary.front(), mainThenTemporary.back());
    }
    Recording& earlier = mainThenTemporary.front();
    Recording& later = mainThenTemporary.back();
    later.first = std::abs(offset);
    earlier.count = std::min(earlier.count, later.first);
}

void InferFlow(const Opener& opener, DataInfo& info) {
    const Seconds interval = std::chrono::floor<Seconds>(info.header.interval);
    if (info.header.strategy != Strategy::Statistics || interval == 0s) return;
    const auto window =
        ReadFlowInferenceWindow(opener.Library().environment, ShortName(info.definition, opener.Library().edition));
    if (!window) return;

    info.inferenceFrom = window->from;
    info.inferenceTo = window->to;
    info.dayStartIndex = LimitedIndex(TimeOfDay(info.header.start) / interval);
    info.samplesPerDay = LimitedIndex(24h / interval);
    info.header.strategy = Strategy::InferredFlow;
    info.header.measurand = opener.Text(IDS_INFERRED_FLOW);
    info.header.units.clear();
    info.header.range = kWordFullScale;
    info.header.offset = 0;
}

void NoteCounts(DataInfo& info, const std::vector<Recording>& recordings) {
    for (const Recording& recording : recordings) {
        (recording.copy == CacheCopy::Main ? info.mainCount : info.tempCount) = LimitedCount(recording.count);
    }
    info.sampleCount = LimitedCount(recordings.back().first + recordings.back().count);
    info.cacheCopy = CacheCopy::None;
    info.cacheStart = -1;
    info.cacheSize = RecordWindow::kSize;
}

// At least one of the two files is there.
std::unique_ptr<Item> MakeSeries(const Opener& opener, DataInfo& info, const std::optional<StoredFile>& main,
                                 const std::optional<StoredFile>& temporary) {
    if (main) info.mainHeader = main->header;
    if (temporary) info.tempHeader = temporary->header;
    info.header = main ? info.mainHeader : info.tempHeader;
    if (info.header.interval == 0s || StoredRecordSize(info.header.strategy) == 0) {
        return opener.Refuse(IDS_INVALID_DATA_FILE);
    }
    if (info.isTemporary) {
        info.header.site = info.header.site.substr(0, kSiteNameSize - 1 - kTemporaryMark.size()).append(kTemporaryMark);
    }

    std::vector<Recording> recordings;
    if (main) recordings.push_back(NoteRecording(opener, info, *main, CacheCopy::Main));
    if (temporary && (!main || CanBeJoined(main->header, temporary->header))) {
        recordings.push_back(NoteRecording(opener, info, *temporary, CacheCopy::Temporary));
    }
    if (recordings.size() == 2) JoinInTime(info, recordings);
    NoteCounts(info, recordings);

    if (opener.Options().inferFlow) InferFlow(opener, info);
    PresentStrategy(info);
    const LibraryState& library = opener.Library();
    if (info.fileStrategy == Strategy::StateEvent) ReadLoggerStateLabels(library.environment, library.edition, info);
    return MakeRecordedSeries(std::move(info), std::move(recordings), library.edition);
}

}  // namespace

std::unique_ptr<Item> OpenDataFile(Opener& opener, DataInfo& info) {
    const std::string name = ShortName(info.definition, opener.Library().edition);
    if (name.find('_') != name.npos) TakeIdsFromName(info, name);

    auto main = LoadDataFilePart(opener, info.definition, Folder::Data);
    const auto temporary = LoadDataFilePart(opener, info.definition, Folder::Temporary);
    if (!main && !temporary) main = OfferDownload(opener, info);
    return main || temporary ? MakeSeries(opener, info, main, temporary) : nullptr;
}

std::unique_ptr<Item> OpenTemporaryCopy(Opener& opener, DataInfo& info) {
    if (!HasDataExtension(info.definition)) return opener.Refuse(IDS_INVALID_DATA_FILE);
    info.isTemporary = true;
    TakeIdsFromName(info, ShortName(info.definition, opener.Library().edition));

    const auto file = LoadDataFilePart(opener, info.definition, Folder::Data);
    return file ? MakeSeries(opener, info, file, std::nullopt) : nullptr;
}

}  // namespace qarv::datafiles
