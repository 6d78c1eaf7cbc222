// Channel setup: the rows, the edits of a channel, and the read and write against the simulated logger.
#include "comms/tools/channel_setup.h"

#include "common/formats/notepad.h"
#include "comms/files/channel_notepad.h"
#include "comms/tests/link_fixture.h"
#include "simulators/vsk/vsk_logger.h"

namespace qarv::comms {
namespace {

using test::LinkFixture;

struct Codes final : ToolHost {
    void Post(std::uint32_t code, std::int64_t /*detail*/) override { codes.push_back(code); }
    bool Ask(ToolQuestion /*question*/) override { return true; }
    std::uint16_t AskResetId(std::uint16_t /*current*/) override { return 0; }
    std::vector<std::uint32_t> codes;
};

TEST(ChannelIndex, NineDigitsAndOffsetsThatWrap) {
    EXPECT_EQ(IndexText({5, 0, 0}), "000000005");
    EXPECT_EQ(IndexText({999'999'999, 2, 0}), "000000001");
    EXPECT_EQ(IndexOffsetFor(1'500'000'000, 0), 999'999'999U);
    EXPECT_EQ(IndexOffsetFor(10, 25), 999'999'985U);  // Below the counter: it reads 10 again.
    EXPECT_EQ(IndexText({IndexOffsetFor(10, 25), 25, 0}), "000000010");
}

class ChannelSetup : public LinkFixture {
protected:
    // Channel 0 an analogue input of rate 2, channel 1 a count with rate 0, both over a 15-minute base.
    static sim::VskLoggerConfig Logger(std::uint32_t features) {
        sim::VskLoggerConfig config;
        config.idText = "K345";
        config.address = 0x2A;
        config.logging = false;
        config.notepad = {"QARV", "LOGGER", "", "CH 1\\Level   \\SCALE\\10 m", "", "CH 2\\Alarms  \\SCALE\\1 l"};
        Bytes table(37);
        table[0] = 2;
        table[0x10] = 4 << 1 | 1;
        table[0x12] = 2 << 1 | 1;
        table[0x21] = 15;
        table[0x22] = 1;
        config.memory = {{0x40, table},
                         {0x0190, {0x80, 0x00, 0x90, 0x00}},
                         {0x01A0, {0x90, 0x00, 0x90, 0x00}},
                         {0x01B0, {0xFF, 0xFF, 0xFF, 0xFF}},
                         {0x0230, {0, 0, 0x10, 0, 0, 0, 0, 0, 0, 0x01}},
                         {0xFDD0, {0, 0, 0, 0, 0x05, 0, 0, 0x80}}};
        static_cast<void>(features);
        return config;
    }

    void Read(sim::VskLogger& logger, std::uint32_t features) {
        ports.Attach(3, logger);
        Open(3);
        state.protocol = Protocol::Vsk;
        state.loggerAddress = 0x2A;
        ReadChannelSetup(
            link, host,
            [features](std::string_view) {
                return LoggerFeatures{features, "Kestrog"};
            },
            model);
    }

    Codes host;
    ChannelSetupModel model;
};

TEST_F(ChannelSetup, RowsShowMemoryRateAndIndexAndAnAlarmOnlyChannel) {
    sim::VskLogger logger(Logger(kIndexFeature | kThresholdFeature));
    Read(logger, kIndexFeature | kThresholdFeature);
    EXPECT_EQ(host.codes, (std::vector<std::uint32_t>{1, 2}));
    EXPECT_EQ(ListedChannels(model), (std::vector<int>{0, 1}));
    const ChannelWords words;
    // Channel 0 lies in the upper half of the main bank: 0x7FFF bytes, 0x1000 of them used.
    EXPECT_EQ(ChannelRowOf(model, state.notepad, 0, words),
              (ChannelRow{"Level   ", "4096, 28671", "30 Minutes", "Disabled", " "}));
    // Channel 1's counter 0x010010 plus an offset whose carry is set while the counter's is clear.
    EXPECT_EQ(ChannelRowOf(model, state.notepad, 1, words),
              (ChannelRow{"Alarms  ", "Alarm Only", "", "Disabled", "016842773"}));
}

TEST_F(ChannelSetup, VisitingAnAlarmOnlyChannelKeepsItsNameAndIndex) {
    sim::VskLogger logger(Logger(kIndexFeature));
    Read(logger, kIndexFeature);
    const std::string index = IndexText(model.index[1]);
    SaveChannelEdits(model, state.notepad, 1, {});  // Its editors are empty and disabled.
    EXPECT_EQ(GetToolChannelName(state.notepad, 1, false), "Alarms  ");
    EXPECT_EQ(IndexText(model.index[1]), index);

    SaveChannelEdits(model, state.notepad, 0, {.name = "Out\\let", .rateEntry = 0});
    EXPECT_EQ(GetToolChannelName(state.notepad, 0, false), "Out let ");  // A '\' would have split the record.
    SaveChannelEdits(model, state.notepad, 0, {.name = "Outlet", .rateEntry = 0});
    EXPECT_EQ(GetToolChannelName(state.notepad, 0, false), "Outlet  ");
    WriteChannelSetup(link, host, model);
    EXPECT_EQ(host.codes.back(), channel_code::kWritten);
    EXPECT_EQ(logger.Memory(0x40), 1);
    EXPECT_EQ(logger.Notepad().at(3), "CH 1\\Outlet  \\SCALE\\10 m");
    // The counter's wrap is now in the offset, 0x01000005, and its carry is the counter's clear bit 23.
    EXPECT_EQ(logger.Memory(0xFDD4), 0x05);
    EXPECT_EQ(logger.Memory(0xFDD7), 0x01);
}

TEST_F(ChannelSetup, WithoutIndexCountersTheOffsetsAreNeitherReadNorWritten) {
    sim::VskLogger logger(Logger(0));
    Read(logger, 0);
    WriteChannelSetup(link, host, model);
    EXPECT_EQ(host.codes.back(), channel_code::kWritten);
    for (const Bytes& command : logger.Commands()) {
        if (command.size() < 3) continue;
        const int address = command[1] << 8 | command[2];
        EXPECT_FALSE((command[0] == 'D' || command[0] == 'M') && (address == 0xFDD0 || address == 0x0230));
    }
    EXPECT_EQ(logger.Memory(0xFDD4), 0x05);
}

TEST_F(ChannelSetup, ALoggerThatDoesNotSayWhatItIsIsAFailedRead) {
    sim::VskLogger logger(Logger(0));
    logger.Spoil(1, {sim::Fault::Drop}, true);
    Read(logger, 0);
    EXPECT_EQ(host.codes, (std::vector<std::uint32_t>{channel_code::kReading, channel_code::kReadFailed}));
}

}  // namespace
}  // namespace qarv::comms
