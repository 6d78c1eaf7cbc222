// The PC's real serial ports.
#pragma once

#include <string>
#include <vector>

#include "common/base/serial_port.h"

namespace qarv::win {

class ComPorts final : public SerialPorts {
public:
    std::unique_ptr<SerialPort> Open(int number) override;
    // "\\.\" and the name, whatever the name.
    std::unique_ptr<SerialPort> OpenNamed(const std::string& name) override;
    std::uint32_t LastError() const override;
};

struct ComPortEntry {
    int number = 0;
    std::string name;

    bool operator==(const ComPortEntry&) const = default;
};

// The ports that the system lists at this moment, by ascending number.
[[nodiscard]] std::vector<ComPortEntry> EnumerateComPorts();

// 3 for "COM3"; 0 when no digit follows the first three characters.
[[nodiscard]] int ComPortNumberOf(std::string_view name);

}  // namespace qarv::win
