// What the handheld download's dialogs decide, apart from showing it: the choice of the download folder, the rows of
// the download list, the progress text, and closing while received files are not yet written.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/base/file_system.h"
#include "comms/handheld/handheld_receiver.h"
#include "comms/handheld/received_files.h"

namespace qarv::comms {

// "Continue" in "Psion Data Download": the folder typed must exist, or the user agrees to have it made.
enum class FolderOutcome { Accepted, KeepAsking, CannotCreate };
[[nodiscard]] FolderOutcome AcceptDownloadFolder(FileSystem& files, const std::string& folder,
                                                 const std::function<bool(const std::string&)>& agreeToCreate);

// The text of "Failed to create directory" for a folder.
[[nodiscard]] std::string FolderCreateError(const std::string& folder);

// The folder of a path that a file dialog gave; none without a backslash.
[[nodiscard]] std::optional<std::string> FolderOfChosenFile(std::string_view path);

// The columns of a row in the download list, in the order of the AUTOMATIC headings: new file name, status, site name,
// channel, channel name, handheld file name. MANUAL rows follow their own headings: file name, status, channel,
// channel name, site id, site name.
[[nodiscard]] std::vector<std::string> HandheldRow(const HandheldFile& file, HandheldFlow flow,
                                                   const std::vector<std::string>& statusTexts);

// The progress of the data, in percent.
[[nodiscard]] int HandheldProgress(std::uint32_t received, std::uint32_t length);

// Closing the MANUAL download while some received files are not written asks first.
[[nodiscard]] bool MustAskBeforeClosing(ReceivedFiles& list);

// The edits of the file properties replace the entry's new name, site and channel where they differ; texts longer than
// the header holds are cut.
[[nodiscard]] PsionFileEntry StorePsionFileEdits(PsionFileEntry entry, std::string_view newName,
                                                 std::string_view newSite, std::string_view newChannel);

}  // namespace qarv::comms
