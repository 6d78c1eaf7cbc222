// What the chooser knows of a data file: its kind by its name, and its site, measurand and dates from its header.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "common/formats/data_file.h"

namespace qarv::chooser {

// In the order of their pictures.
enum class DataFileKind { Data, HandheldRoute, Sum, PartList };

// None for a file that the chooser does not list.
[[nodiscard]] std::optional<DataFileKind> DataFileKindOf(std::string_view name);

// As the minute of the start and of the end: this kind of file carries no times.
inline constexpr std::uint16_t kNoDates = 1000;

struct FileDetails {
    char kindLetter = 0;
    DataFileHeader header;
    DateTime endTime;

    [[nodiscard]] bool HasDates() const { return endTime.minute != kNoDates; }
    bool operator==(const FileDetails&) const = default;
};

// Gives a text of the string table.
using TextSource = std::function<std::string(int id)>;

struct DetailsReader {
    FileSystem& files;
    TextSource text;
    std::function<DateTime(const DateTime&, std::int32_t seconds)> timeFrom;

    // None when the file is not usable, or when another program has it open.
    [[nodiscard]] std::optional<FileDetails> Read(const std::string& path) const;
};

}  // namespace qarv::chooser
