#include "chooser/core/details_cache.h"

#include <algorithm>

#include "common/formats/archive.h"

namespace qarv::chooser {
namespace {

constexpr char kCacheFileName[] = "qvdtflif.#fi";
constexpr ArchiveClass kEntryClass{"CDataFileInfoFile", 1};

// The cache only spares reading the files again: one that cannot be written is built afresh next time.
void WriteOrRebuildNextTime(FileSystem& files, const std::string& path, ByteView bytes) {
    std::ignore = WriteWholeFile(files, path, bytes);
}

}  // namespace

DetailsCache::DetailsCache(DetailsReader reader, const std::string& folder)
    : reader_(std::move(reader)), path_(folder + kCacheFileName) {
    if (const auto file = ReadWholeFile(reader_.files, path_)) Load(*file);
}

std::optional<FileDetails> DetailsCache::DetailsOf(const std::string& path, std::uint64_t lastWriteTime) {
    const auto place = places_.find(path);
    Entry* known = place == places_.end() ? nullptr : &entries_[place->second];
    if (known && known->lastWriteTime == lastWriteTime) {
        known->used = true;
        return known->details;
    }

    auto details = reader_.Read(path);
    if (details) Add({path, lastWriteTime, *details, true});
    return details;
}

void DetailsCache::Save() const {
    ByteWriter out;
    ArchiveTagWriter tags;
    WriteArchiveCount(out, std::ranges::count_if(entries_, &Entry::used));
    for (const Entry& entry : entries_) {
        if (!entry.used) continue;
        tags.Write(out, kEntryClass);
        WriteArchiveString(out, entry.path);
        out.U64(entry.lastWriteTime).U8(entry.details.kindLetter);
        WriteDataFileHeader(out, entry.details.header);
        WriteDateTime(out, entry.details.endTime);
    }
    WriteOrRebuildNextTime(reader_.files, path_, out.View());
}

void DetailsCache::Load(ByteView file) {
    ByteReader in(file);
    ArchiveTagReader tags;
    for (std::size_t left = ReadArchiveCount(in); left > 0 && tags.Read(in, {kEntryClass}); --left) {
        Entry entry{ReadArchiveString(in), in.U64()};
        entry.details = {static_cast<char>(in.U8()), ReadDataFileHeader(in).value_or(DataFileHeader{}),
                         ReadDateTime(in)};
        if (in.Ok()) Add(std::move(entry));
    }
}

// An entry for a path that is known takes the old one's place.
void DetailsCache::Add(Entry entry) {
    const auto [place, isNew] = places_.try_emplace(entry.path, entries_.size());
    if (isNew) entries_.emplace_back();
    entries_[place->second] = std::move(entry);
}

}  // namespace qarv::chooser
