#include "tests/builders/hex.h"

#include "common/base/text.h"

namespace qarv::test {

Bytes Hex(std::string_view digits) {
    Bytes bytes;
    for (; !(digits = TrimLeft(digits)).empty(); digits.remove_prefix(2)) {
        bytes.push_back(static_cast<std::uint8_t>(ParseInteger(digits.substr(0, 2), 16).value()));
    }
    return bytes;
}

}  // namespace qarv::test
