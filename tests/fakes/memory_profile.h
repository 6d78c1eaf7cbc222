// An INI file in memory. It lists a section's keys in alphabetical order.
#pragma once

#include <map>

#include "common/base/profile.h"
#include "common/base/text.h"

namespace qarv::test {

class MemoryProfile final : public Profile {
public:
    std::string Text(const std::string& section, const std::string& key) const override {
        return sections_[section].contains(key) ? sections_[section][key] : "";
    }

    std::vector<std::string> Keys(const std::string& section) const override {
        std::vector<std::string> keys;
        for (const auto& [key, text] : sections_[section]) keys.push_back(key);
        return keys;
    }

    bool SetText(const std::string& section, const std::string& key, const std::string& text) override {
        sections_[section][key] = text;
        return true;
    }

    bool Remove(const std::string& section, const std::string& key) override {
        sections_[section].erase(key);
        return true;
    }

private:
    mutable std::map<std::string, std::map<std::string, std::string, LessNoCase>, LessNoCase> sections_;
};

}  // namespace qarv::test
