// The logger image that local builds for a site of ZKJ files: the notepad rows that the files carry, as table 4.
#pragma once

#include <string>
#include <vector>

#include "common/base/bytes.h"

namespace qarv::local {

// The notepad lines of one site: the first file's first two rows, then rows 3 and 4 of the file of channel n at
// slots 2n and 2n + 1. Every row after the first starts with the line feed of the row before.
class NotepadLines {
public:
    void Add(const std::string& textHeader, int channel);
    void Clear() { lines_.clear(); }
    [[nodiscard]] const std::vector<std::string>& Lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
};

// The ".lgr" bytes: a VSK image whose one table holds the lines, each ended by a zero byte.
[[nodiscard]] Bytes EncodeSiteImage(const std::string& siteName, const std::vector<std::string>& lines);

}  // namespace qarv::local
