// An INI file behind an interface, so that portable code can use one. Sections and keys ignore case.
#pragma once

#include <string>
#include <vector>

namespace qarv {

class Profile {
public:
    virtual ~Profile() = default;

    // Empty when the file, the section or the key is missing.
    [[nodiscard]] virtual std::string Text(const std::string& section, const std::string& key) const = 0;

    // In the order of the file.
    [[nodiscard]] virtual std::vector<std::string> Keys(const std::string& section) const = 0;

    virtual bool SetText(const std::string& section, const std::string& key, const std::string& text) = 0;
    virtual bool Remove(const std::string& section, const std::string& key) = 0;
};

}  // namespace qarv
