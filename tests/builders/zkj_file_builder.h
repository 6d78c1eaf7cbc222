// Handheld-route files for tests.
#pragma once

#include <string>

#include "common/formats/channel_settings.h"

namespace qarv::test {

// Unless told otherwise, a file has no preamble and holds channel 1 of logger 1234 at "Weir", which logs every 15
// minutes from 1 January 2000.
struct ZkjFileBuilder {
    InputType type = InputType::Analogue;
    bool threshold = false;
    bool fastEvents = false;
    DateTime start{2000, 1, 1};
    std::uint8_t count = 15;
    IntervalUnit unit = IntervalUnit::Minute;

    std::optional<DateTime> end;  // Gives the file a preamble.
    std::int32_t preambleLevel = 0;

    std::string siteRow = R"(QARV ID\1234\Site Name\Weir)";
    std::string channelRow;
    Bytes memory;  // After the channel's settings.

    // The channel's settings with that time, which is also the form of a time mark.
    [[nodiscard]] Bytes TimeMark(const DateTime& time) const;
    [[nodiscard]] Bytes Build() const;
};

}  // namespace qarv::test
