#include "common/formats/archive.h"

#include <algorithm>

namespace qarv {
namespace {

// A length or count that is too large for its field is announced by all ones, and follows in a wider field.
constexpr std::uint8_t kByteEscape = 0xFF;
constexpr std::uint16_t kWordEscape = 0xFFFF;
constexpr std::uint16_t kWideString = 0xFFFE;

constexpr std::uint16_t kNewClassTag = 0xFFFF;
constexpr std::uint16_t kLongTag = 0x7FFF;
constexpr std::uint16_t kClassBit = 0x8000;
constexpr std::uint32_t kLongClassBit = 0x8000'0000;

// None for the mark of a wide string.
std::optional<std::size_t> ReadStringLength(ByteReader& in) {
    if (const std::uint8_t length = in.U8(); length != kByteEscape) return length;
    const std::uint16_t length = in.U16();
    if (length == kWideString) return std::nullopt;
    return length == kWordEscape ? in.U32() : length;
}

std::string ReadWideString(ByteReader& in) {
    const auto length = ReadStringLength(in);
    if (!length) in.Fail();
    std::string text;
    while (in.Ok() && text.size() < *length) {
        const std::uint16_t character = in.U16();
        text += HighByte(character) == 0 ? static_cast<char>(character) : '?';
    }
    return text;
}

// Any tag but that of a new class, in its long form.
std::uint32_t WidenTag(ByteReader& in, std::uint16_t tag) {
    if (tag == kLongTag) return in.U32();
    return tag & kClassBit ? kLongClassBit | (tag - kClassBit) : tag;
}

}  // namespace

std::string ReadArchiveString(ByteReader& in) {
    const auto length = ReadStringLength(in);
    return length ? std::string(AsText(in.Take(*length))) : ReadWideString(in);
}

void WriteArchiveString(ByteWriter& out, std::string_view text) {
    if (text.size() < kByteEscape) {
        out.U8(static_cast<std::uint8_t>(text.size()));
    } else if (text.size() < kWideString) {
        out.U8(kByteEscape).U16(static_cast<std::uint16_t>(text.size()));
    } else {
        out.U8(kByteEscape).U16(kWordEscape).U32(static_cast<std::uint32_t>(text.size()));
    }
    out.Raw(text);
}

std::size_t ReadArchiveCount(ByteReader& in) {
    std::size_t count = in.U16();
    if (count == kWordEscape) count = in.U32();
    if (count > in.Remaining() / sizeof kNewClassTag) in.Fail();
    return in.Ok() ? count : 0;
}

void WriteArchiveCount(ByteWriter& out, std::size_t count) {
    if (count < kWordEscape) {
        out.U16(static_cast<std::uint16_t>(count));
    } else {
        out.U16(kWordEscape).U32(static_cast<std::uint32_t>(count));
    }
}

std::optional<ArchiveClass> ArchiveTagReader::Read(ByteReader& in, std::initializer_list<ArchiveClass> allowed) {
    ArchiveClass named;
    const std::uint16_t tag = in.U16();
    if (tag == kNewClassTag) {
        named.schema = in.U16();
        named.name = AsText(in.Take(in.U16()));
    } else if (const std::uint32_t longTag = WidenTag(in, tag); longTag & kLongClassBit) {
        if (const auto known = classes_.find(longTag - kLongClassBit); known != classes_.end()) named = known->second;
    } else {
        if (longTag >= nextNumber_ || classes_.contains(longTag)) in.Fail();
        return std::nullopt;
    }

    const auto type = std::ranges::find(allowed, named);
    if (type == allowed.end()) {
        in.Fail();
        return std::nullopt;
    }
    if (tag == kNewClassTag) classes_[nextNumber_++] = *type;
    ++nextNumber_;
    return *type;
}

void ArchiveTagWriter::Write(ByteWriter& out, const ArchiveClass& type) {
    const auto [entry, isNew] = classNumbers_.try_emplace(type.name, nextNumber_);
    if (isNew) {
        out.U16(kNewClassTag).U16(type.schema).U16(static_cast<std::uint16_t>(type.name.size())).Raw(type.name);
        ++nextNumber_;
    } else if (entry->second < kLongTag) {
        out.U16(static_cast<std::uint16_t>(kClassBit | entry->second));
    } else {
        out.U16(kLongTag).U32(kLongClassBit | entry->second);
    }
    ++nextNumber_;
}

}  // namespace qarv
