// The display table of a packet logger (kind 66): the items that the logger's own display steps through, and how.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "panels/core/table_view.h"

namespace qarv::panels {

inline constexpr std::uint8_t kFirstFixedMessage = 224;
inline constexpr std::uint8_t kUserMessage = 240;
inline constexpr std::size_t kUserMessageSize = 8;

struct DisplayItem {
    std::size_t offset = 0;  // Of its code in the table's data.
    std::uint8_t code = 0;
    std::string message;  // The eight characters of a user message.

    [[nodiscard]] int Reading() const { return code & 0x0F; }
    [[nodiscard]] std::size_t Size() const { return code == kUserMessage ? 1 + kUserMessageSize : 1; }
};

// Whether the table that has a reading's number, of this kind, has that reading; none for a missing table.
[[nodiscard]] bool OffersReading(std::optional<int> tableKind, int reading);

// Eight characters that the display can show: capitals, digits, a few marks; anything else is a blank.
[[nodiscard]] std::string DisplayableMessage(std::string_view typed);

// The items as the clipboard holds them: a 16-bit count of 2 plus the item bytes, the items, two zero bytes.
[[nodiscard]] Bytes EncodeDisplayItems(const std::vector<DisplayItem>& items);
// The item bytes of a clipboard block; none when it is cut short or states no items.
[[nodiscard]] std::optional<Bytes> DecodeDisplayItems(ByteView block);

class DisplayTable {
public:
    static constexpr std::size_t kSmallestSize = 2;  // The mode and room for one item.

    [[nodiscard]] static std::optional<DisplayTable> Of(LoggerTable& table);

    // Tenths of a second that each item shows for; 0 is stepping by hand.
    [[nodiscard]] int Mode() const { return view_.U8(0); }
    void SetManual();
    // A whole number of seconds, held to 0.1 to 25.5; anything else is one second.
    void EnterAutomatic(std::string_view typed);

    [[nodiscard]] std::vector<DisplayItem> Items() const;

    // A new item before item j, or at the end of the items; false when it does not fit before the table's end.
    // Items pushed past the end are lost, as the logger's table is full.
    [[nodiscard]] bool Insert(std::size_t j, std::uint8_t code, std::string_view message);
    [[nodiscard]] bool Add(std::uint8_t code, std::string_view message);
    // Changes item j, making room for a user message's characters or closing the gap that one leaves.
    [[nodiscard]] bool Edit(std::size_t j, std::uint8_t code, std::string_view message);
    // Marks the table for writing to the logger although no byte changed.
    void MarkModified();
    // Removes the items of these lines.
    void Delete(std::vector<std::size_t> lines);
    // The bytes of a clipboard block before item j, or at the first place of an empty list.
    [[nodiscard]] bool PasteItems(std::size_t j, ByteView itemBytes);

    // The whole table from another, as far as the lower of the two stated lengths reaches in its low byte.
    void PasteFrom(const DisplayTable& source);

private:
    static constexpr std::size_t kFirstItem = 1;

    explicit DisplayTable(LoggerTable& table) : view_(table) {}

    [[nodiscard]] std::size_t EndOfItems() const;
    [[nodiscard]] std::optional<std::size_t> PlaceOf(std::size_t j) const;
    [[nodiscard]] bool InsertAt(std::size_t place, ByteView bytes);
    void RemoveAt(std::size_t place, std::size_t count);

    TableView view_;
};

}  // namespace qarv::panels
