// What a download decides about its site before it starts: the site name that a logger's notepad gives, the files of
// its channels, and whether each existing file is extended or replaced. The dialogs that ask are elsewhere; they give
// their answers through SiteQuestions.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "common/base/bytes.h"
#include "common/base/file_system.h"
#include "comms/files/channel_file_list.h"

namespace qarv::comms {

inline constexpr std::size_t kLongestSiteName = 29;  // The header's 30 bytes, with a terminator.

// Whether the text is empty or blanks only.
[[nodiscard]] bool IsBlank(std::string_view text);

// The channels of a VSK logger, from the 15 bytes of its memory at address 80: every other byte is a channel's flags,
// and bit 0 says that the channel records.
struct VskChannelFlags {
    std::array<std::uint8_t, 8> flags{};
    std::vector<int> channels;  // From 1.
};
[[nodiscard]] VskChannelFlags ChannelsFromFlags(ByteView memory);

// A packet logger's table is a channel when selecting it was accepted (the first data byte 0) and the first four
// bytes read from it give a data kind from 1 to 16 in their fourth; the channel is their first.
[[nodiscard]] std::optional<int> PacketChannel(ByteView selectReply, ByteView readReply);

// A packet logger's site is its number: "0042".
[[nodiscard]] std::string PacketSiteName(unsigned loggerId);

// The site that the second notepad record names: the value after a "SITE NAME" label, else a label holding "SITE"
// followed by its value. Labels are upper-cased in the notepad, which keeps them so. Empty when none is named; the
// caller then shows its own default.
[[nodiscard]] std::string SiteNameFromNotepad(Bytes& notepad);

// The answers of the "Save Data File" dialog, and of "Create Data File".
enum class FileChoice {
    None = 0,
    Append = 1,
    AppendAll = 2,
    Overwrite = 3,
    OverwriteAll = 4,
    Advanced = 5,
    Cancel = 6
};
enum class CreateChoice { None = 0, Create = 1, Advanced = 2, Cancel = 3 };

class SiteQuestions {
public:
    virtual ~SiteQuestions() = default;
    [[nodiscard]] virtual FileChoice AskSave(const std::string& path) = 0;
    [[nodiscard]] virtual CreateChoice AskCreate(const std::string& path) = 0;

    // An old file that the user chose to overwrite could not be deleted.
    virtual void ReportCannotDelete(const std::string& path) = 0;
};

enum class FilesChecked {
    Ready,     // Every file has its answer.
    Advanced,  // The user wants to change the site details.
    Cancelled,
};

// Asks about each file of the list in turn; each dialog that is closed without an answer is asked once more. A file
// that another program holds exists too. Overwriting deletes the old file at once; when that fails the download is
// cancelled.
[[nodiscard]] FilesChecked CheckChannelFiles(FileSystem& files, const ChannelFileList& list, SiteQuestions& questions);

// The example that the site details show for the base: the file of the first channel. None without channels.
[[nodiscard]] std::optional<std::string> ExampleFileName(std::string_view base, const ChannelFileList& list);

// The base of the file names that a chosen data file gives: "Main Street(03).dat" gives "Main Street", "a.b.dat"
// gives "a.b". None for an empty title, the pattern itself, or a title without a point.
[[nodiscard]] std::optional<std::string> FileBaseFromTitle(std::string_view title);

// The site name in a data file's header; none when the file cannot be read or names no site.
[[nodiscard]] std::optional<std::string> ReadDataFileSiteName(FileSystem& files, const std::string& path);

// The site names of the data files in those folders, each once, in the order found.
[[nodiscard]] std::vector<std::string> KnownSiteNames(FileSystem& files, const std::vector<std::string>& folders);

}  // namespace qarv::comms
