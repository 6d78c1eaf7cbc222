// What the frames of the PC-to-PC link say: the client's commands and the server's replies.
//
// A command is a keyword, a blank and its arguments; a reply is three digits of its code, a blank and a payload.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/base/bytes.h"

namespace qarv::transfer {

enum class Command { Unrecognised = 0, Start = 1, Quit = 2, List = 3, Read = 4, DefaultFolder = 5, FileLength = 6 };

enum ReplyCode : int {
    kNoCode = 0,  // What a reply that cannot be read counts as.
    kOk = 200,
    kFileOpenError = 450,
    kStartOutOfRange = 451,
    kZeroLengthFile = 452,
    kUnrecognised = 500,
    kParametersRequired = 501,
    kMoreNames = 600,
    kExpectingStart = 530,
};

// The client asks for at most this many names at once, and reads files in pieces of at most this size.
inline constexpr std::int32_t kNamesPerList = 128;
inline constexpr std::size_t kReadPiece = 1024;

// The largest piece a server reads, so that the reply fits a packet.
inline constexpr std::size_t kLargestRead = 65531;

// From the first four bytes; a packet of 3 bytes or fewer is unrecognised.
[[nodiscard]] Command CommandOf(ByteView data);

// STRT, QUIT and DEFP: the keyword and a blank.
[[nodiscard]] Bytes SimpleCommand(Command command);
[[nodiscard]] Bytes ListCommand(std::int32_t start, std::int32_t count, std::string_view path);
[[nodiscard]] Bytes ReadCommand(std::int32_t offset, std::uint16_t count, std::string_view path);
[[nodiscard]] Bytes FileLengthCommand(std::string_view path);

// The arguments as the server reads them. None when the packet is too short for them.
struct ListArguments {
    std::int32_t start = 0;
    std::int32_t count = 0;
    std::string path;
};
struct ReadArguments {
    std::int32_t offset = 0;
    std::uint16_t count = 0;
    std::string path;
};
[[nodiscard]] std::optional<ListArguments> ReadListArguments(ByteView data);
[[nodiscard]] std::optional<ReadArguments> ReadReadArguments(ByteView data);
[[nodiscard]] std::optional<std::string> ReadFileLengthArgument(ByteView data);

[[nodiscard]] Bytes MakeReply(int code, ByteView payload = {});
[[nodiscard]] Bytes MakeReply(int code, std::string_view text);

// The code of a reply whose fourth byte is a blank; kNoCode otherwise.
[[nodiscard]] int CodeOf(ByteView reply);

// What follows the code and blank; empty when there is nothing.
[[nodiscard]] ByteView PayloadOf(ByteView reply);

// The names of a LIST reply, each ended by a zero byte; empty pieces are skipped.
[[nodiscard]] std::vector<std::string> NamesOf(ByteView reply);

// Whether a packet that arrives outside a session is a reply that went astray: it starts with a digit.
[[nodiscard]] bool IsStrayReply(ByteView data);

}  // namespace qarv::transfer
