#include "common/formats/archive.h"

#include <gtest/gtest.h>

#include "tests/builders/hex.h"

namespace qarv::test {
namespace {

constexpr ArchiveClass kA{"A", 100};
constexpr ArchiveClass kB{"B", 1};

TEST(Archive, StringsTakeTheShortestLengthField) {
    for (const auto& [length, prefix] : std::vector<std::pair<std::size_t, std::string>>{
             {0, "00"}, {254, "FE"}, {255, "FF FF00"}, {65533, "FF FDFF"}, {65534, "FF FFFF FEFF0000"}}) {
        const std::string text(length, 'x');
        Bytes expected = Hex(prefix);
        Append(expected, AsBytes(text));
        ByteWriter out;
        WriteArchiveString(out, text);
        EXPECT_EQ(out.Take(), expected) << length;
        ByteReader in(expected);
        EXPECT_EQ(ReadArchiveString(in), text);
    }
    const Bytes wide = Hex("FF FEFF 03 4100 E900 3412");
    ByteReader in(wide);
    EXPECT_EQ(ReadArchiveString(in), "A\xE9?");
}

TEST(Archive, ClassesAndObjectsShareOneNumbering) {
    ByteWriter out;
    ArchiveTagWriter writer;
    for (const ArchiveClass& type : {kA, kA, kB, kB}) writer.Write(out, type);
    Bytes bytes = out.Take();
    EXPECT_EQ(bytes, Hex("FFFF 6400 0100 41  0180  FFFF 0100 0100 42  0480"));

    Append(bytes, Hex("0000  0200  FF7F 01000080"));  // Nothing, the first object again, and a long tag.
    ByteReader in(bytes);
    ArchiveTagReader reader;
    for (const auto& type : std::vector<std::optional<ArchiveClass>>{kA, kA, kB, kB, {}, {}, kA}) {
        EXPECT_EQ(reader.Read(in, {kA, kB}), type);
    }
    EXPECT_TRUE(in.Ok());
}

TEST(Archive, RefusesWhatCannotBe) {
    for (const char* tag : {"FFFF 6500 0100 41", "FFFF 0100 0100 42", "0180", "0100", "FFFF 6400 0900 41"}) {
        const Bytes bytes = Hex(tag);
        ByteReader in(bytes);
        EXPECT_FALSE(ArchiveTagReader().Read(in, {kA}));
        EXPECT_FALSE(in.Ok()) << tag;
    }
    const Bytes count = Hex("FFFF FFFFFF7F 0000");
    ByteReader in(count);
    EXPECT_EQ(ReadArchiveCount(in), 0u);
    EXPECT_FALSE(in.Ok());
}

}  // namespace
}  // namespace qarv::test
