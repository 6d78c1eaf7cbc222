// Configuration files, read and sent to the simulated loggers.
#include "comms/tools/config_file.h"

#include "comms/tests/link_fixture.h"
#include "simulators/packet/packet_logger.h"
#include "simulators/vsk/vsk_logger.h"

namespace qarv::comms {
namespace {

using test::LinkFixture;
using namespace config_result;

ConfigFile File(std::string_view stem, std::string_view text) {
    return ParseConfigFile(stem, AsBytes(text));
}

class Answers final : public ToolHost {
public:
    void Post(std::uint32_t code, std::int64_t detail) override { codes.emplace_back(code, detail); }
    bool Ask(ToolQuestion question) override {
        asked.push_back(question);
        return yes;
    }
    std::uint16_t AskResetId(std::uint16_t /*current*/) override { return 0; }

    std::vector<std::pair<std::uint32_t, std::int64_t>> codes;
    std::vector<ToolQuestion> asked;
    bool yes = true;
};

TEST(ConfigFiles, LinesEndInCrLfOrEitherAlone) {
    const ConfigFile file = File("x", "one\r\ntwo\rthree\nfour\n\rfive");
    EXPECT_EQ(file.lines, (std::vector<std::string>{"one", "two", "three", "four", "five"}));
    EXPECT_EQ(file.lineCount, 3U);
    EXPECT_EQ(ConfigFilePreview(AsBytes("SITE1\r\n* Reservoir\r\nC 3.43\r\n*level\r\nM0060\r\n")),
              "SITE1\r\n Reservoir\r\nlevel\r\n");
}

class ConfigSend : public LinkFixture {
protected:
    int SendVsk(sim::VskLogger& logger, const std::optional<ConfigFile>& file, Answers& answers) {
        ports.Attach(3, logger);
        Open(3);
        state.protocol = Protocol::VskGsm;
        state.loggerAddress = 0x2A;
        return SendVskConfigFile(link, answers, file, {});
    }

    static sim::VskLoggerConfig Vsk(std::string idText, bool logging = false) {
        sim::VskLoggerConfig config;
        config.idText = std::move(idText);
        config.address = 0x2A;
        config.logging = logging;
        return config;
    }

    static bool Wrote(const sim::VskLogger& logger, char command) {
        return std::ranges::any_of(logger.Commands(),
                                   [&](const Bytes& one) { return one[0] == static_cast<std::uint8_t>(command); });
    }
};

TEST_F(ConfigSend, AVskFileSuitsItsTypeAndLaterVersions) {
    struct Case {
        std::string idText;
        int result;
    };
    const Case cases[] = {{"C343", kDone}, {"C443", kDone}, {"C342", kWrongVersion}, {"U343", kWrongType}};
    int port = 3;
    for (const Case& one : cases) {
        sim::VskLogger logger(Vsk(one.idText));
        ports.Attach(port, logger);
        Open(port++);
        state.protocol = Protocol::VskGsm;
        state.loggerAddress = 0x2A;
        Answers answers;
        EXPECT_EQ(SendVskConfigFile(link, answers, File("Site1", "SITE1\r\n* a site\r\nC 3.43\r\nEND\r\n"), {}),
                  one.result)
            << one.idText;
        link.CloseComPort();
    }
}

TEST_F(ConfigSend, BlocksAndNotepadLinesAreWrittenAndTheStatusKeepsItsOwnBits) {
    sim::VskLogger logger(Vsk("C343"));
    Answers answers;
    const std::string file =
        "site1\r\n"
        "C 3.43, 32k\r\n"
        "M005A\r\n"
        "00 01 02 03 04 05 FF 07 08 09\r\n"
        "W\r\n"
        "SITE NAME\\Reservoir\r\n"
        "A\r\n"
        "CH 1\\Level\r\n"
        "w5  2\r\n"
        "DEVICE\\Pump\r\n"
        "END\r\n";
    EXPECT_EQ(SendVsk(logger, File("SITE1", file), answers), kDone);
    EXPECT_EQ(logger.Memory(90), 0x00);
    EXPECT_EQ(logger.Memory(99), 0x09);
    EXPECT_EQ(logger.Memory(96), 0xB4);  // 0xFF from the file, bits 0x4B from the logger's 0x00.
    const std::vector<std::string> notepad = logger.Notepad();
    ASSERT_GE(notepad.size(), 2U);
    EXPECT_EQ(notepad[0], "SITE NAME\\Reservoir");
    EXPECT_EQ(notepad[1], "CH 1\\Level");
    EXPECT_EQ(logger.DeviceNotepad(5), (std::map<int, std::string>{{2, "DEVICE\\Pump"}}));
    EXPECT_EQ(state.loggerAddress, 254);
    EXPECT_TRUE(answers.asked.empty());  // Not logging, and no data left.
}

TEST_F(ConfigSend, FaultsOfTheFileOrTheLoggerEndThePassBeforeAnyWrite) {
    struct Case {
        std::string stem;
        std::string text;
        bool logging;
        bool yes;
        int result;
    };
    const Case cases[] = {
        {"other", "site1\r\nC 3.43\r\n", false, true, kIncompatibleFile},
        {"site1", "site1\r\nC3.43\r\n", false, true, kNoVersion},
        {"site1", "site1\r\n 3.43\r\nEND\r\n", false, true, kWrongType},
        {"site1", "site1\r\nC 3.4300000000\r\n", false, true, kWrongVersion},
        {"site1", "site1\r\n* only comments\r\n", false, true, kPrematureEnd},
        {"site1", "site1\r\nC 3.43 64K\r\n", false, true, kMemoryTooSmall},
        {"site1", "site1\r\nC 3.43\r\nM0060\r\n" + std::string(120, '0') + "\r\n", false, true, kReadError},
        {"site1", "site1\r\nC 3.43\r\nX\r\n", false, true, kUnknownCommand},
        {"site1", "site1\r\nC 3.43\r\nM0060\r\n01\r\n", true, false, kLogging},
    };
    int port = 3;
    for (const Case& one : cases) {
        sim::VskLogger logger(Vsk("C343", one.logging));
        ports.Attach(port, logger);
        Open(port++);
        state.protocol = Protocol::VskGsm;
        state.loggerAddress = 0x2A;
        Answers answers;
        answers.yes = one.yes;
        EXPECT_EQ(SendVskConfigFile(link, answers, File(one.stem, one.text), {}), one.result) << one.text;
        EXPECT_FALSE(Wrote(logger, 'M') && one.result != kUnknownCommand) << one.text;
        EXPECT_TRUE(logger.Logging() == one.logging);
        link.CloseComPort();
    }
    Answers answers;
    sim::VskLogger logger(Vsk("C343"));
    EXPECT_EQ(SendVsk(logger, std::nullopt, answers), kNotOpened);
}

TEST_F(ConfigSend, APacketFileNamesTheVersionsThatItSuits) {
    struct Case {
        std::string version;
        int result;
    };
    const Case cases[] = {{"4.80+", kDone},
                          {"4.80", kWrongVersion},
                          {"4.70-4.81", kDone},
                          {"4.70,4.80", kWrongVersion},
                          {"4.79,4.81", kDone}};
    int port = 3;
    for (const Case& one : cases) {
        sim::PacketLoggerConfig config;
        config.id = 42;
        config.tables = {sim::MasterTable(42, "QRV", 4, 81)};
        config.tables[0].data[22 - 4] = 0;
        sim::PacketSeries series;
        series.number = 2;
        series.samples = {Bytes{1, 2}, Bytes{3, 4}};
        config.tables.push_back(sim::SeriesTable(series));
        sim::PacketLogger logger(config);
        ports.Attach(port, logger);
        Open(port++);
        state.protocol = Protocol::Packet;
        state.loggerId = 0;
        Answers answers;
        answers.yes = true;
        const std::string file =
            "R7204 " + one.version + "\r\nR a comment\r\n02 00 10 AA BB\r\nC.. 02 00 12 00 02\r\nEND\r\n";
        EXPECT_EQ(SendR7204ConfigFile(link, answers, File("k", file)), one.result) << one.version;
        if (one.result == kDone) {
            const Bytes& data = logger.Table(2)->data;
            EXPECT_EQ(data.at(0x10 - 4), 0xAA);
            EXPECT_EQ(data.at(0x11 - 4), 0xBB);
            EXPECT_EQ(answers.asked,
                      (std::vector<ToolQuestion>{ToolQuestion::LoseData, ToolQuestion::ResetAfterConfig}));
        }
        link.CloseComPort();
    }
}

TEST_F(ConfigSend, APacketFileThatEndsAfterItsCommentsStopsNothing) {
    for (const std::string file : {"R7204 4.80+\r\n", "R7204 4.80+\r\nR a comment\r\nt another\r\n"}) {
        sim::PacketLoggerConfig config;
        config.id = 42;
        config.tables = {sim::MasterTable(42, "QRV", 4, 81)};
        config.tables[0].data[22 - 4] = 1;  // Logging.
        sim::PacketLogger logger(config);
        ports.Attach(3, logger);
        Open(3);
        state.protocol = Protocol::Packet;
        state.loggerId = 0;
        Answers answers;
        EXPECT_EQ(SendR7204ConfigFile(link, answers, File("k", file)), kPrematureEnd) << file;
        EXPECT_TRUE(answers.asked.empty()) << file;
        EXPECT_EQ(logger.Table(0)->data.at(22 - 4), 1) << file;
        link.CloseComPort();
    }
}

}  // namespace
}  // namespace qarv::comms
