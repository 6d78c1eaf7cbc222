#include "panels/core/display_table.h"

#include <gmock/gmock.h>

namespace qarv::panels {
namespace {

constexpr std::uint8_t kReadingOfTable1 = 0x11;  // Table 1, current reading.
constexpr std::uint8_t kDate = 224;

LoggerTable DisplayOf(Bytes data) {
    return MakeTable(3, 66, std::move(data));
}

std::vector<std::uint8_t> Codes(const DisplayTable& table) {
    std::vector<std::uint8_t> codes;
    for (const DisplayItem& item : table.Items()) codes.push_back(item.code);
    return codes;
}

TEST(DisplayTable, AUserMessageTakesEightBytesAndGivesThemBack) {
    // Mode, then three readings and a date, filling the table to its last byte.
    LoggerTable full = DisplayOf({0, kReadingOfTable1, 0x12, 0x13, kDate, 0x14, 0x15, 0x16, 0x17, 0x21, 0x22, 0x23});
    auto table = DisplayTable::Of(full);
    ASSERT_TRUE(table);
    ASSERT_TRUE(table->Edit(1, kUserMessage, "pump 1!"));
    const Bytes expected{0, kReadingOfTable1, kUserMessage, 'P', 'U', 'M', 'P', ' ', '1', ' ', ' ', 0};
    EXPECT_EQ(full.data, expected) << "the following items pushed off the end, and a zero on the last byte";
    EXPECT_TRUE(full.IsChanged());

    LoggerTable roomy = DisplayOf({0, kUserMessage, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', kDate, 0x12, 0, 0});
    table = DisplayTable::Of(roomy);
    ASSERT_TRUE(table->Edit(0, kReadingOfTable1, ""));
    EXPECT_THAT(Codes(*table), testing::ElementsAre(kReadingOfTable1, kDate, 0x12)) << "the same lines follow";
    EXPECT_EQ(roomy.data[2], kDate);
}

TEST(DisplayTable, InsertGoesBeforeItsLineAndAddAfterTheLast) {
    LoggerTable bytes = DisplayOf({0, kReadingOfTable1, 0x12, 0, 0, 0});
    auto table = DisplayTable::Of(bytes);
    ASSERT_TRUE(table->Insert(1, kDate, ""));
    ASSERT_TRUE(table->Add(0x13, ""));
    EXPECT_THAT(Codes(*table), testing::ElementsAre(kReadingOfTable1, kDate, 0x12, 0x13));
    EXPECT_FALSE(table->Add(kUserMessage, "TOO LONG")) << "nine bytes do not fit in the one left";
    EXPECT_THAT(Codes(*table), testing::ElementsAre(kReadingOfTable1, kDate, 0x12, 0x13));
}

TEST(DisplayTable, TheClipboardBlockCountsItsItemBytes) {
    const Bytes block = EncodeDisplayItems({{.code = kUserMessage, .message = "PUMP 1  "}, {.code = 0x12}});
    const Bytes expected{0x0C, 0x00, kUserMessage, 'P', 'U', 'M', 'P', ' ', '1', ' ', ' ', 0x12, 0, 0};
    EXPECT_EQ(block, expected);
    EXPECT_EQ(DecodeDisplayItems(block), Bytes(expected.begin() + 2, expected.end() - 2));
    EXPECT_FALSE(DecodeDisplayItems(Bytes{0x0C, 0x00, kUserMessage})) << "cut short";
}

TEST(DisplayTable, AStoredMessageKeepsItsBytesWhenCopiedOrEditedUnchanged) {
    LoggerTable stored = DisplayOf({0, kUserMessage, 'p', 'u', 'm', 'p', ' ', '1', '!', ' ', kDate, 0, 0});
    auto table = DisplayTable::Of(stored);
    const auto items = table->Items();
    ASSERT_EQ(items.size(), 2U);
    EXPECT_EQ(items[0].message, "pump 1! ");
    const Bytes block = EncodeDisplayItems(items);
    EXPECT_EQ(Bytes(block.begin() + 2, block.begin() + 12), Bytes(stored.data.begin() + 1, stored.data.begin() + 11));
    const Bytes before = stored.data;
    ASSERT_TRUE(table->Edit(0, kUserMessage, items[0].message));
    EXPECT_EQ(stored.data, before) << "nothing typed, nothing filtered";
    ASSERT_TRUE(table->Edit(0, kUserMessage, "pump 2"));
    EXPECT_EQ(AsText(ByteView(stored.data).subspan(2, 8)), "PUMP 2  ") << "a typed text is what the display shows";
}

TEST(DisplayTable, DeleteClearsOnlyTheFirstFreedByteAndAlwaysMarksTheTable) {
    LoggerTable bytes = DisplayOf({0, kUserMessage, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 0x12, 0x13});
    auto table = DisplayTable::Of(bytes);
    table->Delete({0});
    const Bytes expected{0, 0x12, 0x13, 0, 'C', 'D', 'E', 'F', 'G', 'H', 0x12, 0x13};
    EXPECT_EQ(bytes.data, expected) << "the bytes after the end marker stay as they were";

    LoggerTable untouched = DisplayOf({0, kReadingOfTable1, 0});
    table = DisplayTable::Of(untouched);
    table->Delete({});
    EXPECT_TRUE(untouched.IsChanged()) << "no line chosen";
    EXPECT_EQ(untouched.data, (Bytes{0, kReadingOfTable1, 0}));
}

TEST(DisplayTable, TheModeIsTenthsOfASecondHeldToOneByte) {
    LoggerTable bytes = DisplayOf({55, 0});
    auto table = DisplayTable::Of(bytes);
    EXPECT_EQ(table->Mode() / 10, 5);
    const std::pair<const char*, int> entries[] = {{"30", 255}, {"0", 1}, {"2", 20}, {"two", 10}};
    for (const auto& [typed, stored] : entries) {
        table->EnterAutomatic(typed);
        EXPECT_EQ(table->Mode(), stored) << typed;
    }
    table->SetManual();
    EXPECT_EQ(table->Mode(), 0);
}

}  // namespace
}  // namespace qarv::panels
