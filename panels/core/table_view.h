// A bounds-checked window onto the data of one table of the configuration image, for the panels that edit it in
// place. A read outside the table gives zero and a write there changes nothing, so a table that is shorter than its
// kind promises can never take a panel outside it.
#pragma once

#include <string>
#include <string_view>

#include "common/formats/logger_image.h"

namespace qarv::panels {

// The table's own flags, apart from "modified" which LoggerTable names.
inline constexpr std::uint8_t kNamesChanged = 0x02;
inline constexpr std::uint8_t kDataTableNamesChanged = 0x04;
inline constexpr std::uint8_t kFreshFromLogger = 0x08;

class TableView {
public:
    explicit TableView(LoggerTable& table) : table_(&table) {}

    [[nodiscard]] std::size_t Size() const { return table_->data.size(); }
    // All of the data, for moving runs of bytes within it; its size never changes.
    [[nodiscard]] ByteSpan Data() { return table_->data; }
    [[nodiscard]] ByteView Data() const { return table_->data; }
    [[nodiscard]] bool Has(std::size_t offset, std::size_t count = 1) const {
        return offset <= Size() && count <= Size() - offset;
    }

    [[nodiscard]] std::uint8_t U8(std::size_t offset) const;
    [[nodiscard]] std::uint16_t U16BigEndian(std::size_t offset) const;
    [[nodiscard]] std::uint16_t U16(std::size_t offset) const;
    [[nodiscard]] std::uint32_t U24BigEndian(std::size_t offset) const;
    [[nodiscard]] std::uint32_t U32(std::size_t offset) const;

    void SetU8(std::size_t offset, std::uint8_t value);
    void SetU16BigEndian(std::size_t offset, std::uint16_t value);
    void SetU16(std::size_t offset, std::uint16_t value);
    void SetBit(std::size_t offset, int bit, bool on);
    void FlipBit(std::size_t offset, int bit);

    // The text of a field of that size, up to its first NUL.
    [[nodiscard]] std::string Text(std::size_t offset, std::size_t fieldSize) const;
    // Writes the text, cut to the field, and fills the rest of the field with NULs.
    void SetText(std::size_t offset, std::size_t fieldSize, std::string_view text);
    void Fill(std::size_t offset, std::size_t count, std::uint8_t value);

    // Copies bytes of another table; only those that both tables have.
    void CopyFrom(const TableView& source, std::size_t from, std::size_t to, std::size_t count);
    void CopyFrom(const TableView& source, std::size_t offset, std::size_t count) {
        CopyFrom(source, offset, offset, count);
    }

    // The offset of byte k of a block that ends the table, such as the 32-byte trailer of a data table.
    [[nodiscard]] std::size_t FromEnd(std::size_t blockSize, std::size_t k) const {
        return Size() >= blockSize ? Size() - blockSize + k : Size();
    }

    [[nodiscard]] std::uint8_t Kind() const { return table_->kind; }
    [[nodiscard]] std::uint8_t Number() const { return table_->number; }
    [[nodiscard]] std::uint16_t StatedLength() const { return table_->statedLength; }
    [[nodiscard]] std::uint8_t Flags() const { return table_->flags; }
    void MarkModified() { table_->MarkChanged(); }
    void SetFlags(std::uint8_t bits) { table_->flags |= bits; }

private:
    LoggerTable* table_;
};

}  // namespace qarv::panels
