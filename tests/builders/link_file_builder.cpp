#include "tests/builders/link_file_builder.h"

namespace qarv::test {

Bytes LinkFileOf(const DataFileHeader& header, const std::vector<LinkFileEntry>& entries) {
    ByteWriter out;
    WriteDataFileHeader(out.Text("LNK file v1.00", 15), header);
    out.I32(0).F32(kWordFullScale).U16(static_cast<std::uint16_t>(entries.size())).Fill(200);
    for (const LinkFileEntry& entry : entries) {
        WriteDataFileHeader(out.Text(entry.path, 200), entry.header);
        out.I32(entry.sampleCount).F32(kWordFullScale).Fill(234);
    }
    return out.Take();
}

}  // namespace qarv::test
