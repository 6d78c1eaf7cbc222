#include "values/core/display_units.h"

#include "common/formats/units.h"

namespace qarv::values {
namespace {

// Per day, hour, minute or second to another of them; 1 for any other pair.
double TimeFactor(std::string_view from, std::string_view to) {
    const auto source = RatePeriod(from);
    const auto target = RatePeriod(to);
    if (!source || !target) return 1;
    return static_cast<double>(target->count()) / static_cast<double>(source->count());
}

DisplayUnits FileUnits(const DataFileHeader& file) {
    return {.units = file.units, .range = file.range, .offset = file.offset};
}

}  // namespace

DisplayUnits ApplyUnitConversion(const DataFileHeader& file, const std::string& target,
                                 const ConversionFiles& conversions, const DisplayUnits& previous) {
    const bool bothRates = HasRatePart(file.units) && HasRatePart(target);
    const double timeFactor = bothRates ? TimeFactor(file.units, target) : 1;
    const std::string source = bothRates ? QuantityOf(file.units) : file.units;
    const std::string goal = bothRates ? QuantityOf(target) : target;

    std::string value = conversions.shipped.Text(source, goal);
    if (value.empty()) value = conversions.user.Text(source, goal);

    DisplayUnits shown = previous;
    shown.perTime = false;
    if (value.empty() && timeFactor == 1) {
        shown.units = file.units;
        shown.range = file.range;
        shown.offset = file.offset;
    } else if (value.empty()) {
        shown.units = target;
        shown.range = static_cast<float>(file.range * timeFactor);
        shown.offset = static_cast<float>(file.offset * timeFactor);
    } else if (const auto conversion = ParseConversion(value)) {
        shown.units = target;
        shown.range = static_cast<float>(file.range * conversion->factor * timeFactor);
        shown.offset =
            static_cast<float>(file.offset * conversion->factor * timeFactor + timeFactor * conversion->offset);
    } else {
        DisplayUnits own = FileUnits(file);
        own.totalUnits = previous.totalUnits;
        own.totalFactor = previous.totalFactor;
        own.totalOffset = previous.totalOffset;
        return own;
    }

    if (bothRates) {
        shown.perTime = true;
        shown.totalUnits = goal;
        if (const auto period = RatePeriod(target)) {
            const double perSample = std::chrono::duration<double>(file.interval).count() / period->count();
            shown.totalFactor = perSample * shown.range;
            shown.totalOffset = perSample * shown.offset;
        }
    }
    return shown;
}

DisplayUnits LookUpLineType(const DataFileHeader& file, bool lineTypesRead,
                            const std::optional<LineTypeRecord>& lineType, const ConversionFiles& conversions) {
    if (!lineTypesRead) return FileUnits(file);
    return ApplyUnitConversion(file, lineType ? lineType->convertedUnits : file.units, conversions);
}

}  // namespace qarv::values
