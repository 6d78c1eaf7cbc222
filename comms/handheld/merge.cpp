#include "comms/handheld/merge.h"

#include <algorithm>

#include "common/formats/data_join.h"

namespace qarv::comms {
namespace {

struct Series {
    std::unique_ptr<File> file;
    DataFileHeader header;
    std::uint64_t records = 0;
    std::int64_t start = 0;  // In intervals from the existing file's start.

    [[nodiscard]] std::int64_t End() const { return start + static_cast<std::int64_t>(records); }
};

class Joiner {
public:
    Joiner(FileSystem& files, MergeQuestions& questions, const std::string& path)
        : questions_(questions), pending_(files, path), created_(pending_.Ok()) {
        if (!created_) questions_.ShowError(MergeFailure::NoTemporaryFile);
    }

    [[nodiscard]] bool Ok() const { return ok_ && pending_.Ok(); }

    void Header(const DataFileHeader& header) { Write(EncodeDataFileHeader(header)); }

    // The records of the series from one index up to another, both in the joined series' intervals.
    void Records(const Series& series, std::int64_t from, std::int64_t to) {
        from = std::max(from, series.start);
        to = std::min(to, series.End());
        if (!Ok() || from >= to) return;
        const std::size_t size = RecordSize(series.header.strategy);
        const std::uint64_t offset = kDataFileHeaderSize + static_cast<std::uint64_t>(from - series.start) * size;
        const auto count = static_cast<std::size_t>(to - from) * size;
        constexpr std::size_t kPiece = 2048;
        for (std::size_t done = 0; done < count && Ok(); done += kPiece) {
            const std::size_t piece = std::min(kPiece, count - done);
            const auto bytes = ReadExactly(*series.file, offset + done, piece);
            if (!bytes) {
                questions_.ShowError(MergeFailure::ReadFailed);
                ok_ = false;
                return;
            }
            Write(*bytes);
        }
    }

    void Missing(Strategy strategy, std::int64_t count) {
        constexpr std::int64_t kPerPiece = 4096;
        const Bytes record = MissingRecord(strategy);
        Bytes piece;
        for (std::int64_t i = 0; i < std::min(count, kPerPiece); ++i)
            piece.insert(piece.end(), record.begin(), record.end());
        for (; count > 0 && Ok(); count -= kPerPiece) {
            Write(ByteView(piece).first(static_cast<std::size_t>(std::min(count, kPerPiece)) * record.size()));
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
    received->start = plan.firstNew;

    const bool gap = received->End() <= existing->start || existing->End() <= received->start;
    const bool newFirst = received->End() <= existing->start;
    const Series& first = newFirst ? *received : *existing;
    const Series& second = newFirst ? *existing : *received;
    // Across a gap the joined file has a record for every interval from the first file's start to the second's end.
    if (gap && !RecordsFit(static_cast<std::uint64_t>(second.End() - first.start), size)) {
        questions.ShowGapTooLong();
        return false;
    }

    Joiner joined(files, questions, existingPath);
    if (gap) {
        joined.Header(first.header);
        joined.Records(first, first.start, first.End());
        joined.Missing(old.strategy, second.start - first.End());
        joined.Records(second, second.start, second.End());
    } else {
        const bool newWins = NewFileWins(questions, forAll, existingPath, receivedPath);
        const Series& winner = newWins ? *received : *existing;
        const Series& other = newWins ? *existing : *received;
        joined.Header(received->start < existing->start ? fresh : old);
        joined.Records(other, other.start, winner.start);
        joined.Records(winner, winner.start, winner.End());
        joined.Records(other, winner.End(), other.End());
    }
    received->file.reset();
    existing->file.reset();
    if (!joined.Commit()) return false;
    files.Remove(receivedPath);
    if (gap) questions.ShowGapMerged();
    return true;
}

}  // namespace qarv::comms
