#include "comms/files/channel_notepad.h"

#include <gtest/gtest.h>

#include "tests/builders/image_builder.h"

namespace qarv::comms {
namespace {

TEST(ChannelNotepad, ReadTheFieldsOfAChannel) {
    Bytes notepad = test::NotepadOf({"", "", "", R"(NAME\Flow in\SCALE\  12.5 m3/h more\OFFSET\ -3 x\SPAN\4)", "",
                                     R"(NAME\\SCALE\1E+3 bar)", "", R"(NAME\A very long channel name)"});
    EXPECT_FLOAT_EQ(GetNotepadFloat(notepad, 0, 4), 12.5F);
    EXPECT_FLOAT_EQ(GetNotepadFloat(notepad, 0, 8), 4);
    EXPECT_FLOAT_EQ(GetNotepadFloat(notepad, 0, 10), 0);
    EXPECT_EQ(GetNotepadUnits(notepad, 0), "m3/h");
    EXPECT_EQ(GetNotepadUnits(notepad, 1), "bar");
    EXPECT_EQ(GetNotepadUnits(notepad, 3), "");
    using Words = std::pair<std::string, std::string>;
    EXPECT_EQ(GetNotepadFirstWords(notepad, 0), Words("12.5", "-3"));
    EXPECT_EQ(GetNotepadFirstWords(notepad, 1), Words("1E+3", ""));

    EXPECT_EQ(GetToolChannelName(notepad, 0, true), "Flow in");
    EXPECT_EQ(GetToolChannelName(notepad, 1, true), "Channel 2");
    EXPECT_EQ(GetToolChannelName(notepad, 1, true, 4), "Channel 5");
    EXPECT_EQ(GetToolChannelName(notepad, 2, true), "A very long ch");
    EXPECT_EQ(GetToolChannelName(notepad, 2, false), "A very long channel name");

    EXPECT_TRUE(SetNotepadChannelName(notepad, 0, "Flowout", false));
    EXPECT_EQ(GetToolChannelName(notepad, 0, false), "Flowout");
    EXPECT_FALSE(SetNotepadChannelName(notepad, 0, "Too long", false));
    EXPECT_FALSE(SetNotepadChannelName(notepad, 5, "x", false));
}

TEST(ChannelNotepad, ReadNumbersInText) {
    const auto parsed = ParseLeadingNumber("  15 m");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->first, "m");
    EXPECT_EQ(parsed->second, 15U);
    EXPECT_FALSE(ParseLeadingNumber("0h"));
    EXPECT_FALSE(ParseLeadingNumber("h"));

    for (const char* yes : {"", ".", "-12.5", "+3", "12"}) EXPECT_TRUE(IsNumberText(yes)) << yes;
    for (const char* no : {"-", "1.2.3", "1-2", "1e3", " 1"}) EXPECT_FALSE(IsNumberText(no)) << no;
    EXPECT_EQ(TrimSpaces("  a b  "), "a b");
    EXPECT_EQ(TrimSpaces("   "), "");
}

}  // namespace
}  // namespace qarv::comms
