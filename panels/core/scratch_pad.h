// The scratch pad of a packet logger (kind 33): a free text that the logger keeps for the user, of at most 256 bytes.
#pragma once

#include <optional>
#include <string>

#include "panels/core/table_view.h"

namespace qarv::panels {

class ScratchPad {
public:
    static constexpr std::size_t kLongest = 256;

    // None for another kind, or a table whose stated length leaves no room for text.
    [[nodiscard]] static std::optional<ScratchPad> Of(LoggerTable& table);

    // The bytes that the pad works with: the stated length less the table's header, at most 256.
    [[nodiscard]] std::size_t Length() const { return length_; }
    [[nodiscard]] std::string Text() const { return view_.Text(0, length_); }

    // Keeps one byte for the NUL; what follows the NUL stays as it was.
    void SetText(std::string_view typed);
    // As much of the other pad as fits, ended by a NUL where it is the shorter.
    void PasteFrom(const ScratchPad& source);

private:
    ScratchPad(LoggerTable& table, std::size_t length) : view_(table), length_(length) {}

    TableView view_;
    std::size_t length_;
};

}  // namespace qarv::panels
