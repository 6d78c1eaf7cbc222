// One call of OpenData, with the calls that it makes for the operands of a sum and the entries of a part list.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "datafiles/core/environment.h"
#include "datafiles/core/item_table.h"
#include "datafiles/core/record_window.h"

namespace qarv::datafiles {

// What lasts as long as the library.
struct LibraryState {
    LibraryState(Environment& world, Edition which) : environment(world), edition(which), records{world.Files()} {}

    Environment& environment;
    const Edition edition;
    RecordSource records;
    ItemTable items;
};

class Opener {
public:
    Opener(LibraryState& library, OpenOptions options, std::string caption)
        : library_(library), options_(options), caption_(std::move(caption)) {}

    // What is opened while an item is being built becomes a part of it, and closes with it or on its failure.
    [[nodiscard]] DataHandle Open(const std::string& text);

    // The rest is for those who build the items.
    [[nodiscard]] LibraryState& Library() const { return library_; }
    [[nodiscard]] const OpenOptions& Options() const { return options_; }
    [[nodiscard]] const std::string& Caption() const { return caption_; }
    [[nodiscard]] std::string Text(int id) const { return library_.environment.Text(id); }

    // A bare name is looked for in the folder; a path stands as it is, and names no temporary copy.
    [[nodiscard]] std::optional<std::string> Locate(const std::string& text, Folder folder = Folder::Data) const;
    [[nodiscard]] std::optional<Bytes> ReadAll(const std::optional<std::string>& path) const;

    // Notes that the item being built is this sum file or part list. False when it is named from inside itself.
    [[nodiscard]] bool Enter(const std::string& path);

    // Each shows a warning and gives the builder's result for a failure.
    std::nullptr_t Refuse(const std::string& message) const;
    std::nullptr_t Refuse(int messageId) const { return Refuse(Text(messageId)); }
    std::nullptr_t RefuseAsUnreadable(const std::string& text) const;

private:
    // An item that is being built.
    struct Level {
        std::vector<DataHandle> parts;
        std::string path;
        bool isSum = false;
    };

    std::unique_ptr<Item> Build(DataInfo info);

    LibraryState& library_;
    OpenOptions options_;
    std::string caption_;
    std::vector<Level> levels_;
};

// Whether the name ends in three digits, "dat" or "sum". More may follow.
[[nodiscard]] bool HasDataExtension(std::string_view name);

// "1234_01.DAT" is channel 1 of logger 1234.
[[nodiscard]] std::uint16_t NumberAtStart(std::string_view text);
void TakeIdsFromName(DataInfo& info, std::string_view name);

// The name that ids are read from: the text after its last backslash, which qvdata_ex cuts as in its record.
[[nodiscard]] std::string ShortName(std::string_view text, Edition edition);

}  // namespace qarv::datafiles
