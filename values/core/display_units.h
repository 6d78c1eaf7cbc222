// The units in which Values shows a file, and what its Total column adds up to.
#pragma once

#include <optional>

#include "common/base/profile.h"
#include "common/formats/line_types.h"

namespace qarv::values {

struct DisplayUnits {
    std::string units;
    float range = 0;
    float offset = 0;

    // A rate per unit of time can be totalled: the Total is the amount that passed in a row's period.
    bool perTime = false;
    std::string totalUnits;
    double totalFactor = 0;  // Per raw unit over the full scale, for each summed sample.
    double totalOffset = 0;  // Added once for each summed sample.

    bool operator==(const DisplayUnits&) const = default;
};

// The shipped conversions first, then the user's; the section names the source units and the key the target units.
struct ConversionFiles {
    const Profile& shipped;
    const Profile& user;
};

// The data in the target units. A rate shown as another rate changes by the ratio of their periods; a conversion
// that is not of the form "y*A+B" leaves the file's own units. The Total settings stay as in `previous` where the
// target's period is unknown.
[[nodiscard]] DisplayUnits ApplyUnitConversion(const DataFileHeader& file, const std::string& target,
                                               const ConversionFiles& conversions, const DisplayUnits& previous = {});

// The units at start: those that Graph remembers for such data, if the line types could be read at all.
[[nodiscard]] DisplayUnits LookUpLineType(const DataFileHeader& file, bool lineTypesRead,
                                          const std::optional<LineTypeRecord>& lineType,
                                          const ConversionFiles& conversions);

}  // namespace qarv::values
