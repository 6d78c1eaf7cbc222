#include "features/core/feature_table.h"

#include <algorithm>

#include "common/base/text.h"

namespace qarv::features {
namespace {

constexpr std::size_t kLongestLine = 49;
constexpr std::size_t kVersionDigits = 3;

std::uint32_t MaskOf(std::string_view digits) {
    std::uint32_t mask = 0;
    for (const char& digit : digits)
        mask = mask << 4 | static_cast<std::uint32_t>(ParseInteger({&digit, 1}, 16).value_or(0));
    return mask;
}

// Reads the lines in order. The type and the model stay in force from one to the next.
class TableReader {
public:
    explicit TableReader(std::string_view identity) : identity_(identity) { identity_.resize(1 + kVersionDigits); }

    void ReadLine(std::string_view line) {
        while (!line.empty()) line = ReadToken(line.front(), line.substr(1));
    }

    [[nodiscard]] bool HasFeatures() const { return firmware_.mask.value_or(0) != 0; }

    [[nodiscard]] Firmware Result() const {
        return {firmware_.name.empty() ? fmt::format("Device {}", identity_.front()) : firmware_.name, firmware_.mask};
    }

private:
    // Returns what is left to read of the line: nothing when the rest does not apply or is not understood.
    std::string_view ReadToken(char token, std::string_view rest) {
        // A "t" or "m" at the end of a line names no type or model, so none applies until the next one.
        if (token == 't') {
            typeApplies_ = rest.starts_with(identity_[0]);
            modelApplies_ = true;
            return rest.substr(std::min<std::size_t>(1, rest.size()));
        }
        if (!typeApplies_) return {};

        if (token == 'm') {
            modelApplies_ = rest.starts_with(identity_[1]);
            return modelApplies_ ? rest.substr(1) : "";
        }
        if (token == 'n') firmware_.name = rest;
        if (!modelApplies_) return {};

        if (token == 'v' && VersionApplies(rest.substr(0, kVersionDigits))) return rest.substr(kVersionDigits);
        if (token == 'c') firmware_.mask = MaskOf(rest);
        return {};
    }

    [[nodiscard]] bool VersionApplies(std::string_view lowest) const {
        return lowest.size() == kVersionDigits && std::ranges::all_of(lowest, IsDigit) &&
               LeadingInteger(lowest) <= LeadingInteger(identity_.substr(1));
    }

    std::string identity_;
    bool typeApplies_ = false;
    bool modelApplies_ = true;
    Firmware firmware_;
};

}  // namespace

Firmware LookUpFirmware(std::string_view table, std::string_view identity) {
    TableReader reader(identity);
    for (std::string line : Split(ReplaceAll(table, "\r", "\n"), "\n")) {
        std::erase_if(line, IsSpace);
        if (line.size() <= kLongestLine) reader.ReadLine(line);
        if (reader.HasFeatures()) break;
    }
    return reader.Result();
}

}  // namespace qarv::features
