#include "datafiles/core/handheld_file.h"

#include <fmt/format.h>

#include "common/formats/channel_scale.h"
#include "common/formats/channel_stream.h"
#include "common/formats/zkj_file.h"
#include "datafiles/core/raw_values.h"
#include "datafiles/core/recorded_series.h"
#include "datafiles/res/resource.h"

namespace qarv::datafiles {
namespace {

constexpr std::uint16_t kUnknownLogger = 0xFFFF;
constexpr std::size_t kLongestIdLabel = 19;
constexpr int kChannelRow = 4;
constexpr int kMeasurandField = 2;

struct DefaultTexts {
    int measurand;
    std::optional<int> units;
};

// By InputType.
constexpr DefaultTexts kDefaultTexts[] = {
    {IDS_EVENT, IDS_PULSES_PER_HOUR}, {IDS_STATE, std::nullopt},
    {IDS_COUNT, IDS_PULSES_PER_HOUR}, {IDS_FREQUENCY, IDS_HERTZ},
    {IDS_VOLTAGE, IDS_VOLTS},         {IDS_SHAFT_ENCODER, IDS_SHAFT_UNITS},
    {IDS_STATISTICAL, IDS_VOLTS},     {IDS_HI_RES_EVENT, IDS_PULSES_PER_HOUR},
};

ScaleFields ScaleFieldsOf(std::string_view text) {
    const auto field = [&](int number) { return GetHeaderField(text, kChannelRow, number); };
    return {field(ScaleFields::kScale), field(ScaleFields::kOffset), field(ScaleFields::kSpan),
            field(ScaleFields::kZero)};
}

DataFileHeader MakeHeader(const Opener& opener, std::string_view text, const ChannelSettings& settings,
                          Tenths interval) {
    const DefaultTexts& defaults = kDefaultTexts[static_cast<int>(settings.type)];
    const ChannelScale scale = HandheldFileScale(settings, ScaleFieldsOf(text), interval);
    DataFileHeader header{.site = ZkjSiteName(text).value_or(opener.Text(IDS_NO_SITE_NAME)),
                          .strategy = HandheldFileStrategy(settings),
                          .start = settings.start,
                          .interval = interval,
                          .measurand = GetHeaderField(text, kChannelRow, kMeasurandField).value_or(""),
                          .units = scale.units,
                          .range = scale.range,
                          .offset = scale.offset};
    if (header.measurand.empty()) header.measurand = opener.Text(defaults.measurand);
    header.measurand = header.measurand.substr(0, kMeasurandSize - 1);
    if (header.units.empty() && defaults.units) header.units = opener.Text(*defaults.units);
    if (settings.type == InputType::Event && !settings.fastEvents) header.start.second -= header.start.second % 10;
    return header;
}

void DescribeChannel(const Opener& opener, const ZkjHeader& file, const ChannelSettings& settings, DataInfo& info) {
    const std::string idLabel = opener.Library().environment.LoggerIdLabel().substr(0, kLongestIdLabel);
    const auto id = LabelledHeaderField(file.text, idLabel);
    info.loggerId = id ? NumberAtStart(*id) : kUnknownLogger;
    info.channel = static_cast<std::uint16_t>(settings.channel + 1);
    info.zkjTextHeader = ToBytes(file.text);
    info.zkjChannelSettings = file.settingsBytes;

    if (settings.type == InputType::State) {
        const ScaleFields fields = ScaleFieldsOf(file.text);
        const bool named = fields.scale && fields.offset;
        info.highLabel = (named ? *fields.scale : opener.Text(IDS_HIGH)).substr(0, kStateLabelSize - 1);
        info.lowLabel = (named ? *fields.offset : opener.Text(IDS_LOW)).substr(0, kStateLabelSize - 1);
    }
    if (file.preamble) {
        const bool hasBytes = settings.type == InputType::Analogue || settings.type == InputType::Statistics;
        info.zkjPreamble = file.preamble->bytes;
        info.preambleLevel = info.EngineeringValue(file.preamble->level * (hasBytes ? double{kByteWidening} : 1));
    }
}

Recording Decode(ByteView memory, const ChannelSettings& settings, const DataFileHeader& header) {
    ChannelStream stream({StreamSource::HandheldFile, settings, header.start, header.interval});
    std::vector<ChannelRecord> records = stream.Decode(memory);

    // A count that starts during the day starts with part of an interval.
    if (settings.type == InputType::Count && !records.empty() && records.front().values[0] == 0 &&
        TimeOfDay(header.start) != 0s) {
        records.front().values[0] = kMissingWord;
    }

    ByteWriter out;
    std::int32_t lastIndex = -1;
    for (ChannelRecord& record : records) {
        // A time before the start would wrap round to one in the far future.
        record.index = lastIndex = LimitedCount(record.index);
        WriteChannelRecord(out, header.strategy, record);
    }
    if (const auto closing = stream.ClosingIndex()) {
        // The series closes at its closing mark, or at its last event where the mark lies before it: a mark earlier
        // than events of its day would leave those events outside the series.
        lastIndex = std::max(LimitedCount(*closing), lastIndex);
        WriteEndOfEvents(out, header.strategy, static_cast<std::uint32_t>(lastIndex));
    }
    const std::int64_t count = IsTimeStamped(header.strategy) ? std::int64_t{lastIndex} + 1 : std::ssize(records);
    return {.count = count, .records = RecordWindow(out.Take())};
}

void NoteCounts(DataInfo& info, const Recording& recording) {
    const std::int64_t bytes = recording.records.Length();
    info.sampleCount = LimitedCount(recording.count);
    info.mainCount = info.eventRecordSize == 0 ? LimitedCount(bytes) : info.sampleCount;
    info.mainEventRecords = info.eventRecordSize == 0 ? 0 : LimitedCount(bytes / info.eventRecordSize);
    info.cacheSize = static_cast<std::uint16_t>(std::min<std::int64_t>(bytes, 0xFFFF));
}

}  // namespace

std::unique_ptr<Item> OpenHandheldFile(Opener& opener, DataInfo& info) {
    const auto path = opener.Locate(info.definition);
    const auto bytes = opener.ReadAll(path);
    const auto file = bytes ? ReadZkjHeader(*bytes) : std::nullopt;
    if (!file) return opener.RefuseAsUnreadable(info.definition);

    const ChannelSettings& settings = file->settings;
    const auto interval = HandheldFileInterval(settings);
    if (!interval) return opener.Refuse(fmt::format("({}) {}", info.definition, opener.Text(IDS_BAD_TIME_BASE)));

    info.kind = ItemKind::HandheldFile;
    info.mainPath = *path;
    info.header = info.mainHeader = MakeHeader(opener, file->text, settings, *interval);
    PresentStrategy(info);
    DescribeChannel(opener, *file, settings, info);

    std::vector<Recording> recordings;
    recordings.push_back(Decode(ByteView(*bytes).subspan(file->dataOffset), settings, info.mainHeader));
    NoteCounts(info, recordings.front());
    return MakeRecordedSeries(std::move(info), std::move(recordings), opener.Library().edition);
}

}  // namespace qarv::datafiles
