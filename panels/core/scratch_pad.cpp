#include "panels/core/scratch_pad.h"

#include <algorithm>

namespace qarv::panels {
namespace {

constexpr int kScratchPadKind = 33;
constexpr std::size_t kLongestStated = 260;
constexpr std::size_t kStatedHeader = 4;

}  // namespace

std::optional<ScratchPad> ScratchPad::Of(LoggerTable& table) {
    if (table.kind != kScratchPadKind) return std::nullopt;
    const std::size_t stated = std::min<std::size_t>(table.statedLength, kLongestStated);
    if (stated <= kStatedHeader) return std::nullopt;
    const std::size_t length = std::min(stated - kStatedHeader, table.data.size());
    if (length == 0) return std::nullopt;
    return ScratchPad(table, length);
}

void ScratchPad::SetText(std::string_view typed) {
    const std::string_view kept = typed.substr(0, std::min(typed.size(), length_ - 1));
    for (std::size_t i = 0; i < kept.size(); ++i) view_.SetU8(i, static_cast<std::uint8_t>(kept[i]));
    view_.SetU8(kept.size(), 0);
    view_.MarkModified();
}

void ScratchPad::PasteFrom(const ScratchPad& source) {
    const std::size_t count = std::min(source.length_, length_);
    view_.CopyFrom(source.view_, 0, count);
    if (count < length_) view_.SetU8(count, 0);
    view_.MarkModified();
}

}  // namespace qarv::panels
