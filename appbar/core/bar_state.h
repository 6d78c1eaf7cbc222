// What the bar remembers of its place, and the record in which that is stored.
#pragma once

#include <array>

#include "appbar/core/geometry.h"
#include "common/base/bytes.h"

namespace qarv::appbar {

struct BarState {
    Edge edge = Edge::Right;
    bool autoHide = false;
    bool alwaysOnTop = true;
    std::array<int, 4> thickness{44, 44, 44, 44};  // For each docked edge, in pixels at 96 DPI.
    Box floating;

    bool operator==(const BarState&) const = default;
};

[[nodiscard]] Bytes EncodeBarState(const BarState& state);

// What a short record lacks is taken from the defaults. A record that makes no sense gives the defaults altogether.
[[nodiscard]] BarState DecodeBarState(ByteView record, const BarState& defaults);

}  // namespace qarv::appbar
