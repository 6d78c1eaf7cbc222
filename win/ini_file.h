// An INI file, read and written through the system. A name without a folder lies in the Windows folder.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qarv::win {

class IniFile {
public:
    explicit IniFile(std::string path) : path_(std::move(path)) {}

    [[nodiscard]] std::optional<std::string> Read(const std::string& section, const std::string& key) const;
    [[nodiscard]] std::vector<std::string> Keys(const std::string& section) const;

    // No value removes the key.
    [[nodiscard]] bool Write(const std::string& section, const std::string& key,
                             const std::optional<std::string>& value) const;

private:
    [[nodiscard]] std::string Query(const char* section, const char* key, const char* fallback) const;

    std::string path_;
};

}  // namespace qarv::win
