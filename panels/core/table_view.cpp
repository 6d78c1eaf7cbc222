#include "panels/core/table_view.h"

#include <algorithm>

namespace qarv::panels {

std::uint8_t TableView::U8(std::size_t offset) const {
    return Has(offset) ? table_->data[offset] : 0;
}

std::uint16_t TableView::U16BigEndian(std::size_t offset) const {
    return Has(offset, 2) ? static_cast<std::uint16_t>(table_->data[offset] << 8 | table_->data[offset + 1]) : 0;
}

std::uint16_t TableView::U16(std::size_t offset) const {
    return Has(offset, 2) ? static_cast<std::uint16_t>(table_->data[offset + 1] << 8 | table_->data[offset]) : 0;
}

std::uint32_t TableView::U24BigEndian(std::size_t offset) const {
    if (!Has(offset, 3)) return 0;
    return std::uint32_t{table_->data[offset]} << 16 | std::uint32_t{table_->data[offset + 1]} << 8 |
           table_->data[offset + 2];
}

std::uint32_t TableView::U32(std::size_t offset) const {
    return Has(offset, 4) ? std::uint32_t{U16(offset + 2)} << 16 | U16(offset) : 0;
}

void TableView::SetU8(std::size_t offset, std::uint8_t value) {
    if (Has(offset)) table_->data[offset] = value;
}

void TableView::SetU16BigEndian(std::size_t offset, std::uint16_t value) {
    if (!Has(offset, 2)) return;
    table_->data[offset] = HighByte(value);
    table_->data[offset + 1] = LowByte(value);
}

void TableView::SetU16(std::size_t offset, std::uint16_t value) {
    if (!Has(offset, 2)) return;
    table_->data[offset] = LowByte(value);
    table_->data[offset + 1] = HighByte(value);
}

void TableView::SetBit(std::size_t offset, int bit, bool on) {
    const auto mask = static_cast<std::uint8_t>(1U << bit);
    SetU8(offset, static_cast<std::uint8_t>(on ? U8(offset) | mask : U8(offset) & ~mask));
}

void TableView::FlipBit(std::size_t offset, int bit) {
    SetU8(offset, static_cast<std::uint8_t>(U8(offset) ^ (1U << bit)));
}

std::string TableView::Text(std::size_t offset, std::size_t fieldSize) const {
    std::string text;
    for (std::size_t i = 0; i < fieldSize && Has(offset + i) && U8(offset + i) != 0; ++i) {
        text += static_cast<char>(U8(offset + i));
    }
    return text;
}

void TableView::SetText(std::size_t offset, std::size_t fieldSize, std::string_view text) {
    for (std::size_t i = 0; i < fieldSize; ++i) {
        SetU8(offset + i, i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0);
    }
}

void TableView::Fill(std::size_t offset, std::size_t count, std::uint8_t value) {
    for (std::size_t i = 0; i < count; ++i) SetU8(offset + i, value);
}

void TableView::CopyFrom(const TableView& source, std::size_t from, std::size_t to, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (Has(to + i) && source.Has(from + i)) SetU8(to + i, source.U8(from + i));
    }
}

}  // namespace qarv::panels
