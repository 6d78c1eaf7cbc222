#include "common/base/serial_port.h"

#include <gtest/gtest.h>

namespace qarv {
namespace {

// Ports known by number alone: a name opens its number's port, or none.
class NumberedPorts final : public SerialPorts {
public:
    std::unique_ptr<SerialPort> Open(int number) override {
        opened.push_back(number);
        return nullptr;
    }
    std::uint32_t LastError() const override { return 0; }
    std::vector<int> opened;
};

TEST(SerialPorts, ANameOpensItsNumberWherePortsKnowOnlyNumbers) {
    const struct Case {
        const char* name;
        std::optional<int> number;
    } cases[] = {{"COM1", 1},
                 {"com12", 12},
                 {"COM255", 255},
                 {"COM256", std::nullopt},
                 {"COM0", std::nullopt},
                 {"COM", std::nullopt},
                 {"COM+1", std::nullopt},
                 {"COM1x", std::nullopt},
                 {"CNCA0", std::nullopt},
                 {"", std::nullopt}};
    for (const Case& c : cases) {
        EXPECT_EQ(ComPortNumber(c.name), c.number) << c.name;
        NumberedPorts ports;
        EXPECT_EQ(ports.OpenNamed(c.name), nullptr);
        EXPECT_EQ(ports.opened, c.number ? std::vector<int>{*c.number} : std::vector<int>{}) << c.name;
    }
}

}  // namespace
}  // namespace qarv
