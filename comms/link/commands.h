// The commands of both logger protocols: what each puts into a frame and what it makes of the reply. All return
// false on failure and leave the link's failure text as it was.
#pragma once

#include <optional>

#include "comms/link/link.h"

namespace qarv::comms {

// Progress of the notepad reads, to the dialog in front.
inline constexpr std::uint32_t kNotepadProgress = 3;
// To the progress window, when a single command of a job failed.
inline constexpr std::uint32_t kJobFailedNotice = 401;

// VSK memory and the start and stop of logging.
namespace vsk {
inline constexpr std::uint16_t kStatus = 96;  // Bit 0: logging; bit 4: clear the store at the start.
inline constexpr std::uint16_t kNotepadPointer = 446;
inline constexpr std::uint32_t kBankedNotepad = 0x400;  // A feature bit: the notepad lies in a memory bank.
inline constexpr std::uint8_t kMainBank = 0x80;
}  // namespace vsk

// One framed VSK command with its reply; the data of the reply, after length and address, without the sum.
[[nodiscard]] std::optional<Bytes> SendAsciiCommand(Link& link, ByteView command);
// count bytes of VSK memory; a shorter reply fails.
[[nodiscard]] std::optional<Bytes> ReadLoggerMemory(Link& link, std::uint16_t address, std::uint8_t count);
[[nodiscard]] bool WriteLoggerMemory(Link& link, std::uint16_t address, ByteView data);

[[nodiscard]] bool StopLogging(Link& link);
[[nodiscard]] bool StartLogging(Link& link);

// The notepad, between the session's records and the logger's lines.
[[nodiscard]] bool WriteNotepad(Link& link);
[[nodiscard]] bool ReadNotepad(Link& link);
[[nodiscard]] bool ReadNotepadThroughPointer(Link& link);

// The notepad from the replies of a list of 'P' requests, from reply n on: each a record, with its field marks, its
// CR and a "!" before that CR as the NULs that end fields. Only whole records are kept, with the end marks after them.
void StoreNotepadReplies(Bytes& notepad, const ReplyList& replies, std::size_t first);

// The VSK 'Q' that lets the logger sleep, answered or not within half a second.
bool EndLoggerSession(Link& link);

// Clears bit 1 of the register at 664 of a "C343" logger.
[[nodiscard]] bool FixC343Register(Link& link, bool endSession);

// Packet-protocol writes and reads of the selected table.
[[nodiscard]] std::optional<Bytes> SendPacketWrite(Link& link, std::uint16_t address, ByteView data, bool wantReply,
                                                   bool retry);
// A write with its reply, tried as often, whose failure is the caller's to answer: the job is not told of it.
[[nodiscard]] std::optional<Bytes> TryPacketWrite(Link& link, std::uint16_t address, ByteView data);
[[nodiscard]] std::optional<Bytes> SendPacketRead(Link& link, std::uint16_t address, std::uint8_t count);
[[nodiscard]] bool SetLoggerId(Link& link, std::uint16_t newId);
[[nodiscard]] bool BinaryPrepareStart(Link& link);
[[nodiscard]] bool BinaryStartLogging(Link& link);

// An AT command to a modem behind the logger; the buffer gets the first line of the answer.
[[nodiscard]] bool SendModemCommand(Link& link, std::string& command, Milliseconds wait, Milliseconds total);
void SendRawQuit(Link& link);

}  // namespace qarv::comms
