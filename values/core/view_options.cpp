#include "values/core/view_options.h"

#include "common/base/text.h"
#include "common/formats/units.h"

namespace qarv::values {

std::vector<int> OfferedSummaries(Tenths interval) {
    std::vector<int> offered;
    const std::int64_t own = interval.count();
    if (own <= 0) return offered;
    for (int index = 0; index < static_cast<int>(kSummaryRates.size()); ++index) {
        const std::int64_t rate = kSummaryRates[index];
        if (rate > own && rate % own == 0) offered.push_back(index);
    }
    return offered;
}

std::string SummaryName(int summaryIndex, const TextSource& texts) {
    const std::int32_t rate = kSummaryRates[summaryIndex];
    if (rate == kMonthlyRate) return texts(IDS_MONTHLY);
    if (rate >= kDailyRate) return Sprintf("%d %s", rate / kDailyRate, texts(IDS_DAYS));
    if (rate >= kHourlyRate) return Sprintf("%d %s", rate / kHourlyRate, texts(IDS_HOURS));
    return Sprintf("%d %s", rate / 600, texts(IDS_MINS));
}

std::vector<std::string> OfferedUnits(const std::string& fileUnits, const ConversionFiles& conversions) {
    const bool isRate = HasRatePart(fileUnits);
    const std::string base = isRate ? QuantityOf(fileUnits) : fileUnits;
    std::vector<std::string> quantities{base};
    for (const Profile* file : {&conversions.shipped, &conversions.user}) {
        for (const std::string& key : file->Keys(base)) quantities.push_back(key);
    }
    if (!isRate) return quantities;
    std::vector<std::string> rates;
    for (const std::string& quantity : quantities) {
        for (const char* ending : {"/d", "/h", "/m", "/s"}) rates.push_back(quantity + ending);
    }
    return rates;
}

std::string UnitsToSelect(const std::string& displayUnits) {
    const std::size_t slash = displayUnits.find('/');
    if (slash == displayUnits.npos) return displayUnits;
    return displayUnits.substr(0, slash + 2);
}

void ApplyChoices(ValueTable& table, const ViewChoices& choices, const ConversionFiles& conversions) {
    ViewState& view = table.view;
    const bool isStatistics = table.Header().strategy == Strategy::Statistics;
    view.dayStart = choices.dayStart;
    view.columns = choices.columns;
    view.SetStart({choices.start});
    if (choices.summaryIndex < 0) {
        view.summaryIndex = -1;
        view.rate = static_cast<std::int32_t>(table.Header().interval.count());
        view.startWeekday = -1;
        if (!isStatistics) {
            for (const Column column : {Column::Maximum, Column::Minimum, Column::Deviation}) {
                view.columns[static_cast<int>(column)] = false;
            }
        }
    } else {
        view.summaryIndex = choices.summaryIndex;
        view.rate = kSummaryRates[choices.summaryIndex];
        view.startWeekday = choices.startWeekday;
    }
    if (!isStatistics) view.columns[static_cast<int>(Column::Deviation)] = false;

    if (view.rate >= kDailyRate) view.displayStart.hour = static_cast<std::uint16_t>(view.dayStart);
    if (view.rate == kWeeklyRate && view.startWeekday >= 0 && view.startWeekday < kAnyWeekday) {
        const int weekday = DayOfWeek(view.displayStart);
        view.displayStart = TimeFrom(view.displayStart, Seconds{(view.startWeekday - weekday) * 86400});
    }
    if (view.IsMonthly()) view.displayStart.day = 1;
    view.topRow = table.TopRowFor(view.displayStart);
    view.units = ApplyUnitConversion(table.Header(), choices.units, conversions, view.units);
    if (!view.units.perTime) view.columns[static_cast<int>(Column::Total)] = false;
    if (choices.eventMode) view.eventMode = *choices.eventMode;
    if (table.ShowsEventRows()) view.topRow = table.Events()->FirstRowFrom(view.eventMode, view.displayStart);
}

}  // namespace qarv::values
