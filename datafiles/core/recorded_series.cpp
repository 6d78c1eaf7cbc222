#include "datafiles/core/recorded_series.h"

#include "datafiles/core/raw_values.h"

namespace qarv::datafiles {
namespace {

constexpr int kLastEventStrategy = 47;
constexpr std::size_t kStatisticsSize = 4;

// Each decoder reads one kind of record. Viewers ask for every sample singly, so the kind is settled when the series is
// made and not at each sample.

struct ByteDecoder {
    static constexpr auto kLentForm = LentSamples::Form::Bytes;
    static constexpr Edition edition = Edition::Current;  // Bytes read alike in both.

    double operator()(Item&, Recording& recording, std::int64_t index, const SampleRequest&) const {
        const ByteView record = recording.records.At(index, 1);
        return record.empty() ? kMissingSample : ByteValue(record.front());
    }
};

struct SignedWordDecoder {
    static constexpr auto kLentForm = LentSamples::Form::SignedWords;

    double operator()(Item&, Recording& recording, std::int64_t index, const SampleRequest&) const {
        const ByteView record = recording.records.At(index * 2, 2);
        return record.empty() ? kMissingSample : WordValue(ByteReader(record).I16(), edition);
    }

    Edition edition;
};

struct UnsignedWordDecoder {
    double operator()(Item&, Recording& recording, std::int64_t index, const SampleRequest&) const {
        ByteReader in(recording.records.At(index * 2, 2));
        const std::uint16_t word = in.U16();
        return in.Ok() && word != 0xFFFF ? word : kMissingSample;
    }
};

std::uint8_t StatisticOf(ByteView record, Statistic statistic) {
    const auto part = static_cast<std::size_t>(statistic);
    return part < record.size() ? record[part] : kMissingByte;
}

struct StatisticsDecoder {
    double operator()(Item&, Recording& recording, std::int64_t index, const SampleRequest& request) const {
        const ByteView record = recording.records.At(index * kStatisticsSize, kStatisticsSize);
        const std::uint8_t byte = StatisticOf(record, request.statistic);
        if (request.statistic != Statistic::Deviation || byte == kMissingByte) return ByteValue(byte);

        constexpr std::uint8_t kDeviationBits = 0x7F;
        const int deviation = (byte & kDeviationBits) * kByteWidening;
        const int mean = StatisticOf(record, Statistic::Mean) * kByteWidening;
        switch (request.mode) {
            // The deviation is split in whole units, the odd one below the mean.
            case DeviationMode::AboveMean: return mean + deviation / 2;        // NOLINT(bugprone-integer-division)
            case DeviationMode::BelowMean: return mean - (deviation + 1) / 2;  // NOLINT(bugprone-integer-division)
            default: return deviation;
        }
    }
};

// Adds up the deviations for as long as the samples are read in order through the day's inference window.
struct InferredFlowDecoder {
    double operator()(Item& item, Recording& recording, std::int64_t index, const SampleRequest&) const {
        const DataInfo& info = item.Info();
        const ByteView record = recording.records.At(index * kStatisticsSize, kStatisticsSize);
        const double value = ByteValue(StatisticOf(record, Statistic::Deviation));
        const std::int64_t inDay = (info.dayStartIndex + index) % std::max(info.samplesPerDay, 1);
        const bool counts = value != kMissingSample && inDay >= info.inferenceFrom && inDay < info.inferenceTo;
        item.SetRunningValue(static_cast<std::int16_t>(counts ? info.runningValue + static_cast<int>(value) : 0));
        return value == kMissingSample ? kMissingSample : info.runningValue;
    }
};

struct EventDecoder {
    double operator()(Item&, Recording& recording, std::int64_t index, const SampleRequest& request) {
        const double value = search.FindEventValue(recording.records, index, request);
        if (request.nextIndex && *request.nextIndex != 0) {
            // Callers jump to the next index, which must not carry them over the start of a later recording.
            const std::int64_t next = std::min<std::int64_t>(*request.nextIndex, recording.count);
            *request.nextIndex = LimitedIndex(recording.first + next);
        }
        return value;
    }

    EventSearch search;
};

template <typename Decoder>
class RecordedSeries final : public Item {
public:
    RecordedSeries(DataInfo info, std::vector<Recording> recordings, const Decoder& decoder) : Item(std::move(info)) {
        for (Recording& recording : recordings) stretches_.push_back({std::move(recording), decoder});
        current_ = &stretches_.front();
    }

    double Read(std::int64_t index, const SampleRequest& request) override {
        if (!current_->Covers(index) && !MoveTo(index)) return kMissingSample;
        if (!kHasEvents && request.records) *request.records = 1;
        const double value = current_->decoder(*this, current_->recording, index - current_->recording.first, request);
        if constexpr (kLends) LendWindow();
        return value;
    }

    DataInfo Describe() const override {
        DataInfo info = Info();
        const Recording& recording = current_->recording;
        if (!recording.records.Contents().empty()) {
            info.cacheCopy = recording.copy;
            info.cacheStart = LimitedIndex(recording.records.Start());
        }
        if constexpr (kHasEvents) info.eventCursor = LimitedIndex(current_->decoder.search.Cursor());
        return info;
    }

    ByteView DecodedRecords() const override { return current_->recording.records.Contents(); }

private:
    static constexpr bool kHasEvents = std::is_same_v<Decoder, EventDecoder>;
    static constexpr bool kLends = requires { Decoder::kLentForm; };

    // The window's whole records that lie inside the recording.
    void LendWindow() {
        const Recording& recording = current_->recording;
        const ByteView held = recording.records.Contents();
        constexpr auto kWidth = static_cast<std::int64_t>(Decoder::kLentForm == LentSamples::Form::Bytes ? 1 : 2);
        const std::int64_t start = recording.records.Start();
        if (held.empty() || start % kWidth != 0) return Lend({});

        const std::int64_t first = start / kWidth;
        const std::int64_t end = std::min(first + std::ssize(held) / kWidth, recording.count);
        Lend({Decoder::kLentForm, current_->decoder.edition, held.data(), recording.first + first,
              recording.first + std::max(end, first)});
    }

    struct Stretch {
        Recording recording;
        Decoder decoder;

        bool Covers(std::int64_t index) const {
            return index >= recording.first && index - recording.first < recording.count;
        }
    };

    // False outside the series and in the gap between two recordings.
    bool MoveTo(std::int64_t index) {
        for (Stretch& stretch : stretches_) {
            if (!stretch.Covers(index)) continue;
            current_ = &stretch;
            return true;
        }
        SetRunningValue(0);
        Lend({});
        return false;
    }

    std::vector<Stretch> stretches_;
    Stretch* current_;
};

}  // namespace

bool HasEventRecords(Strategy strategy) {
    return IsTimeStamped(strategy) && static_cast<int>(strategy) <= kLastEventStrategy;
}

std::size_t StoredRecordSize(Strategy strategy) {
    if (strategy == Strategy::InferredFlow) return kStatisticsSize;
    return HasEventRecords(strategy) ? RecordSize(strategy) : std::max<std::size_t>(RecordSize(strategy), 1);
}

void PresentStrategy(DataInfo& info) {
    using enum Strategy;
    const Strategy own = info.header.strategy;
    info.fileStrategy = own;
    info.scale = kWordFullScale;
    info.valueLimit = IsPlainEvent(own) ? kEventValueLimit : kWordFullScale;
    if (HasEventRecords(own)) info.eventRecordSize = static_cast<std::uint8_t>(RecordSize(own));
    if (own == AnalogueEvent || own == StateEvent) info.header.strategy = Analogue;
    if (own == FrequencyEvent) info.header.strategy = Frequency;
    if (own == CountEvent) info.header.strategy = Count;
}

std::unique_ptr<Item> MakeRecordedSeries(DataInfo info, std::vector<Recording> recordings, Edition edition) {
    const auto make = [&]<typename Decoder>(const Decoder& decoder) -> std::unique_ptr<Item> {
        return std::make_unique<RecordedSeries<Decoder>>(std::move(info), std::move(recordings), decoder);
    };
    if (HasEventRecords(info.fileStrategy)) {
        return make(EventDecoder{EventSearch(info.fileStrategy, info.header.interval, edition)});
    }
    switch (info.fileStrategy) {
        case Strategy::Statistics: return make(StatisticsDecoder{});
        case Strategy::InferredFlow: return make(InferredFlowDecoder{});
        case Strategy::Word: return make(UnsignedWordDecoder{});
        case Strategy::Frequency:
        case Strategy::Count: return make(SignedWordDecoder{edition});
        default: return make(ByteDecoder{});
    }
}

}  // namespace qarv::datafiles
