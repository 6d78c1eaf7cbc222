#include "common/base/serial_port.h"

#include "common/base/text.h"

namespace qarv {

namespace {

constexpr std::int64_t kHighestComPort = 255;  // The system numbers its COM ports from 1 to 255.

}  // namespace

std::optional<int> ComPortNumber(std::string_view name) {
    if (name.size() < 4 || !StartsWithNoCase(name, "COM") || !IsDigit(name[3])) return std::nullopt;
    const std::optional<std::int64_t> number = ParseInteger(name.substr(3));
    if (!number || *number < 1 || *number > kHighestComPort) return std::nullopt;
    return static_cast<int>(*number);
}

std::unique_ptr<SerialPort> SerialPorts::OpenNamed(const std::string& name) {
    const std::optional<int> number = ComPortNumber(name);
    return number ? Open(*number) : nullptr;
}

}  // namespace qarv
