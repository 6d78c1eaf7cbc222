#include "win/ini_file.h"

#include <windows.h>

#include "common/base/text.h"

namespace qarv::win {

std::optional<std::string> IniFile::Read(const std::string& section, const std::string& key) const {
    constexpr char kAbsent[] = "\x01";  // No value can be this.
    std::string value = Query(section.c_str(), key.c_str(), kAbsent);
    if (value == kAbsent) return std::nullopt;
    return value;
}

std::vector<std::string> IniFile::Keys(const std::string& section) const {
    std::vector<std::string> keys = Split(Query(section.c_str(), nullptr, ""), {"\0", 1});
    std::erase(keys, "");
    return keys;
}

bool IniFile::Write(const std::string& section, const std::string& key, const std::optional<std::string>& value) const {
    return WritePrivateProfileStringA(section.c_str(), key.c_str(), value ? value->c_str() : nullptr, path_.c_str());
}

std::string IniFile::Query(const char* section, const char* key, const char* fallback) const {
    constexpr std::size_t kFirstSize = 512;  // Doubled until the text fits.
    for (std::string text(kFirstSize, '\0');; text.resize(text.size() * 2)) {
        const auto size = static_cast<DWORD>(text.size());
        const DWORD length = GetPrivateProfileStringA(section, key, fallback, text.data(), size, path_.c_str());
        if (length < size - 2) return text.substr(0, length);  // Anything longer may have been cut.
    }
}

}  // namespace qarv::win
