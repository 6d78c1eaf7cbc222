#include "comms/handheld/merge.h"

#include <algorithm>

#include "common/formats/data_join.h"

namespace qarv::comms {
namespace {

struct Series {
    std::unique_ptr<File> file;
    DataFileHeader header;
    std::uint64_t records = 0;
    Tenths start{};  // From the existing file's start.

    [[nodiscard]] Tenths End() const { return start + header.interval * static_cast<std::int64_t>(records); }

    // How many of its records lie before that time: record k is the sample of its start plus k intervals, wherever
    // that falls on the other file's grid.
    [[nodiscard]] std::uint64_t RecordsBefore(Tenths time) const {
        if (time <= start) return 0;
        const std::int64_t interval = header.interval.count();
        const std::int64_t before = ((time - start).count() + interval - 1) / interval;
        return std::min(records, static_cast<std::uint64_t>(before));
    }
};

class Joiner {
public:
    Joiner(FileSystem& files, MergeQuestions& questions, const std::string& path)
        : questions_(questions), pending_(files, path), created_(pending_.Ok()) {
        if (!created_) questions_.ShowError(MergeFailure::NoTemporaryFile);
    }

    [[nodiscard]] bool Ok() const { return ok_ && pending_.Ok(); }

    void Header(const DataFileHeader& header) { Write(EncodeDataFileHeader(header)); }

    // The series' records from one of them up to another.
    void Records(const Series& series, std::uint64_t from, std::uint64_t to) {
        to = std::min(to, series.records);
        if (!Ok() || from >= to) return;
        const std::size_t size = RecordSize(series.header.strategy);
        const std::uint64_t offset = kDataFileHeaderSize + from * size;
        const auto count = static_cast<std::size_t>(to - from) * size;
        constexpr std::size_t kPiece = 2048;
        std::optional<Bytes> buffer = Buffer(std::min(kPiece, count));
        for (std::size_t done = 0; buffer && done < count && Ok(); done += kPiece) {
            const std::size_t piece = std::min(kPiece, count - done);
            const ByteSpan into = ByteSpan(*buffer).first(piece);
            const std::optional<std::size_t> read = series.file->ReadAt(offset + done, into);
            if (!read || *read != piece) {
                Stop(read ? MergeFailure::ShortRead : MergeFailure::ReadFailed);
                return;
            }
            Write(into);
        }
    }

    void Missing(Strategy strategy, std::uint64_t count) {
        constexpr std::uint64_t kPerPiece = 4096;
        const Bytes record = MissingRecord(strategy);
        std::optional<Bytes> piece = Buffer(static_cast<std::size_t>(std::min(count, kPerPiece)) * record.size());
        if (!piece) return;
        for (std::size_t at = 0; at < piece->size(); at += record.size())
            std::copy(record.begin(), record.end(), piece->begin() + static_cast<std::ptrdiff_t>(at));
        while (count > 0 && Ok()) {
            const std::uint64_t now = std::min(count, kPerPiece);
            Write(ByteView(*piece).first(static_cast<std::size_t>(now) * record.size()));
            count -= now;
        }
    }

    [[nodiscard]] bool Commit() {
        if (!ok_ || !created_) return false;  // Its box has been shown.
        if (pending_.Commit()) return true;
        questions_.ShowError(MergeFailure::WriteFailed);
        return false;
    }

private:
    void Write(ByteView bytes) { pending_.Write(bytes); }

    void Stop(MergeFailure failure) {
        questions_.ShowError(failure);
        ok_ = false;
    }

    // A buffer that could not be had stops the merge with its box.
    std::optional<Bytes> Buffer(std::size_t size) {
        try {
            return Bytes(size);
        } catch (const std::bad_alloc&) {
            Stop(MergeFailure::NoMemory);
            return std::nullopt;
        }
    }

    MergeQuestions& questions_;
    PendingFile pending_;
    bool created_;
    bool ok_ = true;  // No read failed.
};

std::optional<Series> Open(FileSystem& files, const std::string& path) {
    Series series{.file = files.Open(path, OpenMode::Update, Sharing::None)};
    if (!series.file) return std::nullopt;
    const auto header = ReadDataFileHeader(*series.file);
    if (!header) return std::nullopt;
    series.header = *header;
    return series;
}

bool Stop(MergeQuestions& questions, MergeFailure failure) {
    questions.ShowError(failure);
    return false;
}

bool NewFileWins(MergeQuestions& questions, OverlapAnswer& forAll, const std::string& oldPath,
                 const std::string& newPath) {
    if (forAll.newWins) return *forAll.newWins;
    switch (questions.AskOverlap(oldPath, newPath)) {
        case OverlapChoice::NewFile: return true;
        case OverlapChoice::NewForAll: forAll.newWins = true; return true;
        case OverlapChoice::OldForAll: forAll.newWins = false; return false;
        default: return false;  // Closing the dialog keeps the old data.
    }
}

}  // namespace

bool MergeDataFiles(FileSystem& files, MergeQuestions& questions, OverlapAnswer& forAll,
                    const std::string& receivedPath, const std::string& existingPath) {
    auto received = Open(files, receivedPath);
    auto existing = Open(files, existingPath);
    if (!received || !existing) return false;
    const DataFileHeader& fresh = received->header;
    const DataFileHeader& old = existing->header;

    const std::size_t size = RecordSize(fresh.strategy);
    const auto existingSize = existing->file->Size();
    if (!existingSize) return Stop(questions, MergeFailure::NoLength);
    const JoinPlan plan = PlanJoin(old, {.size = *existingSize}, {.header = fresh}, kHandheldMergeJoin);
    if (!plan.Ok()) {
        switch (*plan.refusal) {
            case JoinRefusal::RangeDiffers:
            case JoinRefusal::OffsetDiffers: return Stop(questions, MergeFailure::RangesDiffer);
            case JoinRefusal::GapTooLong: questions.ShowGapTooLong(); return false;
            default: return Stop(questions, MergeFailure::StrategiesDiffer);
        }
    }
    const auto receivedSize = received->file->Size();
    if (!receivedSize) return Stop(questions, MergeFailure::NoLength);
    existing->records = RecordCount(*existingSize, size);
    received->records = RecordCount(*receivedSize, size);
    // Both files are placed by time: either may start off the other's grid.
    received->start = std::chrono::duration_cast<Tenths>(fresh.start - old.start);

    const bool newFirst = received->End() <= existing->start;
    const bool gap = newFirst || existing->End() <= received->start;
    const Series& first = newFirst ? *received : *existing;
    const Series& second = newFirst ? *existing : *received;
    // Across a gap the joined file has a record for every whole interval from the first file's end to the second's
    // start, and the second file's records follow them.
    const std::uint64_t missing = gap ? static_cast<std::uint64_t>((second.start - first.End()) / plan.interval) : 0;
    if (gap && !RecordsFit(first.records + missing + second.records, size)) {
        questions.ShowGapTooLong();
        return false;
    }

    Joiner joined(files, questions, existingPath);
    if (gap) {
        joined.Header(first.header);
        joined.Records(first, 0, first.records);
        joined.Missing(old.strategy, missing);
        joined.Records(second, 0, second.records);
    } else {
        // The other file keeps its samples from before the winner's start and from the winner's end on.
        const bool newWins = NewFileWins(questions, forAll, existingPath, receivedPath);
        const Series& winner = newWins ? *received : *existing;
        const Series& other = newWins ? *existing : *received;
        joined.Header(received->start < existing->start ? fresh : old);
        joined.Records(other, 0, other.RecordsBefore(winner.start));
        joined.Records(winner, 0, winner.records);
        joined.Records(other, other.RecordsBefore(winner.End()), other.records);
    }
    received->file.reset();
    existing->file.reset();
    if (!joined.Commit()) return false;
    files.Remove(receivedPath);
    if (gap) questions.ShowGapMerged();
    return true;
}

}  // namespace qarv::comms
