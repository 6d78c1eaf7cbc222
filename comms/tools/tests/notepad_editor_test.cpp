// The notepad editor's rows and edits, and its read and write against the simulated logger.
#include "comms/tools/notepad_editor.h"

#include "common/formats/notepad.h"
#include "comms/tests/link_fixture.h"
#include "simulators/vsk/vsk_logger.h"

namespace qarv::comms {
namespace {

using test::LinkFixture;

// Records of NUL-ended fields, each behind its length, as the read leaves them.
Bytes Notepad(const std::vector<std::vector<std::string>>& records) {
    Bytes notepad;
    for (const auto& fields : records) {
        Bytes record;
        for (const std::string& field : fields) {
            record.insert(record.end(), field.begin(), field.end());
            record.push_back(0);
        }
        notepad.push_back(static_cast<std::uint8_t>(record.size()));
        Append(notepad, record);
    }
    notepad.push_back(0);
    notepad.resize(kNotepadSize);
    return notepad;
}

constexpr std::uint32_t Data(int record, int field) {
    return static_cast<std::uint32_t>(record) << 16 | static_cast<std::uint32_t>(field);
}

TEST(NotepadRows, LabelsAndValuesPairUpAndMarkedFieldsStandAlone) {
    const Bytes notepad = Notepad(
        {{"QARV"}, {"a", "b", "c"}, {"x"}, {"CH 1", "p", "q", "r", "!s"}, {"x"}, {"CH 2", "?RO", "v", "?alone"}});
    EXPECT_EQ(BuildNotepadRows(notepad, 2), (std::vector<NotepadRow>{{"b   c", Data(2, 2)}}));
    EXPECT_EQ(BuildNotepadRows(notepad, 4), (std::vector<NotepadRow>{{"p   q", Data(4, 2)}, {"q   r", Data(4, 3)}}));
    EXPECT_EQ(BuildNotepadRows(notepad, 6), (std::vector<NotepadRow>{{"RO   v", Data(6, 2)}, {"alone", 0}}));
    const std::vector<NotepadRow> list = FillNotepadList(notepad, 0x01, "Logger Settings:");
    ASSERT_GE(list.size(), 6U);
    EXPECT_EQ(list[0].text, "QARV");
    EXPECT_EQ(list[2].text, "Logger Settings:");
    EXPECT_EQ(list[5].text, "p");  // The channel's name: its record's second field.
    EXPECT_EQ(FillNotepadList(Notepad({}), 0, "Logger Settings:").front().text, "");  // No first field: a gap.
}

TEST(NotepadEdits, AValueKeepsItsLengthAndNeverSplitsItsRecord) {
    Bytes notepad = Notepad({{"QARV"}, {"SITE", "QARV ID", "123456", "NAME", "Main"}});
    const NotepadFieldEdit id = ShowNotepadField(notepad, Data(2, 2), "QARV ID");
    EXPECT_TRUE(id.digitsOnly);
    EXPECT_EQ(id.length, 6U);
    ASSERT_TRUE(StoreNotepadField(notepad, id, "42"));
    EXPECT_EQ(GetNotepadField(notepad, 2, 3)->text, "42    ");
    EXPECT_EQ(GetNotepadField(notepad, 2, 4)->text, "NAME");

    EXPECT_FALSE(ShowNotepadField(notepad, Data(2, 4), "QARV ID").digitsOnly);
    EXPECT_TRUE(ShowNotepadField(Notepad({{"Q"}, {"x", "qarv id 2", "1"}}), Data(2, 2), "QARV ID").digitsOnly);
    EXPECT_FALSE(ShowNotepadField(Notepad({{"Q"}, {"x", "QARV", "1"}}), Data(2, 2), "QARV ID").digitsOnly);

    const NotepadFieldEdit name = ShowNotepadField(notepad, Data(2, 4), "QARV ID");
    ASSERT_TRUE(StoreNotepadField(notepad, name, "a\\b!"));
    EXPECT_EQ(GetNotepadField(notepad, 2, 5)->text, "a b ");  // Cut to its four characters; no '!' at the end.
    EXPECT_FALSE(StoreNotepadField(notepad, {}, "x"));
}

class NotepadTalk : public LinkFixture {};

TEST_F(NotepadTalk, TheNotepadIsReadWithTheChannelsThatRecordAndWrittenBack) {
    sim::VskLoggerConfig config;
    config.idText = "K345";
    config.address = 0x2A;
    config.logging = true;
    config.notepad = {"QARV", "SITE NAME\\Reservoir", "", "CH 1\\Level"};
    config.memory = {{80, {0x02, 0, 0, 0, 0x01}}};  // Channels 0 and 2.
    sim::VskLogger logger(config);
    ports.Attach(3, logger);
    Open(3);
    state.protocol = Protocol::Vsk;
    state.loggerAddress = 0x2A;
    struct Codes final : ToolHost {
        void Post(std::uint32_t code, std::int64_t /*detail*/) override { codes.push_back(code); }
        bool Ask(ToolQuestion /*question*/) override { return true; }
        std::uint16_t AskResetId(std::uint16_t /*current*/) override { return 0; }
        std::vector<std::uint32_t> codes;
    } host;
    NotepadEditorState found;
    ReadNotepadForEditor(link, host, {}, found);
    EXPECT_EQ(host.codes, (std::vector<std::uint32_t>{1, 2}));
    EXPECT_EQ(found.channelMask, 0x05);
    EXPECT_TRUE(found.logging);
    const NotepadFieldEdit site = ShowNotepadField(state.notepad, Data(2, 1), "QARV ID");
    ASSERT_EQ(site.field, 2);
    ASSERT_TRUE(StoreNotepadField(state.notepad, site, "Outflow"));
    WriteNotepadFromEditor(link, host);
    EXPECT_EQ(host.codes.back(), notepad_code::kWritten);
    EXPECT_EQ(logger.Notepad().at(1), "SITE NAME\\Outflow  ");
}

}  // namespace
}  // namespace qarv::comms
