// Configuration files, and their sending: a text file that prescribes memory blocks, notepad lines and cleared
// ranges for a logger (".cfg" for VSK loggers, ".k4c" for packet loggers), written into the logger on the cable.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/base/file_system.h"
#include "comms/link/link.h"
#include "comms/tools/tool_host.h"
#include "comms/vsk/vsk_engine.h"

namespace qarv::comms {

namespace config_code {
inline constexpr std::uint32_t kVskTitle = 1;
inline constexpr std::uint32_t kPacketTitle = 2;
inline constexpr std::uint32_t kWritingMemory = 3;  // Detail: the line.
inline constexpr std::uint32_t kReadingHeader = 4;
inline constexpr std::uint32_t kVerifying = 5;
inline constexpr std::uint32_t kCheckingLogging = 6;
inline constexpr std::uint32_t kCheckingData = 7;
inline constexpr std::uint32_t kWritingNotepad = 8;
inline constexpr std::uint32_t kWritingDialogNotepad = 9;
inline constexpr std::uint32_t kClearing = 10;
inline constexpr std::uint32_t kStarting = 11;
inline constexpr std::uint32_t kEnded = 15;  // Detail: the result.
}  // namespace config_code

// The outcomes of a pass; each has its text in the progress dialog.
namespace config_result {
inline constexpr int kDone = 0;
inline constexpr int kNotOpened = 1;
inline constexpr int kPrematureEnd = 2;
inline constexpr int kIncompatibleFile = 3;
inline constexpr int kNoVersion = 4;
inline constexpr int kNoLoggerVersion = 6;
inline constexpr int kWrongType = 7;
inline constexpr int kWrongVersion = 8;
inline constexpr int kNoMemorySize = 9;
inline constexpr int kMemoryTooSmall = 10;
inline constexpr int kNoStatus = 11;
inline constexpr int kLogging = 12;
inline constexpr int kNoDataLeft = 13;
inline constexpr int kExited = 14;
inline constexpr int kReadError = 15;
inline constexpr int kWriteFailed = 16;
inline constexpr int kNotepadFailed = 18;
inline constexpr int kParameterMissing = 19;
inline constexpr int kDialogNotepadFailed = 21;
inline constexpr int kUnknownCommand = 22;
inline constexpr int kNoLoggerId = 23;
inline constexpr int kNoTableLength = 24;
inline constexpr int kIdFailed = 25;
inline constexpr int kNoLogger = 99;
}  // namespace config_result

// A configuration file as read: its lines without their ends, and the name that the VSK form must repeat.
struct ConfigFile {
    std::string stem;  // The file's name without folder and extension.
    std::vector<std::string> lines;
    std::uint32_t lineCount = 0;  // Its CRs, for the progress bar.
};

[[nodiscard]] ConfigFile ParseConfigFile(std::string_view stem, ByteView bytes);
[[nodiscard]] std::optional<ConfigFile> LoadConfigFile(FileSystem& files, const std::string& path);

// The first line and the comments of a file, at most 500 characters, for the open dialog's preview.
[[nodiscard]] std::string ConfigFilePreview(ByteView bytes);

// One pass on the logger now on the cable: its protocol is found, then the file is sent. Ends with code 15 and the
// result, which it also returns.
int RunConfigPass(Link& link, ToolHost& host, const std::optional<ConfigFile>& file, const FeatureLookup& features);

// The two senders, on a session whose protocol is known.
[[nodiscard]] int SendVskConfigFile(Link& link, ToolHost& host, const std::optional<ConfigFile>& file,
                                    const FeatureLookup& features);
[[nodiscard]] int SendR7204ConfigFile(Link& link, ToolHost& host, const std::optional<ConfigFile>& file);

}  // namespace qarv::comms
