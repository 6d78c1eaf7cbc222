#include "graph/core/line_styles.h"

#include "common/base/path.h"

namespace qarv::graph {
namespace {

enum ColourIndex {
    kRed,
    kGreen,
    kBlue,
    kYellow,
    kCyan,
    kMagenta,
    kBlack,
    kWhite,
    kDarkGrey,
    kLightGrey,
    kDarkBlue,
    kDarkRed,
    kDarkGreen,
    kDarkYellow,
    kDarkCyan,
    kDarkMagenta
};

constexpr std::array<Colour, kLineColourCount> kColours{
    Rgb(255, 0, 0), Rgb(0, 255, 0),     Rgb(0, 0, 255),   Rgb(255, 255, 0),   Rgb(0, 255, 255), Rgb(255, 0, 255),
    Rgb(0, 0, 0),   Rgb(255, 255, 255), Rgb(85, 85, 85),  Rgb(180, 180, 180), Rgb(0, 0, 128),   Rgb(128, 0, 0),
    Rgb(0, 128, 0), Rgb(128, 128, 0),   Rgb(0, 128, 128), Rgb(128, 0, 128)};

// The words of GRAPH.INI, which are not translated.
using Words = std::span<const std::string_view>;
constexpr std::array<std::string_view, kLineColourCount> kColourWords{
    "red",     "green",   "blue",    "yellow", "cyan",   "magenta", "black",   "white",
    "dk grey", "lt grey", "dk blue", "dk red", "dk grn", "dk ylw",  "dk cyan", "dk mgnt"};
constexpr std::array<std::string_view, kPenStyleCount> kStyleWords{"solid", "dash", "dot", "dash-dot", "dash-dot-dot"};
constexpr std::array<std::string_view, 2> kStateWords{"off", "on"};
constexpr std::array<std::string_view, 2> kMethodWords{"mean", "zero"};
constexpr std::array kRowSections{"max", "min", "mean", "stddev"};

// Calls visit(section, key, words, field) for each key of GRAPH.INI. The field's value is the number of its word.
void ForEachDefault(auto& look, auto visit) {
    for (const Row row : kRows) {
        auto& style = look.rows[IndexOf(row)];
        const char* section = kRowSections[IndexOf(row)];
        visit(section, "colour", kColourWords, style.pen.colour);
        visit(section, "style", kStyleWords, style.pen.style);
        visit(section, "state", kStateWords, style.shown);
    }
    visit("stddev", "method", kMethodWords, look.deviation);
    visit("lock", "colour", kColourWords, look.lockPen.colour);
    visit("lock", "style", kStyleWords, look.lockPen.style);
}

std::string WordFor(Words words, auto field) {
    return std::string(words[static_cast<std::size_t>(field)]);
}

// A colour is read as far as its longest word, and so is the state of the first three rows: "magentas" is magenta and
// "offline" off. Every other value is read whole.
std::size_t LengthRead(std::string_view section, std::string_view key) {
    constexpr std::size_t kLongestColour = 7;
    constexpr std::size_t kLongestState = 3;
    if (key == "colour") return kLongestColour;
    if (key == "state" && section != kRowSections[IndexOf(Row::Deviation)]) return kLongestState;
    return std::string_view::npos;
}

// Mends the file where a key is missing or names nothing.
LineLook ReadDefaults(Profile& profile) {
    LineLook look = CLineStyles::DefaultLook();
    ForEachDefault(look, [&]<typename Field>(const char* section, const char* key, Words words, Field& field) {
        const std::string value = profile.Text(section, key).substr(0, LengthRead(section, key));
        if (const auto word = std::ranges::find(words, value); word != words.end()) {
            field = static_cast<Field>(word - words.begin());
        } else {
            profile.SetText(section, key, WordFor(words, field));
        }
    });
    return look;
}

void WriteDefaults(Profile& profile, const LineLook& look) {
    ForEachDefault(look, [&](const char* section, const char* key, Words words, auto field) {
        profile.SetText(section, key, WordFor(words, field));
    });
}

std::string LineTypesPath(const Environment& environment) {
    return JoinPath(environment.logFolder, kLineTypesFile);
}

LinePen PickDistinctPen(LinePen wanted, const CLineStyles& own, std::span<const RowStyle> others) {
    if (std::ranges::count(others, wanted, &RowStyle::pen) == 0) return wanted;
    for (const PenStyle style :
         {PenStyle::Solid, PenStyle::Dot, PenStyle::Dash, PenStyle::DashDot, PenStyle::DashDotDot}) {
        for (const int colour : {kBlue, kRed, kGreen, kMagenta, kDarkBlue, kCyan, kDarkRed, kDarkGreen, kDarkYellow,
                                 kDarkMagenta, kYellow}) {
            const RowStyle used{{colour, static_cast<int>(style)}, true};
            if (std::ranges::count(own.look.rows, used) + std::ranges::count(others, used) == 0) return used.pen;
        }
    }
    return wanted;
}

}  // namespace

Pen ToPen(LinePen pen) {
    return {kColours.at(static_cast<std::size_t>(pen.colour)), static_cast<PenStyle>(pen.style)};
}

LineLook CLineStyles::DefaultLook() {
    return {.rows = {{{{kRed}, true}, {{kRed}, true}, {{kBlue}, true}, {{kYellow}, true}}}, .lockPen = {kLightGrey}};
}

void CLineStyles::LoadStyles(const Environment& environment, const DataFileHeader& data) {
    if (const auto type = FindLineType(environment.files, LineTypesPath(environment), data)) {
        *this = {.look = type->look, .isDefault = false, .typeName = type->name};
        ComputeConversion(environment.conversions, data, type->convertedUnits);
    } else {
        *this = {.look = ReadDefaults(environment.settings), .scale = {data.units, data.range, data.offset}};
    }
    FitRowsTo(data.strategy);
}

void CLineStyles::SaveStyles(const Environment& environment, const DataFileHeader& data) const {
    if (isDefault) {
        WriteDefaults(environment.settings, look);
    } else {
        SaveLineType(environment.files, LineTypesPath(environment),
                     {typeName, data.strategy, data.units, data.range, data.offset, look, scale.units});
    }
}

void CLineStyles::DeleteLineType(const Environment& environment, const DataFileHeader& data) {
    qarv::DeleteLineType(environment.files, LineTypesPath(environment), data);
    isDefault = true;
}

void CLineStyles::ComputeConversion(const UnitConversions& conversions, const DataFileHeader& data,
                                    const std::string& units) {
    scale = conversions.Convert(data, units.substr(0, kUnitsSize - 1), RateAsQuantity::AmountPerSample);
}

void CLineStyles::FitRowsTo(Strategy strategy) {
    if (strategy == Strategy::Statistics && std::ranges::any_of(look.rows, &RowStyle::shown)) return;
    for (const Row row : kRows) (*this)[row].shown = row == Row::Mean;
}

void PickDistinctPens(CLineStyles& styles, std::span<const RowStyle> others) {
    const auto pick = [&](Row row) {
        if (styles[row].shown) styles[row].pen = PickDistinctPen(styles[row].pen, styles, others);
    };
    const bool envelopeSharesPen = styles[Row::Maximum].shown && styles[Row::Maximum] == styles[Row::Minimum];
    pick(Row::Mean);
    pick(Row::Maximum);
    if (envelopeSharesPen) {
        styles[Row::Minimum] = styles[Row::Maximum];
    } else {
        pick(Row::Minimum);
    }
    pick(Row::Deviation);
}

}  // namespace qarv::graph
