#include "graph/core/data_line.h"

#include "common/base/text.h"
#include "graph/res/resource.h"

namespace qarv::graph {
namespace {

using datafiles::DataSeries;

std::optional<DataSeries> OpenSeries(const Environment& environment, const std::string& name) {
    const bool isPath = !IsSumLine(name) && name.find('\\') != name.npos;
    return DataSeries::Open(environment.library, isPath ? environment.host.LongPath(name) : name,
                            {.inferFlow = environment.options.inferFlow}, environment.host.Text(IDS_APPLICATION));
}

// A file that has gone is not passed to the library, which would offer to download it.
std::optional<DataSeries> ReopenSeries(const Environment& environment, const std::string& name) {
    const std::string path = InDataFolder(name, environment.dataFolder);
    if (name.empty() || (!IsSumLine(path) && !environment.files.Exists(path))) return std::nullopt;
    return OpenSeries(environment, path);
}

std::int64_t DivideRoundingDown(Tenths time, Tenths interval) {
    return time / interval - (time % interval < Tenths{0} ? 1 : 0);
}

}  // namespace

std::shared_ptr<CDataLine> CDataLine::Open(const Environment& environment, const std::string& path) {
    auto series = OpenSeries(environment, path);
    if (!series) return nullptr;
    StoredLine stored{.path = path};
    stored.styles.LoadStyles(environment, series->Info().header);
    return std::make_shared<CDataLine>(environment, std::move(*series), std::move(stored));
}

std::shared_ptr<CDataLine> CDataLine::Load(const Environment& environment, const StoredLine& stored) {
    auto series = ReopenSeries(environment, stored.path);
    return series ? std::make_shared<CDataLine>(environment, std::move(*series), stored) : nullptr;
}

CDataLine::CDataLine(const Environment& environment, DataSeries series, StoredLine stored)
    : environment_(environment), series_(std::move(series)), stored_(std::move(stored)) {
    Styles().FitRowsTo(Header().strategy);
}

bool CDataLine::ReloadData() {
    auto series = ReopenSeries(environment_, Path());
    if (!series) return false;

    // A download with other settings starts the file afresh, and the old scale would misstate its samples.
    const DataFileHeader before = Header();
    series_ = std::move(*series);
    if (std::tie(before.range, before.offset, before.units, before.interval) !=
        std::tie(Header().range, Header().offset, Header().units, Header().interval)) {
        ShowIn(std::string(Scale().units));
    }
    Styles().FitRowsTo(Header().strategy);
    period_.reset();
    return true;
}

std::vector<Row> CDataLine::ShownRows() const {
    std::vector<Row> rows;
    std::ranges::copy_if(kRows, std::back_inserter(rows), [this](Row row) { return Styles()[row].shown; });
    return rows;
}

TimeRange CDataLine::RangeOfRow(Row row, const TimeRange& shown, TimeStep step) const {
    return {Settings(row).locked ? AlignTime(Settings(row).lockTime, step) : shown.start, shown.span};
}

DateTime CDataLine::TimeOf(std::int64_t index) const {
    return TimeFrom(Header().start, std::chrono::floor<Seconds>(Interval() * index));
}

std::int64_t CDataLine::IndexAtOrBefore(const DateTime& time) const {
    return DivideRoundingDown(time - Header().start, Interval());
}

std::int64_t CDataLine::IndexAtOrAfter(const DateTime& time) const {
    return -DivideRoundingDown(Header().start - time, Interval());
}

bool CDataLine::IsShownIn(const std::string& units) const {
    return EqualNoCase(Scale().units, units);
}

bool CDataLine::CanConvertTo(const std::string& units) const {
    std::string from = Header().units;
    std::string to = units;
    if (EqualNoCase(from, to)) return true;
    if (HasRatePart(from)) {
        // The total of a rate is an amount; anything else of a rate is a rate.
        const bool isTotalled = std::ranges::any_of(stored_.rows, &Summary::IsTotal, &RowSettings::summary);
        const bool suitsTarget = HasRatePart(to) ? RatePeriod(to) && !isTotalled : isTotalled;
        if (!RatePeriod(from) || !suitsTarget) return false;
        from = QuantityOf(from);
        to = QuantityOf(to);
    }
    return from == to || environment_.conversions.Find(from, to);
}

void CDataLine::ShowIn(const std::string& units) {
    Styles().ComputeConversion(environment_.conversions, Header(), units);
    period_.reset();
}

double CDataLine::OffsetOf(Row row, DeviationMode mode) const {
    return row == Row::Deviation && mode == DeviationMode::Alone ? 0 : Scale().offset;
}

double CDataLine::DisplayValue(double raw, Row row, DeviationMode mode) const {
    return raw * Scale().range / Info().scale + OffsetOf(row, mode);
}

void CDataLine::WindTo(std::int64_t index) const {
    if (Header().strategy != Strategy::InferredFlow) return;
    series_.SetRunningValue(0);
    period_.reset();
    // Only the running value that each reading leaves behind is wanted.
    for (std::int64_t i = IndexAtOrBefore(StartOfDay(TimeOf(index))); i < index; ++i)
        std::ignore = GetSample(i, Row::Mean);
}

Reading CDataLine::GetPeriodValue(std::int64_t index, Row row, DeviationMode mode) const {
    if (!period_ || period_->row != row || period_->mode != mode || period_->summary != Settings(row).summary) {
        period_ = PlanPeriods(row, mode);
    }
    Period& period = *period_;
    const std::int64_t first = index - (index - period.alignment) % period.length;
    if (period.first != first) {
        period.first = first;
        period.value = Summarise(period);
    }
    return {.value = period.value, .records = period.value != kMissing};
}

CDataLine::Period CDataLine::PlanPeriods(Row row, DeviationMode mode) const {
    const Summary& summary = Settings(row).summary;
    const Tenths toDayStart = std::chrono::hours{summary.dayStartHour} - TimeOfDay(Header().start);
    return {.row = row,
            .mode = mode,
            .summary = summary,
            .length = std::max<std::int64_t>(*summary.period / Interval(), 1),
            .alignment = toDayStart / Interval() + (IsStepped() ? 1 : 0)};
}

double CDataLine::Summarise(const Period& period) const {
    double sum = 0;
    double count = 0;
    double lowest = kMissing;
    double highest = -kMissing;
    for (std::int64_t index = *period.first; index < *period.first + period.length; ++index) {
        for (std::uint16_t record = 0, records = 1; record < records; ++record) {
            const Reading reading = GetSample(index, period.row, period.mode, record);
            if (reading.value == kMissing) return kMissing;
            records = reading.records;
            sum += reading.value;
            ++count;
            lowest = std::min(lowest, reading.value);
            highest = std::max(highest, reading.value);
        }
    }

    const bool isUpright = Scale().range >= 0;
    switch (period.summary.type) {
        case SummaryType::Mean: return std::trunc(sum / count);
        case SummaryType::Maximum: return std::trunc(isUpright ? highest : lowest);
        case SummaryType::Minimum: return std::trunc(isUpright ? lowest : highest);
        case SummaryType::Total: break;
    }
    // Every sample brings its offset, but DisplayValue adds only one: the raw total carries the others.
    const double rawOffset = Scale().range == 0 ? 0 : OffsetOf(period.row, period.mode) * Info().scale / Scale().range;
    return std::trunc(sum) + (count - 1) * rawOffset;
}

}  // namespace qarv::graph
