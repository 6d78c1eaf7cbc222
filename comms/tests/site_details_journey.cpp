// The site details of a download, over a simulated logger on a pty: the questions about each file, and the dialog
// in which the user changes the site name, the file names and the channel names.
#include "comms/res/site_ids.h"
#include "simulators/packet/packet_logger.h"
#include "simulators/vsk/vsk_logger.h"
#include "simulators/wire/served_line.h"
#include "tests/builders/data_file_builder.h"
#include "tests/rig/rig.h"

namespace qarv::comms {
namespace {

constexpr int kPort = 3;

std::string DataPath(std::string_view name) {
    return rig::SuitePath("data\\") + std::string(name);
}

class SiteDetails : public testing::Test {
protected:
    SiteDetails() {
        rig::RemoveAllPorts();
        cable_.emplace(kPort);
    }

    // The probe settles the site details of the logger on the cable and writes what they gave.
    void Start(std::string_view protocol, int address, int port = kPort) {
        probe_ = rig::Start(rig::TestBinaryPath("site_details_probe.exe"),
                            fmt::format("{} {} {} \"{}.\"", port, protocol, address, rig::SuitePath()));
    }

    // The probe's exit code, and the lines that it wrote.
    std::pair<DWORD, std::string> Outcome() {
        const DWORD code = rig::WaitForExit(*probe_);
        return {code, rig::FileText(rig::SuitePath("site_details.txt"))};
    }

    std::optional<rig::Cable> cable_;
    std::optional<win::Process> probe_;
};

sim::VskLoggerConfig Reservoir() {
    sim::VskLoggerConfig config;
    config.notepad = {"QARV", "SITE NAME\\Reservoir\\?QARV ID\\42", "", "CH 1 NAME\\Level\\SCALE\\10"};
    for (const int channel : {0, 1}) {
        config.channels[channel] = sim::SteadyChannel(sim::VskInput::Analogue, {}, 15, sim::VskUnit::Minutes, {1, 2});
    }
    return config;
}

TEST_F(SiteDetails, AdvancedLetsTheUserRenameTheSiteTheFilesAndTheChannels) {
    rig::PutFile(DataPath("Old(01).dat"), test::DataFileBuilder(Strategy::Analogue).Site("Hilltop").Build());
    sim::VskLogger logger(Reservoir());
    const sim::ServedLine served(*cable_, logger);
    Start("vsk", 0x2A);

    const rig::Window create = rig::WaitForWindow("Create Data File");
    EXPECT_EQ(create.Item(IDC_FILE_PATH).Text(), DataPath("Reservoir(01).dat"));
    create.Screenshot("wirehand-create-data-file");
    create.Click("Advanced");

    const rig::Window details = rig::WaitForWindow("Enter Site Details");
    EXPECT_EQ(details.Item(IDC_SITE_NAME).Text(), "Reservoir");
    EXPECT_EQ(details.Item(IDC_FILE_BASE).Text(), "Reservoir");
    EXPECT_EQ(details.Item(IDC_EXAMPLE_FILE).Text(), "Reservoir(01).dat");
    EXPECT_FALSE(details.Item(IDC_SET_NAMES).IsEnabled());
    details.Screenshot("wirehand-site-details");

    // Typing, and deleting without a key that types, both show in the example.
    const rig::Window base = details.Item(IDC_FILE_BASE);
    base.Type("North/Res");
    EXPECT_EQ(details.Item(IDC_EXAMPLE_FILE).Text(), "NorthRes(01).dat");
    base.Post(EM_SETSEL, 5, 9);
    base.Post(WM_CLEAR);
    base.Settle();
    EXPECT_EQ(details.Item(IDC_EXAMPLE_FILE).Text(), "North(01).dat");

    details.Click("Use individual channel names");
    details.Click("Set Names...");
    const rig::Window names = rig::WaitForWindow("Change Data File Channel Names");
    EXPECT_EQ(names.Item(IDC_CHANNEL_NAME_1).Text(), "Level");
    EXPECT_EQ(names.Item(IDC_CHANNEL_NAME_1 + 1).Text(), "Channel 2");
    EXPECT_FALSE(names.Item(IDC_CHANNEL_NAME_1 + 2).IsEnabled());
    names.Screenshot("wirehand-channel-names");
    names.Item(IDC_CHANNEL_NAME_1).Type("Flow");
    names.Click(IDOK);
    names.WaitUntilGone();

    details.Click("Browse...");
    const rig::Window sites = rig::WaitForWindow("Select Existing Site Name");
    EXPECT_EQ(sites.Item(IDC_SITE_NAMES).Rows(), (std::vector<std::vector<std::string>>{{"Hilltop"}}));
    sites.Screenshot("wirehand-site-names");
    sites.Click("Select");
    WAIT_UNTIL(details.Item(IDC_SITE_NAME).Text() == "Hilltop");

    details.Click("OK");
    for (const char* file : {"North(01).dat", "North(02).dat"}) {
        const rig::Window again = rig::WaitForWindow("Create Data File");
        EXPECT_EQ(again.Item(IDC_FILE_PATH).Text(), DataPath(file));
        again.Click("Create File");
        again.WaitUntilGone();
    }
    const auto [code, written] = Outcome();
    EXPECT_EQ(code, 0U);
    EXPECT_EQ(written, fmt::format("settled\nHilltop\n{}|Flow\n{}|Channel 2\n", DataPath("North(01).dat"),
                                   DataPath("North(02).dat")));
}

sim::PacketLoggerConfig Logger42() {
    sim::PacketSeries series;
    series.samples = {Bytes{1}, Bytes{2}};
    sim::PacketLoggerConfig config;
    config.id = 42;
    config.tables = {sim::MasterTable(42, "QRV", 1, 5), sim::SeriesTable(series)};
    series.number = 3;
    config.tables.push_back(sim::SeriesTable(series));
    return config;
}

TEST_F(SiteDetails, OverwriteDeletesTheFileAtOnceAndCancelEndsTheDownload) {
    const Bytes old = test::DataFileBuilder(Strategy::Analogue).Site("0042").Samples({1, 2}).Build();
    rig::PutFile(DataPath("0042(01).dat"), old);
    rig::PutFile(DataPath("0042(03).dat"), old);
    sim::PacketLogger logger(Logger42());
    const sim::ServedLine served(*cable_, logger);
    Start("packet", 0);

    const rig::Window first = rig::WaitForWindow("Save Data File");
    EXPECT_EQ(first.Item(IDC_FILE_PATH).Text(), DataPath("0042(01).dat"));
    first.Screenshot("wirehand-save-data-file");
    first.Click("Overwrite File");
    first.WaitUntilGone();
    WAIT_UNTIL(!rig::FileExists(DataPath("0042(01).dat")));

    const rig::Window second = rig::WaitForWindow("Save Data File");
    EXPECT_EQ(second.Item(IDC_FILE_PATH).Text(), DataPath("0042(03).dat"));
    second.Click("Cancel Download");
    EXPECT_EQ(Outcome().first, 1U);
    EXPECT_EQ(rig::FileBytes(DataPath("0042(03).dat")), old);
}

TEST_F(SiteDetails, AppendAllAsksNoMoreAndALoggerThatIsSilentEndsTheDetails) {
    const Bytes old = test::DataFileBuilder(Strategy::Analogue).Site("0042").Build();
    rig::PutFile(DataPath("0042(01).dat"), old);
    rig::PutFile(DataPath("0042(03).dat"), old);
    {
        sim::PacketLogger logger(Logger42());
        const sim::ServedLine served(*cable_, logger);
        Start("packet", 0);
        rig::WaitForWindow("Save Data File").Click("Append All");
        const auto [code, written] = Outcome();
        EXPECT_EQ(code, 0U);
        EXPECT_EQ(written, fmt::format("settled\n0042\n{}|Channel 1\n{}|Channel 2\n", DataPath("0042(01).dat"),
                                       DataPath("0042(03).dat")));
    }
    Start("vsk", 0x2A);  // Nothing answers on the cable.
    EXPECT_EQ(Outcome(), (std::pair<DWORD, std::string>{1U, "not settled\n\n"}));
}

TEST_F(SiteDetails, APortThatDoesNotOpenLeavesTheDetailsToTheUser) {
    Start("vsk", 0x2A, 7);
    const rig::Window details = rig::WaitForWindow("Enter Site Details");
    EXPECT_EQ(details.Item(IDC_SITE_NAME).Text(), "");
    EXPECT_EQ(details.Item(IDC_EXAMPLE_FILE).Text(), "");
    details.Item(IDC_FILE_BASE).Type("Main");
    EXPECT_EQ(details.Item(IDC_EXAMPLE_FILE).Text(), "") << "There is no channel to show.";
    details.Click("Cancel");
    EXPECT_EQ(Outcome(), (std::pair<DWORD, std::string>{1U, "not settled\n\n"}));
}

}  // namespace
}  // namespace qarv::comms
