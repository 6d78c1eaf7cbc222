#include "appbar/core/bar_state.h"

#include <algorithm>

#include "common/formats/byte_reader.h"
#include "common/formats/byte_writer.h"

namespace qarv::appbar {
namespace {

constexpr std::uint32_t kRecordSize = 48;

// Windows keeps screen coordinates in 16 bits.
constexpr Box kCoordinateSpace{-32768, -32768, 32768, 32768};

bool MakesSense(const BarState& state) {
    const auto isThickness = [](int pixels) { return pixels > 0 && pixels < kCoordinateSpace.right; };
    const Box& box = state.floating;
    return (state.edge == Edge::Floating || (state.edge >= Edge::Left && state.edge <= Edge::Bottom)) &&
           std::ranges::all_of(state.thickness, isThickness) && kCoordinateSpace.Contains(box.Corner()) &&
           kCoordinateSpace.Contains({box.right, box.bottom});
}

}  // namespace

Bytes EncodeBarState(const BarState& state) {
    ByteWriter out;
    out.U32(kRecordSize).I32(static_cast<std::int32_t>(state.edge)).U32(state.autoHide).U32(state.alwaysOnTop);
    for (const int pixels : state.thickness) out.I32(pixels);
    return out.I32(state.floating.left)
        .I32(state.floating.top)
        .I32(state.floating.right)
        .I32(state.floating.bottom)
        .Take();
}

BarState DecodeBarState(ByteView record, const BarState& defaults) {
    const std::size_t stated = ByteReader(record).U32();
    Bytes merged = EncodeBarState(defaults);
    std::ranges::copy(record.first(std::min({stated, record.size(), merged.size()})), merged.begin());

    ByteReader in(merged);
    in.Skip(sizeof kRecordSize);
    BarState state{Edge{in.I32()}, in.U32() != 0, in.U32() != 0};
    for (int& pixels : state.thickness) pixels = in.I32();
    state.floating = {in.I32(), in.I32(), in.I32(), in.I32()};
    return MakesSense(state) ? state : defaults;
}

}  // namespace qarv::appbar
