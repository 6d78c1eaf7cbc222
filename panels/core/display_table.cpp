#include "panels/core/display_table.h"

#include <algorithm>

#include "common/base/text.h"
#include "common/formats/byte_reader.h"
#include "common/formats/byte_writer.h"

namespace qarv::panels {
namespace {

constexpr int kDisplayKind = 66;
constexpr std::string_view kDisplayMarks = " '()*+-/<=>@\\";
constexpr std::size_t kLargestSelection = 200;
constexpr std::int64_t kLongestAutomatic = 255;
constexpr std::uint8_t kOneSecond = 10;
constexpr std::size_t kBlockCount = 2;

bool CanDisplay(char c) {
    return IsDigit(c) || (c >= 'A' && c <= 'Z') || kDisplayMarks.find(c) != std::string_view::npos;
}

// A new item's message is what the display can show of the text typed.
Bytes ItemBytes(std::uint8_t code, std::string_view message) {
    Bytes bytes{code};
    if (code == kUserMessage) Append(bytes, AsBytes(DisplayableMessage(message)));
    return bytes;
}

// A stored item goes as its bytes: its message as the logger holds it, whatever the display makes of it.
Bytes StoredItemBytes(const DisplayItem& item) {
    Bytes bytes{item.code};
    if (item.code == kUserMessage) {
        std::string message = item.message;
        message.resize(kUserMessageSize, ' ');
        Append(bytes, AsBytes(message));
    }
    return bytes;
}

}  // namespace

bool OffersReading(std::optional<int> tableKind, int reading) {
    if (!tableKind) return false;
    if (*tableKind == 0) return reading >= 8 && reading <= 12;
    if (*tableKind >= 1 && *tableKind <= 4) return reading >= 1 && reading <= 7;
    return *tableKind == 10 && reading == 1;
}

std::string DisplayableMessage(std::string_view typed) {
    std::string message(kUserMessageSize, ' ');
    for (std::size_t i = 0; i < std::min(typed.size(), kUserMessageSize); ++i) {
        const char c = ToUpper(typed[i]);
        if (CanDisplay(c)) message[i] = c;
    }
    return message;
}

Bytes EncodeDisplayItems(const std::vector<DisplayItem>& items) {
    Bytes itemBytes;
    for (const DisplayItem& item : items) Append(itemBytes, StoredItemBytes(item));
    ByteWriter out;
    out.U16(static_cast<std::uint16_t>(kBlockCount + itemBytes.size())).Raw(itemBytes).Fill(2);
    return out.Take();
}

std::optional<Bytes> DecodeDisplayItems(ByteView block) {
    ByteReader in(block);
    const std::uint16_t count = in.U16();
    if (count <= kBlockCount) return std::nullopt;
    const ByteView items = in.Take(count - kBlockCount);
    if (!in.Ok()) return std::nullopt;
    return ToBytes(items);
}

std::optional<DisplayTable> DisplayTable::Of(LoggerTable& table) {
    if (table.kind != kDisplayKind || table.data.size() < kSmallestSize) return std::nullopt;
    return DisplayTable(table);
}

void DisplayTable::SetManual() {
    view_.SetU8(0, 0);
    view_.MarkModified();
}

void DisplayTable::EnterAutomatic(std::string_view typed) {
    const auto seconds = ParseInteger(typed);
    view_.SetU8(0, seconds ? static_cast<std::uint8_t>(std::clamp<std::int64_t>(*seconds * 10, 1, kLongestAutomatic))
                           : kOneSecond);
    view_.MarkModified();
}

std::vector<DisplayItem> DisplayTable::Items() const {
    std::vector<DisplayItem> items;
    for (std::size_t at = kFirstItem; at < view_.Size() && view_.U8(at) != 0;) {
        DisplayItem item{.offset = at, .code = view_.U8(at)};
        if (item.code == kUserMessage)
            item.message = std::string(
                AsText(view_.Data().subspan(at + 1).first(std::min(kUserMessageSize, view_.Size() - at - 1))));
        at += item.Size();
        items.push_back(std::move(item));
    }
    return items;
}

std::size_t DisplayTable::EndOfItems() const {
    const auto items = Items();
    return items.empty() ? kFirstItem : std::min(items.back().offset + items.back().Size(), view_.Size());
}

std::optional<std::size_t> DisplayTable::PlaceOf(std::size_t j) const {
    const auto items = Items();
    if (j < items.size()) return items[j].offset;
    return std::nullopt;
}

bool DisplayTable::InsertAt(std::size_t place, ByteView bytes) {
    if (place > view_.Size() || bytes.size() > view_.Size() - place) return false;
    const ByteSpan data = view_.Data();
    std::copy_backward(data.begin() + static_cast<std::ptrdiff_t>(place),
                       data.end() - static_cast<std::ptrdiff_t>(bytes.size()), data.end());
    std::copy(bytes.begin(), bytes.end(), data.begin() + static_cast<std::ptrdiff_t>(place));
    view_.MarkModified();
    return true;
}

void DisplayTable::RemoveAt(std::size_t place, std::size_t count) {
    const ByteSpan data = view_.Data();
    count = std::min(count, data.size() - std::min(place, data.size()));
    const auto first = data.begin() + static_cast<std::ptrdiff_t>(place);
    // Only the first byte freed at the end is cleared, which ends the items; the bytes after it stay as they were.
    const auto freed = std::copy(first + static_cast<std::ptrdiff_t>(count), data.end(), first);
    if (count != 0) *freed = 0;
    view_.MarkModified();
}

bool DisplayTable::Insert(std::size_t j, std::uint8_t code, std::string_view message) {
    if (code == 0) return false;
    const auto place = PlaceOf(j);
    if (!place && !Items().empty()) return false;
    return InsertAt(place.value_or(kFirstItem), ItemBytes(code, message));
}

bool DisplayTable::Add(std::uint8_t code, std::string_view message) {
    return code != 0 && InsertAt(EndOfItems(), ItemBytes(code, message));
}

bool DisplayTable::Edit(std::size_t j, std::uint8_t code, std::string_view message) {
    const auto place = PlaceOf(j);
    if (!place || code == 0) return false;
    const bool wasMessage = view_.U8(*place) == kUserMessage;
    if (code == kUserMessage) {
        const std::string text = DisplayableMessage(message);
        if (!wasMessage) {
            if (!InsertAt(*place + 1, AsBytes(text))) return false;
            // What was pushed to the end may be part of an item; the table ends on a zero.
            view_.SetU8(view_.Size() - 1, 0);
        }
        // A stored message that comes back unchanged keeps its bytes.
        const bool unchanged = wasMessage && message == Items()[j].message;
        if (!unchanged) view_.SetText(*place + 1, kUserMessageSize, text);
    } else if (wasMessage) {
        RemoveAt(*place + 1, kUserMessageSize);
    }
    view_.SetU8(*place, code);
    view_.MarkModified();
    return true;
}

void DisplayTable::MarkModified() {
    view_.MarkModified();
}

void DisplayTable::Delete(std::vector<std::size_t> lines) {
    view_.MarkModified();  // Whether or not a line was chosen.
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    if (lines.size() > kLargestSelection) lines.resize(kLargestSelection);
    std::size_t removed = 0;
    for (const std::size_t line : lines) {
        const auto items = Items();
        const std::size_t j = line - removed;
        if (j >= items.size()) break;
        RemoveAt(items[j].offset, items[j].Size());
        ++removed;
    }
}

bool DisplayTable::PasteItems(std::size_t j, ByteView itemBytes) {
    const auto place = PlaceOf(j);
    if (!place && j != 0) return false;
    return InsertAt(place.value_or(kFirstItem), itemBytes);
}

void DisplayTable::PasteFrom(const DisplayTable& source) {
    const int shorter = std::min(LowByte(view_.StatedLength()), LowByte(source.view_.StatedLength()));
    if (shorter > 4) view_.CopyFrom(source.view_, 0, static_cast<std::size_t>(shorter - 4));
    view_.MarkModified();
}

}  // namespace qarv::panels
