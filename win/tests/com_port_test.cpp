#include "win/com_port.h"

#include "tests/rig/rig.h"

namespace qarv::win {
namespace {

TEST(ComPort, ExchangesBytesWithThePtyAtTheRateThatWasSet) {
    rig::Cable cable(12);
    ComPorts ports;
    const auto port = ports.Open(12);
    ASSERT_TRUE(port);
    ASSERT_TRUE(port->Configure(1200, Handshake::None));
    ASSERT_TRUE(port->SetTimeouts({.readTotal = rig::kPatience}));

    const Bytes awkward{0x00, 0x0D, 0x0A, 0x11, 0x13, 0x03, 0xFF};
    ASSERT_TRUE(port->Write(awkward));
    EXPECT_EQ(cable.Read(rig::kPatience), awkward);
    EXPECT_EQ(cable.Baud(), 1200U);

    cable.Write(awkward);
    Bytes received(awkward.size());
    EXPECT_EQ(port->Read(received), awkward.size());
    EXPECT_EQ(received, awkward);

    ASSERT_TRUE(port->SetTimeouts({.readTotal = 10ms}));
    EXPECT_EQ(port->Read(received), 0U) << "Silence is no failure.";
}

TEST(ComPort, PortsAreListedByNumber) {
    for (const int number : {10, 3, 1}) rig::SetPortListed(number, true);
    EXPECT_EQ(EnumerateComPorts(), (std::vector<ComPortEntry>{{1, "COM1"}, {3, "COM3"}, {10, "COM10"}}));
    EXPECT_FALSE(ComPorts().Open(1));
}

}  // namespace
}  // namespace qarv::win
