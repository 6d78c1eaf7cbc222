#include "values/core/periods.h"

#include "values/core/value_table.h"

namespace qarv::values {

Period DefaultPeriod(std::int32_t rate, std::int64_t rows) {
    if (rate == kMonthlyRate) return {24, PeriodUnit::Months};
    const std::int64_t seconds = std::int64_t{rate} * rows / 10;
    for (int unit = static_cast<int>(PeriodUnit::Months); unit >= 0; --unit) {
        const std::int64_t length = kPeriodUnitSeconds[unit];
        if (seconds > 0 && seconds % length == 0) return {seconds / length, static_cast<PeriodUnit>(unit)};
    }
    return {5, PeriodUnit::Hours};
}

}  // namespace qarv::values
