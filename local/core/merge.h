// The merge of one channel file fetched from a handheld into the PC's file of the same logger channel: find or
// create that file, check that both describe the same recording, line the new data up in time, fill a gap, skip what
// is there already and append the rest.
//
// The PC's file is never left half-written: a new or overwritten file is built beside its place and renamed, and a
// failed append is cut back.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "common/base/file_system.h"
#include "datafiles/api/data_library.h"
#include "local/core/entries.h"
#include "local/core/texts.h"

namespace qarv::local {

enum class NewFileAnswer { Create, Cancel, Advanced };
enum class ExistingFileAnswer { AppendAll, AppendFile, OverwriteFile, OverwriteAll, Advanced, Cancel };

struct SiteDetails {
    std::string folder;
    std::string fileBase;
    std::string siteName;
};

// The questions of "Create Data File", "Save Data File" and "Enter Site Details".
class MergeQuestions {
public:
    virtual ~MergeQuestions() = default;
    [[nodiscard]] virtual NewFileAnswer AskNewFile(const std::string& path, bool showAdvanced) = 0;
    [[nodiscard]] virtual ExistingFileAnswer AskExistingFile(const std::string& path, bool showAdvanced) = 0;
    // None when the user cancels.
    [[nodiscard]] virtual std::optional<SiteDetails> AskSiteDetails(const SiteDetails& proposed) = 0;
};

// What the merge tells about its work.
class MergeReport {
public:
    virtual ~MergeReport() = default;
    // A line of the current entry's details.
    virtual void AddDetail(const std::string& line) = 0;
    // The ZKJ file's text header, for the site's logger image.
    virtual void AddNotepadLines(const std::string& textHeader, int channel) = 0;
    // Data files were written: the parameter of the broadcast.
    virtual void DataSaved(std::uint32_t dataSavedParam) = 0;
};

// What lasts from one file of an entry to the next.
struct EntryMergeState {
    bool appendAll = false;
    bool overwriteAll = false;
    std::optional<std::size_t> firstFile;  // The index of the file that named the site.
    bool cancelled = false;                // The user ended the read; nothing more is copied.
};

struct MergeContext {
    FileSystem& files;
    datafiles::DataLibrary& library;
    MergeQuestions& questions;
    MergeReport& report;
    TextSource texts;
};

enum class MergeResult {
    Merged,     // Also when an event file had nothing new.
    Failed,     // The details say why; the PC's file is as it was.
    Cancelled,  // Nothing was written for this file.
};

// Merges the entry's file of that index (in `datFiles` or `zkjFiles`), already copied into the temporary folder.
[[nodiscard]] MergeResult MergeDownloadedSite(MergeContext& context, HandheldEntry& entry, EntryMergeState& state,
                                              std::size_t fileIndex, const std::string& temporaryFolder, bool& gaps);

// A copy of the text without the characters that a file name cannot hold.
[[nodiscard]] std::string RemoveBadNameCharacters(std::string_view text);

// "07 Mar 2005 14:30".
[[nodiscard]] std::string FormatMergeDate(const TextSource& texts, const DateTime& time);

// With a backslash at its end.
[[nodiscard]] std::string AsFolder(std::string_view folder);

}  // namespace qarv::local
