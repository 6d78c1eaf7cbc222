#include "tests/builders/zkj_file_builder.h"

namespace qarv::test {
namespace {

void WriteTime(ByteWriter& out, const DateTime& time) {
    for (const int field : {time.year % 100, +time.month, +time.day, +time.second, +time.minute, +time.hour}) {
        out.U8(LowByte(field));
    }
}

}  // namespace

Bytes ZkjFileBuilder::TimeMark(const DateTime& time) const {
    ByteWriter out;
    WriteTime(out.U8(0xFF), time);
    out.U8(count).U8(static_cast<std::uint8_t>(unit)).U8(1).U8(0).U8(threshold).U8(0);
    return out.U8(LowByte(static_cast<int>(type) << 1 | (fastEvents ? 0x80 : 0))).Fill(2).Take();
}

Bytes ZkjFileBuilder::Build() const {
    constexpr std::size_t kBlockSize = 128;
    ByteWriter out;
    if (end) {
        WriteTime(out.Raw("VSK 1.00\r\n").U8(0), start);
        WriteTime(out, *end);
        out.I32(preambleLevel).Fill(4);
    }
    out.Raw("Notes\r\n" + siteRow + "\r\nChannel 1\r\n" + channelRow);
    out.Fill(kBlockSize - out.Size() % kBlockSize).Fill(5);
    return out.Raw(TimeMark(start)).Raw(memory).Take();
}

}  // namespace qarv::test
