#include "comms/jobs/site_from_logger.h"

#include "comms/tests/link_fixture.h"
#include "simulators/packet/packet_logger.h"
#include "simulators/vsk/vsk_logger.h"

namespace qarv::comms {
namespace {

using test::LinkFixture;

const SiteReadSettings kSettings{.maxTable = 7, .newSiteName = "New Site"};

sim::PacketSeries Series(std::uint8_t number, std::uint8_t type) {
    sim::PacketSeries series;
    series.number = number;
    series.type = type;
    series.samples = {Bytes{1}, Bytes{2}};
    return series;
}

sim::VskLoggerConfig Vsk(std::string siteRecord) {
    sim::VskLoggerConfig config;
    config.notepad = {"QARV", std::move(siteRecord), "", "CH 1 NAME\\Level\\SCALE\\10", "", "CH 2 NAME\\\\SCALE\\1"};
    for (const int channel : {0, 1, 3}) {
        config.channels[channel] = sim::SteadyChannel(sim::VskInput::Analogue, {}, 15, sim::VskUnit::Minutes, {1, 2});
    }
    return config;
}

class SiteFromLogger : public LinkFixture {
protected:
    std::optional<LoggerSite> Read(sim::Device& logger, Protocol protocol, std::uint8_t address = 0x2A) {
        ports.Attach(3, logger);
        InitPortState(state, 3, 1200);
        state.protocol = protocol;
        state.loggerAddress = address;
        return ReadSiteFromLogger(link, ports, kSettings);
    }
};

TEST_F(SiteFromLogger, APacketLoggerIsNamedByItsNumberAndHasAChannelForEachDataTable) {
    sim::PacketLoggerConfig config;
    config.id = 42;
    config.tables = {sim::MasterTable(42, "QRV", 1, 5), sim::SeriesTable(Series(1, 2)), sim::SeriesTable(Series(3, 8)),
                     sim::SeriesTable(Series(4, 17))};  // Type 17 holds no data.
    sim::PacketLogger logger(config);
    const auto site = Read(logger, Protocol::Packet);
    ASSERT_TRUE(site);
    EXPECT_EQ(site->siteName, "0042");
    EXPECT_EQ(site->channels, (std::vector<int>{1, 3}));
    EXPECT_EQ(site->channelNames, (std::vector<std::string>{"Channel 1", "Channel 2"}));
    EXPECT_EQ(state.loggerId, 42);
    EXPECT_FALSE(state.PortOpen());
}

TEST_F(SiteFromLogger, AVskLoggerIsNamedByItsNotepad) {
    struct Case {
        std::string record;
        std::string site;
    };
    const Case cases[] = {
        {"SITE NAME\\Reservoir\\?QARV ID\\42", "Reservoir"},
        {"SITE:\\North", "SITENorth"},                        // The label without its colon, then the value.
        {"SITE:\\North\\SITE NAME\\Reservoir", "Reservoir"},  // A later site name wins.
        {"SITE NAME\\  \\?QARV ID\\42", "SITE NAME"},         // A blank name leaves the label, as a SITE one.
        {"?QARV ID\\42", "New Site"},
        {"SITE NAME\\../x", "../x"},  // The header keeps the text; the file name loses the path.
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.record);
        sim::VskLogger logger(Vsk(one.record));
        const auto site = Read(logger, Protocol::Vsk);
        ASSERT_TRUE(site);
        EXPECT_EQ(site->siteName, one.site);
        EXPECT_EQ(site->channels, (std::vector<int>{1, 2, 4}));
        EXPECT_EQ(site->channelNames, (std::vector<std::string>{"Level", "Channel 2", "Channel 4"}));
        EXPECT_EQ(state.channelFlags[3] & 1, 1);
        EXPECT_EQ(logger.CurrentMode(), sim::VskLogger::Mode::Asleep);
        EXPECT_FALSE(state.PortOpen());
    }
}

TEST_F(SiteFromLogger, AVskLoggerOfAnyAddressHasNoChannels) {
    sim::VskLogger logger(Vsk("SITE NAME\\Reservoir"));
    const auto site = Read(logger, Protocol::Vsk, 255);
    ASSERT_TRUE(site);
    EXPECT_EQ(site->siteName, "Reservoir");
    EXPECT_TRUE(site->channels.empty());
}

TEST_F(SiteFromLogger, ALoggerThatDoesNotAnswerGivesNoSite) {
    sim::VskLogger vsk(Vsk("SITE NAME\\Reservoir"));
    vsk.Spoil(1, {sim::Fault::Drop}, true);
    EXPECT_FALSE(Read(vsk, Protocol::Vsk));
    EXPECT_FALSE(state.PortOpen());

    sim::PacketLoggerConfig config;
    config.tables = {sim::MasterTable(42, "QRV", 1, 5)};
    sim::PacketLogger packet(config);
    packet.Spoil(2, {sim::Fault::Garbage}, true);
    EXPECT_FALSE(Read(packet, Protocol::Packet));
}

TEST_F(SiteFromLogger, APortThatDoesNotOpenGivesAnEmptySite) {
    InitPortState(state, 7, 1200);
    state.protocol = Protocol::Vsk;
    const auto site = ReadSiteFromLogger(link, ports, kSettings);
    ASSERT_TRUE(site);
    EXPECT_TRUE(site->siteName.empty());
    EXPECT_TRUE(site->channels.empty());
}

}  // namespace
}  // namespace qarv::comms
