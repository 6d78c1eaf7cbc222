// One record of a channel data file as the logger tools show it, and values typed for it.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "common/base/bytes.h"
#include "common/formats/data_file.h"

namespace qarv::comms {

// A record as the tools show it: "12.50m", "Max: ...", "HIGH", "NO DATA". None for an unknown strategy.
[[nodiscard]] std::optional<std::string> DataFile_FormatValue(Strategy strategy, float offset, float range,
                                                              std::string_view units, ByteView record);

// Writes values into a record of the strategy, within its full scale and never as its missing marker. The time of an
// event record is left alone. False, with the record untouched, for an unknown strategy or a range of 0.
[[nodiscard]] bool DataFile_EncodeValue(Strategy strategy, float offset, float range, ByteSpan record,
                                        const std::array<float, 4>& values);

}  // namespace qarv::comms
