#include "local/core/site_image.h"

#include "common/formats/byte_writer.h"
#include "common/formats/data_file.h"
#include "common/formats/logger_image.h"

namespace qarv::local {
namespace {

constexpr std::uint8_t kNotepadTable = 4;
constexpr std::size_t kClosingZeros = 7;  // The zero length that ends the tables, and five more.

}  // namespace

void NotepadLines::Add(const std::string& textHeader, int channel) {
    std::vector<std::string> pieces;
    std::size_t from = 0;
    for (std::size_t end; pieces.size() < 4 && (end = textHeader.find('\r', from)) != std::string::npos;
         from = end + 1) {
        pieces.push_back(textHeader.substr(from, end - from));
    }
    if (channel < 0) channel = 0;
    const auto slot = static_cast<std::size_t>(channel) * 2;
    if (!pieces.empty() && lines_.empty()) lines_.push_back(pieces[0]);
    if (pieces.size() > 1 && lines_.size() == 1) lines_.push_back(pieces[1]);
    for (std::size_t k = 2; k < pieces.size(); ++k) {
        const std::size_t at = slot + k - 2;
        if (lines_.size() <= at) lines_.resize(at + 1);
        lines_[at] = pieces[k];
    }
}

Bytes EncodeSiteImage(const std::string& siteName, const std::vector<std::string>& lines) {
    std::size_t sum = 0;
    for (const auto& line : lines) sum += line.size() + 1;
    const auto length = static_cast<std::uint16_t>(sum + 6);
    ByteWriter out;
    out.U8(static_cast<std::uint8_t>(ProtocolFamily::Vsk)).U8(0);
    out.FullText(siteName.substr(0, kSiteNameSize), kSiteNameSize);
    out.Fill(kImageHeaderSize - out.Size());
    out.U16(length).U8(0).U8(kNotepadTable).U16BigEndian(static_cast<std::uint16_t>(length - 1)).U8(kNotepadTable);
    for (const auto& line : lines) out.Raw(line).U8(0);
    out.U8(0);
    out.Fill(kClosingZeros);
    return out.Take();
}

}  // namespace qarv::local
