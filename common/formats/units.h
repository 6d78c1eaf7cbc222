// Showing data in other units: rates such as "l/s", and the conversions of "convert.ini" and "convert.usr".
#pragma once

#include "common/base/profile.h"
#include "common/formats/data_file.h"

namespace qarv {

inline constexpr const char* kShippedConversionsFile = "convert.ini";
inline constexpr const char* kUserConversionsFile = "convert.usr";

// "l" of "l/s"; all of a text without a '/'.
[[nodiscard]] std::string QuantityOf(std::string_view units);

[[nodiscard]] bool HasRatePart(std::string_view units);

// The letter after the '/', or 0.
[[nodiscard]] char RateLetter(std::string_view units);

// A day, an hour, a minute or a second, for units whose rate letter is d, h, m or s.
[[nodiscard]] std::optional<Seconds> RatePeriod(std::string_view units);

// What a rate of 1 amounts to in one logging interval; none for units without a RatePeriod.
[[nodiscard]] std::optional<double> AmountPerSample(std::string_view units, Tenths interval);

// target = source * factor + offset
struct Conversion {
    double factor = 1;
    double offset = 0;

    bool operator==(const Conversion&) const = default;
};

// The form in the files is "y*%f+%f".
[[nodiscard]] std::optional<Conversion> ParseConversion(std::string_view text);
[[nodiscard]] std::string FormatConversion(const Conversion& conversion);

// The units in which data is shown, with its range and offset in them.
struct DisplayScale {
    std::string units;
    float range = 0;
    float offset = 0;

    bool operator==(const DisplayScale&) const = default;
};

// What a rate means in units that are not a rate.
enum class RateAsQuantity { Unconverted, AmountPerSample };

// In both files the section names the source units and the key the target units; the user's file comes second.
class UnitConversions {
public:
    UnitConversions(const Profile& shipped, Profile& user) : shipped_(shipped), user_(user) {}

    struct Entry {
        std::string target;
        std::string function;  // As the file has it.
        bool isUsers = false;
    };

    [[nodiscard]] std::vector<Entry> Entries(const std::string& source) const;
    [[nodiscard]] std::optional<Conversion> Find(const std::string& source, const std::string& target) const;

    bool Set(const std::string& source, const std::string& target, const Conversion& conversion);
    bool Remove(const std::string& source, const std::string& target);

    // The quantity and all that it converts to; the same, each per day, hour, minute and second.
    [[nodiscard]] std::vector<std::string> Quantities(const std::string& quantity) const;
    [[nodiscard]] std::vector<std::string> Rates(const std::string& quantity) const;

    // The data's own units and scale where there is no way to the target units.
    [[nodiscard]] DisplayScale Convert(const DataFileHeader& data, const std::string& target,
                                       RateAsQuantity rateAsQuantity) const;

    // The top of a new axis in those units, where section "start range" gives one.
    [[nodiscard]] std::optional<double> StartRange(const std::string& units) const;

private:
    const Profile& shipped_;
    Profile& user_;
};

}  // namespace qarv
