#include "local/core/merge.h"

#include <algorithm>

#include "common/base/text.h"
#include "common/formats/commands.h"
#include "common/formats/data_join.h"
#include "local/core/channel_record.h"

namespace qarv::local {
namespace {

constexpr char kLibraryCaption[] = "Local";
constexpr std::uint16_t kZkjLoggerId = 1;

// Where the PC's file goes, and how.
enum class Write { Create, Append, Overwrite };

struct Download {
    ChannelFileRecord record;
    Bytes bytes;  // The whole copied file.
};

DateTime TimeAt(const ChannelFileRecord& record, Tenths offset) {
    return TimeFrom(record.header.start, std::chrono::floor<Seconds>(offset));
}

class Merge {
public:
    Merge(MergeContext& context, HandheldEntry& entry, EntryMergeState& state, std::size_t fileIndex,
          std::string temporaryFolder, bool& gaps)
        : context_(context),
          entry_(entry),
          state_(state),
          index_(fileIndex),
          temporaryFolder_(std::move(temporaryFolder)),
          gaps_(gaps) {}

    MergeResult Run() {
        if (!PrepareDownload()) return MergeResult::Failed;
        for (;;) {
            if (!ReadDownload()) return Fail(text::kCannotReadData);
            const auto write = ChoosePcFile();
            if (!write) return MergeResult::Cancelled;
            if (*write == Restart) continue;
            return MergeInto(static_cast<Write>(*write));
        }
    }

private:
    static constexpr int Restart = -1;

    std::string Text(int id) const { return context_.texts(id); }
    void Detail(const std::string& line) { context_.report.AddDetail(line); }
    MergeResult Fail(int line) {
        Detail(Text(line));
        return MergeResult::Failed;
    }

    // A. The copied file as a channel data file: ZKJ files are translated by the data file library.
    bool PrepareDownload() {
        if (entry_.isZkjSite) return TranslateZkj();
        loggerId_ = entry_.loggerId;
        const auto channel = ChannelOfDatName(entry_.datFiles.at(index_));
        if (!channel) {
            Fail(text::kCannotReadData);
            return false;
        }
        channel_ = static_cast<std::uint16_t>(*channel);
        return true;
    }

    bool TranslateZkj() {
        const std::string& name = entry_.zkjFiles.at(index_);
        const std::string copied = temporaryFolder_ + "\\" + name.substr(std::min<std::size_t>(2, name.size()));
        auto& library = context_.library;
        const auto handle = library.OpenData(copied, {.offerDownload = false}, kLibraryCaption);
        if (handle == datafiles::DataHandle::None) {
            Fail(text::kCannotOpenZkj);
            return false;
        }
        loggerId_ = kZkjLoggerId;
        channel_ = static_cast<std::uint16_t>(ChannelOfZkjName(name, static_cast<int>(index_)));
        const std::string translated = Sprintf("%s\\0001_%02d.DAT", temporaryFolder_, channel_);
        if (const auto info = library.GetDataInfo(handle)) {
            context_.report.AddNotepadLines(std::string(UpToNul(AsText(info->zkjTextHeader))), channel_);
        }
        const bool saved = library.SaveDatFromZKJ(handle, translated);
        library.CloseData(handle);
        if (!saved) Fail(text::kErrorTranslatingZkj);
        return saved;
    }

    // B1. The download's header, and the record of the PC's file.
    bool ReadDownload() {
        download_ = {};
        download_.record.folder = temporaryFolder_ + "\\";
        download_.record.loggerId = loggerId_;
        download_.record.channel = channel_;
        download_.record.path = ChannelFilePath(download_.record.folder, loggerId_, channel_);
        auto bytes = ReadWholeFile(context_.files, download_.record.path, Sharing::None);
        if (!bytes || !ReadChannelFileBytes(*bytes, download_.record)) return false;
        download_.bytes = std::move(*bytes);
        pc_ = download_.record;
        pc_.folder = AsFolder(entry_.dataFolder);
        return true;
    }

    // B2 to B9: which file, and what the user wants done with it. None when the user ended the read.
    std::optional<int> ChoosePcFile() {
        NameSite();
        const bool isFirst = state_.firstFile == index_;
        if (!entry_.siteNameOverride.empty()) pc_.header.site = entry_.siteNameOverride.substr(0, kSiteNameSize);
        const std::string base = entry_.fileStem.empty() ? entry_.siteName : entry_.fileStem;
        pc_.path = pc_.folder + Sprintf("%s(%02d).dat", base, channel_);
        Detail(Text(text::kSavingDataTo) + pc_.path);

        if (!context_.files.Exists(pc_.path)) {
            switch (context_.questions.AskNewFile(pc_.path, isFirst)) {
                case NewFileAnswer::Create: return static_cast<int>(Write::Create);
                case NewFileAnswer::Advanced: return AskSiteDetails();
                case NewFileAnswer::Cancel: return Cancel();
            }
        }
        if (state_.overwriteAll) return static_cast<int>(Write::Overwrite);
        if (state_.appendAll) return static_cast<int>(Write::Append);
        switch (context_.questions.AskExistingFile(pc_.path, isFirst)) {
            case ExistingFileAnswer::AppendAll: state_.appendAll = true; [[fallthrough]];
            case ExistingFileAnswer::AppendFile: return static_cast<int>(Write::Append);
            case ExistingFileAnswer::OverwriteAll: state_.overwriteAll = true; [[fallthrough]];
            case ExistingFileAnswer::OverwriteFile: return static_cast<int>(Write::Overwrite);
            case ExistingFileAnswer::Advanced: return AskSiteDetails();
            case ExistingFileAnswer::Cancel: break;
        }
        return Cancel();
    }

    // B3. The entry's first file that gets this far names the site; a restart of that file names it again.
    void NameSite() {
        if (state_.firstFile && *state_.firstFile != index_) return;
        state_.firstFile = index_;
        state_.appendAll = false;
        state_.overwriteAll = false;
        const std::string site(Trim(download_.record.header.site.substr(0, kSiteNameSize)));
        entry_.siteName = RemoveBadNameCharacters(site.empty() ? Sprintf(Text(text::kNewSite), pc_.loggerId) : site);
    }

    std::optional<int> AskSiteDetails() {
        const std::string base = entry_.fileStem.empty() ? entry_.siteName : entry_.fileStem;
        const auto details = context_.questions.AskSiteDetails(
            {.folder = entry_.dataFolder, .fileBase = base, .siteName = pc_.header.site});
        if (!details) return Cancel();
        entry_.siteName = RemoveBadNameCharacters(details->siteName);
        entry_.fileStem = RemoveBadNameCharacters(details->fileBase);
        entry_.siteNameOverride = details->siteName;
        entry_.dataFolder = details->folder;
        Detail(Text(text::kRestartingTransfer));
        return Restart;
    }

    std::optional<int> Cancel() {
        state_.cancelled = true;
        return std::nullopt;
    }

    // C to G.
    MergeResult MergeInto(Write write) {
        if (write == Write::Append) {
            if (!ReadChannelFileHeader(context_.files, pc_)) return Fail(text::kErrorCreatingFile);
        } else {
            StartEmptySeries(pc_);
        }
        const ChannelFileRecord& d = download_.record;
        const FileEnd end{.size = kDataFileHeaderSize + pc_.dataBytes,
                          .lastEvent = pc_.lastEventTime,
                          .trailing = static_cast<std::uint64_t>(pc_.trailingCount),
                          .closed = pc_.endsWithEndRecord};
        const JoinPlan plan = PlanJoin(pc_.header, end, {.header = d.header, .span = d.end}, kWorkaboutMergeJoin);
        if (plan.refusal && plan.refusal != JoinRefusal::GapTooLong) return Fail(RefusalLine(*plan.refusal));
        if (plan.nothingNew) return Fail(text::kNoNewData);
        if (plan.refusal) return Fail(text::kGapTooLong);
        // Events whose times the PC's file cannot count are as far off as a gap that it could not read.
        const auto records = d.isEventFile ? NewEvents(plan) : std::optional<Bytes>(NewSamples(plan));
        if (!records) return Fail(text::kGapTooLong);
        DescribeNewData(plan);
        if (!WritePcFile(write, plan, *records)) return Fail(text::kErrorCreatingFile);
        context_.report.DataSaved(DataSavedParam{.logger = loggerId_, .source = DataSource::Import}.Pack());
        Detail(Text(text::kDataReadOk));
        return MergeResult::Merged;
    }

    static int RefusalLine(JoinRefusal refusal) {
        switch (refusal) {
            case JoinRefusal::IntervalDiffers: return text::kRatesDiffer;
            case JoinRefusal::RangeDiffers: return text::kRangesDiffer;
            case JoinRefusal::OffsetDiffers: return text::kOffsetsDiffer;
            default: return text::kStrategiesDiffer;
        }
    }

    std::string Span(int line, const ChannelFileRecord& fromRecord, Tenths from, const ChannelFileRecord& toRecord,
                     Tenths to) const {
        return Text(line) + FormatMergeDate(context_.texts, TimeAt(fromRecord, from)) + Text(text::kTo) +
               FormatMergeDate(context_.texts, TimeAt(toRecord, to));
    }

    // D: what is appended, and from when.
    void DescribeNewData(const JoinPlan& plan) {
        const ChannelFileRecord& d = download_.record;
        if (plan.startAfterEnd <= 0) {
            Detail(Span(text::kAppendingData, pc_, pc_.end, d, d.end));
        } else {
            Detail(Span(text::kAppendingGap, pc_, pc_.end, d, Tenths{0}));
            gaps_ = true;
            Detail(Span(text::kAppendingData, d, Tenths{0}, d, d.end));
        }
    }

    // E: the download's samples after those that the PC's file holds already.
    Bytes NewSamples(const JoinPlan& plan) const {
        const ByteView records = ByteView(download_.bytes).subspan(kDataFileHeaderSize, download_.record.dataBytes);
        const std::size_t skipped = std::min<std::uint64_t>(plan.skip * download_.record.recordSize, records.size());
        return Bytes(records.begin() + static_cast<std::ptrdiff_t>(skipped), records.end());
    }

    // F: the download's event times are counted from its own start; the PC's from the PC file's.
    std::optional<Bytes> NewEvents(const JoinPlan& plan) const {
        const ChannelFileRecord& d = download_.record;
        return RebasedEvents(ByteView(download_.bytes).subspan(kDataFileHeaderSize, d.dataBytes), d.recordSize,
                             plan.events);
    }

    bool WritePcFile(Write write, const JoinPlan& plan, ByteView records) {
        // A series that ends in its closing pair keeps it: the new events follow as a series of their own, and the
        // closing index reads as the end of the old one, not as an event.
        if (write == Write::Append) {
            const auto file = context_.files.Open(pc_.path, OpenMode::Update, Sharing::None);
            return file && WriteJoin(*file, plan, pc_.header.strategy, records);
        }
        // A new series starts with the download: nothing goes before its records.
        PendingFile file(context_.files, pc_.path);
        file.Write(EncodeDataFileHeader(pc_.header));
        file.Write(records);
        return write == Write::Create ? file.CommitAsNew() : file.Commit();
    }

    MergeContext& context_;
    HandheldEntry& entry_;
    EntryMergeState& state_;
    std::size_t index_;
    std::string temporaryFolder_;
    bool& gaps_;
    std::uint16_t loggerId_ = 0;
    std::uint16_t channel_ = 0;
    Download download_;
    ChannelFileRecord pc_;
};

}  // namespace

MergeResult MergeDownloadedSite(MergeContext& context, HandheldEntry& entry, EntryMergeState& state,
                                std::size_t fileIndex, const std::string& temporaryFolder, bool& gaps) {
    return Merge(context, entry, state, fileIndex, temporaryFolder, gaps).Run();
}

std::string RemoveBadNameCharacters(std::string_view text) {
    std::string kept;
    for (const char c : text) {
        const auto code = static_cast<unsigned char>(c);
        if (code < 32 || code > 125) continue;
        if (std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos) continue;
        kept += c;
    }
    return kept;
}

std::string FormatMergeDate(const TextSource& texts, const DateTime& time) {
    const std::string month = time.month >= 1 && time.month <= 12 ? texts(text::kFirstMonth + time.month - 1) : "";
    return Sprintf("%02d %3.3s %04d %02d:%02d", time.day, month, time.year, time.hour, time.minute);
}

std::string AsFolder(std::string_view folder) {
    std::string result(folder);
    if (result.empty() || result.back() != '\\') result += '\\';
    return result;
}

}  // namespace qarv::local
