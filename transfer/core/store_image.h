// What the transfer needs of a logger configuration image: the site id, protocol and channel names it carries, and
// the merge of an incoming image into the store's image of a site, which copies only the bytes the logger owns.
#pragma once

#include <optional>
#include <string>

#include "common/base/file_system.h"
#include "common/base/profile.h"
#include "common/formats/logger_image.h"

namespace qarv::transfer {

inline constexpr char kDefaultIdField[] = "QARV ID";
inline constexpr std::size_t kProtocolNameSize = 15;

// From table 0 of a packet logger's image, or from the notepad of a VSK logger: the field after the one whose name
// holds the WIN.INI value "qarv" vskidfield. None when the image does not say.
[[nodiscard]] std::optional<int> SiteIdOf(ByteView bytes, const Profile& winIni);

// The key of the section "protocols" of qarv.ini whose value is the image's family, padded to 15 characters; empty
// when none is.
[[nodiscard]] std::string ProtocolNameOf(ByteView bytes, const Profile& qarvIni);

// A packet logger's name for a channel: the text in the last 15 bytes of the table numbered after it.
[[nodiscard]] std::string ChannelLabelOf(ByteView bytes, int channel);

// The store's image with the incoming image's bytes copied in, table by table; none when the two are of different
// families, or of a family that is not merged. Bytes of tables the incoming image lacks, and after the tables, stay.
[[nodiscard]] std::optional<Bytes> MergeImages(ByteView existing, ByteView incoming);

// Merges into the store's image of the site in the folder, or makes the incoming image the store's. The file is
// replaced whole or not at all; one that another program holds is left alone.
[[nodiscard]] bool MergeAndSave(FileSystem& files, const std::string& imageFolder, int siteId, ByteView incoming);

// "0017.LGR" in the folder.
[[nodiscard]] std::string StoreImagePath(const std::string& imageFolder, int siteId);

}  // namespace qarv::transfer
