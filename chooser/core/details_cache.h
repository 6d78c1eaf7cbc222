// Remembers the details of files from one dialog to the next, so that a file is opened only when it has changed.
#pragma once

#include <unordered_map>
#include <vector>

#include "chooser/core/file_details.h"

namespace qarv::chooser {

class DetailsCache {
public:
    // Loads the cache file of that folder, as far as it is sound. The folder ends in a backslash.
    DetailsCache(DetailsReader reader, const std::string& folder);

    [[nodiscard]] std::optional<FileDetails> DetailsOf(const std::string& path, std::uint64_t lastWriteTime);

    // Keeps only the files that were asked about. Failure is silent: it costs no more than time.
    void Save() const;

private:
    struct Entry {
        std::string path;
        std::uint64_t lastWriteTime = 0;
        FileDetails details;
        bool used = false;
    };

    void Load(ByteView file);
    void Add(Entry entry);

    DetailsReader reader_;
    std::string path_;
    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::size_t> places_;
};

}  // namespace qarv::chooser
