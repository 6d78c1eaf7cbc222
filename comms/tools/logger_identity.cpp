#include "comms/tools/logger_identity.h"

#include <charconv>

#include "comms/link/commands.h"

namespace qarv::comms {

namespace {

constexpr std::size_t kIdentitySize = 4;  // A type letter and three digits of version.

}  // namespace

std::optional<LoggerFeatures> IdentifyLogger(Link& link, const FeatureLookup& features) {
    const std::uint8_t version[] = {'V'};
    const auto id = SendAsciiCommand(link, version);
    if (!id || id->size() < kIdentitySize) return std::nullopt;
    CommsState& state = link.State();
    state.idText.assign(id->begin(), id->begin() + kIdentitySize);
    LoggerFeatures known = features ? features(state.idText) : LoggerFeatures{};
    state.features = known.features;
    state.deviceName = known.deviceName;
    std::uint16_t number = 0;
    std::from_chars(state.idText.data() + 1, state.idText.data() + state.idText.size(), number);
    state.versionNumber = number;
    return known;
}

}  // namespace qarv::comms
