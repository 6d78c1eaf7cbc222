// An INI file as portable code sees it.
#pragma once

#include "common/base/profile.h"
#include "common/suite/settings.h"

namespace qarv::suite {

class IniProfile final : public Profile {
public:
    explicit IniProfile(IniSettings file) : file_(std::move(file)) {}

    std::string Text(const std::string& section, const std::string& key) const override {
        return file_.Text(section, key).value_or("");
    }

    std::vector<std::string> Keys(const std::string& section) const override { return file_.Keys(section); }

    bool SetText(const std::string& section, const std::string& key, const std::string& text) override {
        return file_.SetText(section, key, text);
    }

    bool Remove(const std::string& section, const std::string& key) override {
        return file_.SetText(section, key, std::nullopt);
    }

private:
    IniSettings file_;
};

}  // namespace qarv::suite
