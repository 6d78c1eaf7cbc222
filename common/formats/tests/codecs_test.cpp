#include <gmock/gmock.h>

#include <limits>

#include "common/formats/byte_reader.h"
#include "common/formats/crc.h"
#include "common/formats/logger_float.h"
#include "common/formats/notepad.h"
#include "tests/builders/damage.h"
#include "tests/builders/image_builder.h"

namespace qarv {
namespace {

TEST(ByteReader, AShortReadGivesZerosAndIsRemembered) {
    const Bytes bytes{0x34, 0x12, 0x12, 0x34, 0xFF};
    ByteReader in(bytes);
    EXPECT_EQ(in.U16(), 0x1234);
    EXPECT_EQ(in.U16BigEndian(), 0x1234);
    EXPECT_EQ(in.U16(), 0);
    EXPECT_EQ(in.Seek(0).U8(), 0);
    EXPECT_FALSE(in.Ok());
}

TEST(Crc, MatchesTheCheckValueOfKermit) {
    EXPECT_EQ(Crc16Kermit(AsBytes("123456789")), 0x2189);
}

TEST(LoggerFloat, EncodesAndDecodes) {
    const std::pair<float, LoggerFloat> cases[] = {
        {0.0F, {0x00, 0x00, 0xFF}}, {1.0F, {0x00, 0x00, 0x01}},  {-0.5F, {0x80, 0x00, 0x00}},
        {1.5F, {0x40, 0x00, 0x01}}, {-3.0F, {0xC0, 0x00, 0x02}}, {0.25F, {0x00, 0x00, 0x81}},
    };
    for (const auto& [value, bytes] : cases) {
        EXPECT_EQ(EncodeLoggerFloat(value), bytes) << value;
        EXPECT_EQ(DecodeLoggerFloat(bytes), value);
    }
    EXPECT_EQ(EncodeLoggerFloat(0.1F), (LoggerFloat{0x4C, 0xCC, 0x83})) << "truncated, not rounded";
    EXPECT_EQ(EncodeLoggerFloat(-std::numeric_limits<float>::infinity()), (LoggerFloat{0xFF, 0xFF, 0x7F}));
    EXPECT_EQ(EncodeLoggerFloat(1e-40F), (LoggerFloat{0x00, 0x00, 0xFF}));
}

TEST(Notepad, FindsFieldsAndTheirMarks) {
    const Bytes notepad = test::NotepadOf({"Title", R"(SITE\Hill\?ID\!42\)"});
    using testing::FieldsAre, testing::Optional;
    EXPECT_THAT(GetNotepadField(notepad, 2, 2), Optional(FieldsAre("Hill", FieldMark::Plain, 13)));
    EXPECT_THAT(GetNotepadField(notepad, 2, 3), Optional(FieldsAre("ID", FieldMark::ReadOnly, 19)));
    EXPECT_THAT(GetNotepadField(notepad, 2, 4), Optional(FieldsAre("42", FieldMark::Hidden, 23)));
    EXPECT_THAT(GetNotepadField(notepad, 2, 5), Optional(FieldsAre("", FieldMark::Hidden, 26)));
    EXPECT_FALSE(GetNotepadField(notepad, 2, 6));
    EXPECT_FALSE(GetNotepadField(notepad, 3, 1));

    test::ForEachDamage(notepad, [](ByteView damaged) {
        if (const auto field = GetNotepadField(damaged, 2, 4)) {
            EXPECT_LE(field->offset + field->text.size(), damaged.size());
        }
    });
}

TEST(Notepad, PairsLabelsWithValuesAndUpperCasesInPlace) {
    Bytes notepad = test::NotepadOf({"Title", R"(Site\Hill\?id\42\Loose)"});
    const std::vector<NotepadPair> pairs = NotepadPairs(notepad, 2);
    ASSERT_EQ(pairs.size(), 2U);  // "Loose" has no value.
    EXPECT_EQ(pairs[0].label.text + "=" + pairs[0].value.text, "Site=Hill");
    EXPECT_EQ(pairs[1].label.text + "=" + pairs[1].value.text, "id=42");
    EXPECT_TRUE(NotepadPairs(notepad, 3).empty());

    EXPECT_EQ(UpperCaseInPlace(notepad, pairs[1].label), "ID");
    EXPECT_EQ(notepad, test::NotepadOf({"Title", R"(Site\Hill\?ID\42\Loose)"}));
}

TEST(Notepad, ChangesAFieldInPlaceOnlyWhenTheLengthIsKept) {
    Bytes notepad = test::NotepadOf({"Title", R"(SITE\Hill\!42)"});
    EXPECT_TRUE(SetNotepadField(notepad, 2, 3, "17"));
    EXPECT_TRUE(SetNotepadField(notepad, 2, 2, "Dale"));
    EXPECT_EQ(notepad, test::NotepadOf({"Title", R"(SITE\Dale\!17)"}));
    EXPECT_FALSE(SetNotepadField(notepad, 2, 2, "Dales"));
    EXPECT_FALSE(SetNotepadField(notepad, 2, 4, ""));
    EXPECT_EQ(notepad, test::NotepadOf({"Title", R"(SITE\Dale\!17)"}));
}

}  // namespace
}  // namespace qarv
