// What the text exports share: the user's regional separators, and the way spreadsheets count days.
#pragma once

#include "common/base/profile.h"
#include "common/formats/data_file.h"

namespace qarv {

inline constexpr const char* kCsvClipboardFormat = "Csv";

struct Separators {
    char list = ',';
    char decimal = '.';
};

// From section "intl" of WIN.INI.
[[nodiscard]] Separators ReadSeparators(const Profile& winIni);

// Replaces every comma and point, also those inside names.
void LocaliseSeparators(std::string& text, Separators separators);

// 1 January 2000 is day 36526.
[[nodiscard]] int SpreadsheetDay(const DateTime& date);

// Whether "HX4 compatible output" stamps such data with the start of each interval rather than its end.
[[nodiscard]] constexpr bool IsShiftedForHx4(Strategy strategy) {
    return strategy == Strategy::Statistics || strategy == Strategy::Count || strategy == Strategy::CountEvent;
}

}  // namespace qarv
