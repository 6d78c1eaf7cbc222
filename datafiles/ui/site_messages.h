// Requests to the programs, outside the suite, that fetch data from remote loggers.
#pragma once

#include "common/suite/command_message.h"

namespace qarv::datafiles {

enum class SiteRequest : std::uint16_t {
    Cancel = 410,
    FinishSite = 0x9001,
    UpdateData = 0x9040,  // The caller may add bits.
    Download = 0x9041,
};

// The value is the caller's own; the wait for a download puts its window there.
inline void PostSiteRequest(SiteRequest request, std::uint16_t value, std::uint16_t loggerId) {
    suite::BroadcastCommand(static_cast<Command>(request), CommsRequestParam{value, loggerId}.Pack(),
                            suite::Audience::Sibling);
}

}  // namespace qarv::datafiles
