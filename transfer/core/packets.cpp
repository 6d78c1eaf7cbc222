#include "transfer/core/packets.h"

#include <array>

#include "common/base/text.h"
#include "common/formats/byte_reader.h"
#include "common/formats/byte_writer.h"

namespace qarv::transfer {

namespace {

constexpr std::array<std::string_view, 7> kKeywords = {"", "STRT", "QUIT", "LIST", "READ", "DEFP", "FLEN"};
constexpr std::size_t kKeywordSize = 5;  // With its blank.
constexpr std::size_t kCodeSize = 4;     // Three digits and a blank.

ByteWriter Keyword(Command command) {
    ByteWriter out;
    out.Raw(kKeywords[static_cast<std::size_t>(command)]).Raw(" ");
    return out;
}

// A text argument ends at its zero byte or at the end of the packet.
std::string TextFrom(ByteView data, std::size_t offset) {
    if (offset >= data.size()) return {};
    return std::string(UpToNul(AsText(data.subspan(offset))));
}

}  // namespace

Command CommandOf(ByteView data) {
    if (data.size() <= 3) return Command::Unrecognised;
    const std::string_view word = AsText(data.first(4));
    for (std::size_t i = 1; i < kKeywords.size(); ++i) {
        if (word == kKeywords[i]) return static_cast<Command>(i);
    }
    return Command::Unrecognised;
}

Bytes SimpleCommand(Command command) {
    return Keyword(command).Take();
}

Bytes ListCommand(std::int32_t start, std::int32_t count, std::string_view path) {
    ByteWriter out = Keyword(Command::List);
    out.I32(start).I32(count).Raw(path).U8(0);
    return out.Take();
}

Bytes ReadCommand(std::int32_t offset, std::uint16_t count, std::string_view path) {
    ByteWriter out = Keyword(Command::Read);
    out.I32(offset).U16(count).Raw(path).U8(0);
    return out.Take();
}

Bytes FileLengthCommand(std::string_view path) {
    ByteWriter out = Keyword(Command::FileLength);
    out.Raw(path).U8(0);
    return out.Take();
}

std::optional<ListArguments> ReadListArguments(ByteView data) {
    if (data.size() < 14) return std::nullopt;
    ByteReader in(data);
    in.Skip(kKeywordSize);
    ListArguments arguments{.start = in.I32(), .count = in.I32(), .path = TextFrom(data, 13)};
    return arguments;
}

std::optional<ReadArguments> ReadReadArguments(ByteView data) {
    if (data.size() < 16) return std::nullopt;
    ByteReader in(data);
    in.Skip(kKeywordSize);
    ReadArguments arguments{.offset = in.I32(), .count = in.U16(), .path = TextFrom(data, 11)};
    return arguments;
}

std::optional<std::string> ReadFileLengthArgument(ByteView data) {
    if (data.size() < 10) return std::nullopt;
    return TextFrom(data, kKeywordSize);
}

Bytes MakeReply(int code, ByteView payload) {
    ByteWriter out;
    out.Raw(fmt::format("{:03d} ", code % 1000)).Raw(payload);
    return out.Take();
}

Bytes MakeReply(int code, std::string_view text) {
    return MakeReply(code, AsBytes(text));
}

int CodeOf(ByteView reply) {
    if (reply.size() < kCodeSize || reply[3] != ' ') return kNoCode;
    int code = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        const char c = static_cast<char>(reply[i]);
        if (!IsDigit(c)) return kNoCode;
        code = code * 10 + (c - '0');
    }
    return code;
}

ByteView PayloadOf(ByteView reply) {
    return reply.size() > kCodeSize ? reply.subspan(kCodeSize) : ByteView{};
}

std::vector<std::string> NamesOf(ByteView reply) {
    std::vector<std::string> names;
    const std::string_view text = AsText(PayloadOf(reply));
    for (std::string& piece : Split(text, std::string_view("\0", 1))) {
        if (!piece.empty()) names.push_back(std::move(piece));
    }
    return names;
}

bool IsStrayReply(ByteView data) {
    return !data.empty() && IsDigit(static_cast<char>(data[0]));
}

}  // namespace qarv::transfer
