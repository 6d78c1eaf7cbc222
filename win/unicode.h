// Between the ANSI code page, which all our texts are in, and UTF-16, which some system calls want.
#pragma once

#include <string>
#include <string_view>

namespace qarv::win {

[[nodiscard]] std::wstring Widen(std::string_view text);
[[nodiscard]] std::string Narrow(std::wstring_view text);

}  // namespace qarv::win
