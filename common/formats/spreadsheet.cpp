#include "common/formats/spreadsheet.h"

namespace qarv {

Separators ReadSeparators(const Profile& winIni) {
    Separators separators;
    if (const std::string list = winIni.Text("intl", "sList"); !list.empty()) separators.list = list.front();
    if (const std::string mark = winIni.Text("intl", "sDecimal"); !mark.empty()) separators.decimal = mark.front();
    return separators;
}

void LocaliseSeparators(std::string& text, Separators separators) {
    for (char& c : text) c = c == ',' ? separators.list : c == '.' ? separators.decimal : c;
}

int SpreadsheetDay(const DateTime& date) {
    // Spreadsheets count from 1, and count a 29 February 1900.
    return DateFactor(date) - DateFactor({1900, 1, 1}) + 2;
}

}  // namespace qarv
