#include "common/base/serial_port.h"

#include "common/base/text.h"

namespace qarv {

std::optional<int> ComPortNumber(std::string_view name) {
    if (name.size() < 4 || !StartsWithNoCase(name, "COM") || !IsDigit(name[3])) return std::nullopt;
    const std::optional<std::int64_t> number = ParseInteger(name.substr(3));
    if (!number || *number < 1 || *number > 255) return std::nullopt;
    return static_cast<int>(*number);
}

std::unique_ptr<SerialPort> SerialPorts::OpenNamed(const std::string& name) {
    const std::optional<int> number = ComPortNumber(name);
    return number ? Open(*number) : nullptr;
}

}  // namespace qarv
