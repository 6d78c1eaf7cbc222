// The part list (".lnk"): it names several data files that together form one series.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/formats/data_file.h"

namespace qarv {

inline constexpr std::size_t kLinkFileHeaderSize = 303;

struct LinkFileEntry {
    std::string path;
    DataFileHeader header;
    std::int32_t sampleCount = 0;
};

struct LinkFile {
    DataFileHeader header;  // Of the joined series.
    std::int32_t sampleCount = 0;
    float scale = 0;
    std::vector<LinkFileEntry> entries;
};

// None when the header or an entry is cut short.
[[nodiscard]] std::optional<LinkFile> ReadLinkFile(ByteView file);

// Only the header of the joined series, for which the first 93 bytes are enough.
[[nodiscard]] std::optional<DataFileHeader> ReadLinkSeriesHeader(ByteView file);

}  // namespace qarv
