// Tunebench against the real Wirehand and a simulated packet logger on a pty: the image read from the logger, edited
// and written back on exit.
#include "common/suite/command_message.h"
#include "panels/kivods00/ids.h"
#include "panels/kivods02/ids.h"
#include "simulators/packet/packet_logger.h"
#include "simulators/wire/served_line.h"
#include "tests/builders/hex.h"
#include "tests/rig/rig.h"

namespace qarv::config {
namespace {

using test::Hex;

constexpr int kPort = 3;
constexpr std::uint16_t kLoggerId = 1234;

// In standby, with one data table of range 1.5 every 15 s.
sim::PacketLoggerConfig StandbyLogger() {
    sim::PacketTable master = sim::MasterTable(kLoggerId, "QAR", 2, 5);
    master.data[18] = 0;
    sim::PacketSeries series;
    series.number = 1;
    series.type = 2;
    series.recordSize = 1;
    series.samples = {{1}, {2}};
    return {.id = kLoggerId, .tables = {master, sim::SeriesTable(series)}};
}

Bytes Slice(const Bytes& bytes, std::size_t offset, std::size_t count) {
    return {bytes.begin() + static_cast<std::ptrdiff_t>(offset),
            bytes.begin() + static_cast<std::ptrdiff_t>(offset + count)};
}

class EditorWithWirehand : public testing::Test {
protected:
    EditorWithWirehand() {
        rig::RemoveAllPorts();
        cable_.emplace(kPort);
        served_.emplace(*cable_, logger_);
        wirehand_.emplace(rig::Start("Wirehand.exe"));
        rig::WaitForWindowOfClass("Zivavez1_AH");
    }

    ~EditorWithWirehand() override {
        suite::BroadcastCommand(Command::Shutdown);
        EXPECT_EQ(rig::WaitForExit(*wirehand_), 0U);
    }

    sim::PacketLogger logger_{StandbyLogger()};
    std::optional<rig::Cable> cable_;
    std::optional<sim::ServedLine<rig::Cable>> served_;
    std::optional<win::Process> wirehand_;
    rig::Listener listener_;
};

TEST_F(EditorWithWirehand, EditsReachTheLoggerOnExit) {
    const win::Process editor = rig::Start("Tunebench.exe");
    EXPECT_EQ(listener_.WaitFor(static_cast<Command>(0xA081)) & 0xFFFF, 0U) << "whatever logger is there";
    const rig::Window frame = rig::WaitForWindow("Logger Settings Editor : Local");
    const rig::Window table = frame.ItemOfClass("KIVODS02.DLL");
    EXPECT_EQ(table.Item(IDC_RANGE).Text(), "1.5000");
    table.Item(IDC_RANGE).Type("10");
    table.Item(IDC_RANGE).Leave();
    WAIT_UNTIL(table.Item(IDC_RANGE).Text() == "10.000");
    table.Item(IDC_MINUTES).Type("200");
    table.Item(IDC_MINUTES).Leave();
    WAIT_UNTIL(table.Item(IDC_MINUTES).Text() == "109");
    const rig::Window master = frame.ItemOfClass("KIVODS00.DLL");
    master.Item(IDC_DIAL_NUMBER_FIRST).Type("0t12p3x4");
    master.Item(IDC_DIAL_NUMBER_FIRST).Leave();
    WAIT_UNTIL(master.Item(IDC_DIAL_NUMBER_FIRST).Text() == "0T12P34");

    frame.ChooseMenu({"File", "Exit"});
    const rig::Window exit = rig::WaitForWindow("Exit Logger Settings Editor");
    EXPECT_TRUE(exit.Item("Write changes to logger").IsChecked());
    exit.Click("OK");
    EXPECT_EQ(listener_.WaitFor(static_cast<Command>(0xA011)) & 0xFFFF, kLoggerId);
    EXPECT_EQ(rig::WaitForExit(editor), 0U);
    served_.reset();
    EXPECT_EQ(Slice(logger_.Table(1)->data, 0, 5), Hex("FF 78 20 00 04"));
    EXPECT_EQ(Slice(logger_.Table(0)->data, 19, 12), ToBytes(std::string_view("0T12P34\0\0\0\0\0", 12)));
}

}  // namespace
}  // namespace qarv::config
