// What the editor decides about the image that it edits: whether a file holds one, which table gets which panel
// window, and which job the exit dialog's choices make.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/formats/logger_image.h"

namespace qarv::config {

// None when the file is too short for a header and its end mark, or a table runs past its end.
[[nodiscard]] std::optional<LoggerImage> ReadEditedImage(ByteView fileBytes);

// The editor holds a loaded file whole, with room to spare: what follows the tables' end mark in the file stays
// behind it, and 20 zero bytes after that.
inline constexpr std::size_t kSpareImageBytes = 20;
[[nodiscard]] Bytes SpareAfterTables(ByteView fileBytes, const LoggerImage& image);

// What the working file and the clipboard get: the image, then its spare bytes. None when that is more than a 16-bit
// count can measure, as the handler reads the file.
[[nodiscard]] std::optional<Bytes> ImageBlock(const LoggerImage& image, ByteView spare);

// The panel library of a table kind, such as "KIVODS02.DLL"; the data tables of every strategy share kind 2's.
[[nodiscard]] int LibraryKind(const LoggerImage& image, const LoggerTable& table);
[[nodiscard]] std::string PanelFileName(bool vsk, int libraryKind);

// How the title of a panel window is made: a string of the editor's table and, for some, a number.
struct PanelTitle {
    int textId = 0;
    int number = 0;  // For "Data Table No. %u".
};

// One panel window that a load makes, in the order of the tables.
struct PanelWindowPlan {
    int kind = 0;  // As the image holds it.
    int number = 0;
    int libraryKind = 0;
    int createNumber = 0;  // The table, or a channel's index in a channel settings window.
    std::optional<int> channel;
    PanelTitle title;
};

struct LoadPlan {
    std::vector<PanelWindowPlan> windows;
    bool loggerRunning = true;
    char variant = 0;  // Of a VSK logger.
    // Where among the windows a channel settings table was met: the frame makes room for channels there, whether or
    // not any of them is shown.
    std::optional<std::size_t> channelsAt;
};

// `libraryLoaded` tells which kinds' libraries could be loaded; it is asked once per table.
[[nodiscard]] LoadPlan PlanPanels(const LoggerImage& image,
                                  const std::function<bool(bool vsk, int kind)>& libraryLoaded);

// A channel shown in a window of its own: it is enabled, or a 'U' or 'C' logger keeps it as an unused state input.
[[nodiscard]] bool ShowsChannel(std::uint8_t settings, char variant);

// The name of a VSK channel from the logger's notepad; empty when there is none.
[[nodiscard]] std::string ChannelName(const LoggerImage& image, int channel);

// The logger ID that the master data table of a packet logger holds; none in a VSK image.
[[nodiscard]] std::optional<std::uint16_t> MasterLoggerId(const LoggerImage& image);

void KeepOnlyFlags(LoggerImage& image, std::uint8_t mask);
[[nodiscard]] bool AnyTableModified(const LoggerImage& image);

// The exit dialog's choices.
struct ExitChoices {
    bool downloadData = false;
    bool stopAndClear = false;
    bool writeChanges = false;
    bool setClock = false;
    bool startLogging = false;
};

inline constexpr std::uint16_t kReadTablesJob = 0xA081;
inline constexpr std::uint16_t kWriteJob = 0xA001;
inline constexpr std::uint16_t kWriteProfileTable = 0x0200;

// None when nothing is to be sent. The profile table goes too when its panel is there to have changed it.
[[nodiscard]] std::optional<std::uint16_t> ExitJob(const ExitChoices& choices, bool profilePanelLoaded);

// The profile panel's library kind for the image's family.
[[nodiscard]] int ProfileLibraryKind(bool vsk);

// The path of the command line: blanks around it and the quotes that enclose it go.
[[nodiscard]] std::string CommandLinePath(std::string_view commandLine);

// Only the working file in the program's folder is consumed by loading it; no other file is deleted.
[[nodiscard]] bool IsWorkingFile(std::string_view path, std::string_view programFolder);
[[nodiscard]] std::string WorkingFilePath(std::string_view programFolder);

}  // namespace qarv::config
