#include "win/unicode.h"

#include <windows.h>

namespace qarv::win {

std::wstring Widen(std::string_view text) {
    const auto convert = [&](wchar_t* out, std::size_t size) {
        return MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out, static_cast<int>(size));
    };
    std::wstring wide(convert(nullptr, 0), L'\0');
    convert(wide.data(), wide.size());
    return wide;
}

std::string Narrow(std::wstring_view text) {
    const auto convert = [&](char* out, std::size_t size) {
        return WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out, static_cast<int>(size),
                                   nullptr, nullptr);
    };
    std::string narrow(convert(nullptr, 0), '\0');
    convert(narrow.data(), narrow.size());
    return narrow;
}

}  // namespace qarv::win
