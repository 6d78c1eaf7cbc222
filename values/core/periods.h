// The periods that export and printing cover: a number of minutes, hours, days, weeks or months.
#pragma once

#include <array>
#include <cstdint>

namespace qarv::values {

enum class PeriodUnit { Minutes, Hours, Days, Weeks, Months };

inline constexpr std::array<std::int64_t, 5> kPeriodUnitSeconds{60, 3600, 86400, 604800, 2678400};

struct Period {
    std::int64_t number = 0;
    PeriodUnit unit = PeriodUnit::Hours;

    [[nodiscard]] std::int64_t Seconds() const { return number * kPeriodUnitSeconds[static_cast<int>(unit)]; }
    bool operator==(const Period&) const = default;
};

// So many rows of the rate, in the largest unit that they fill exactly; 5 hours when none does.
[[nodiscard]] Period DefaultPeriod(std::int32_t rate, std::int64_t rows);

}  // namespace qarv::values
