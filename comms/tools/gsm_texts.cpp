#include "comms/tools/gsm_texts.h"

namespace qarv::comms {

std::optional<std::string> GsmErrorText(std::uint32_t code, const TextSource& texts) {
    int id = 0;
    if (code >= kCmeCode && code - kCmeCode <= kLongestErrorNumber) {
        id = kCmeTexts + static_cast<int>(code - kCmeCode);
    } else if (code <= kLongestErrorNumber) {
        id = kCmsTexts + static_cast<int>(code);
    } else {
        return std::nullopt;
    }
    std::string text = texts(id);
    if (text.empty()) return std::nullopt;
    return text;
}

std::optional<std::uint32_t> ParseGsmErrorCode(std::string_view answer) {
    const auto numberAfter = [&](std::string_view mark) -> std::optional<std::uint32_t> {
        const std::size_t found = answer.find(mark);
        if (found == std::string_view::npos) return std::nullopt;
        std::size_t at = found + mark.size() + 1;  // The modem's blank is skipped, whatever it is.
        std::uint32_t number = 0;
        while (at < answer.size() && answer[at] >= '0' && answer[at] <= '9' && number <= kLongestErrorNumber) {
            number = number * 10 + static_cast<std::uint32_t>(answer[at++] - '0');
        }
        return number;
    };
    if (const auto cms = numberAfter("+CMS ERROR:")) return *cms;
    if (const auto cme = numberAfter("+CME ERROR:")) return kCmeCode + *cme;
    return std::nullopt;
}

std::optional<std::string> ParseGsmError(std::string_view answer, const TextSource& texts) {
    const std::optional<std::uint32_t> code = ParseGsmErrorCode(answer);
    if (!code) return std::nullopt;
    return GsmErrorText(*code, texts);
}

}  // namespace qarv::comms
