// Where every setting is read and written. Settings belong to the machine; a user who may not write there gets a
// private copy of each value that they change, and that copy is read first.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/base/bytes.h"
#include "win/ini_file.h"

namespace qarv::suite {

// A key under HKLM, as 32-bit programs see it.
class Settings {
public:
    // The areas of "SOFTWARE\BrindmoorLtd\QARVLite" and "...\QARVPlus". An empty area is that key itself.
    [[nodiscard]] static Settings Lite(std::string_view area);
    [[nodiscard]] static Settings Plus(std::string_view area);

    [[nodiscard]] bool Exists() const;

    [[nodiscard]] std::optional<std::uint32_t> Number(const std::string& name) const;
    [[nodiscard]] std::optional<std::string> Text(const std::string& name) const;
    [[nodiscard]] std::optional<Bytes> Binary(const std::string& name) const;

    // These create the key.
    bool SetNumber(const std::string& name, std::uint32_t number) const;
    bool SetText(const std::string& name, const std::string& text) const;
    bool SetBinary(const std::string& name, ByteView bytes) const;
    void Remove(const std::string& name) const;

private:
    Settings(std::string path, bool forMachine) : path_(std::move(path)), forMachine_(forMachine) {}

    template <typename Reader>
    auto Read(Reader read, const std::string& name) const;
    template <typename Writer, typename Value>
    bool Write(Writer write, const std::string& name, const Value& value) const;

    std::string path_;
    bool forMachine_;
};

// An INI file. A name without a folder lies in the Windows folder.
class IniSettings {
public:
    explicit IniSettings(const std::string& path);
    [[nodiscard]] static IniSettings WinIni() { return IniSettings("WIN.INI"); }

    [[nodiscard]] std::optional<std::string> Text(const std::string& section, const std::string& key) const;

    // A value that does not start with a number counts as 0.
    [[nodiscard]] std::optional<int> Number(const std::string& section, const std::string& key) const;
    [[nodiscard]] std::vector<std::string> Keys(const std::string& section) const;

    // No text removes the key.
    bool SetText(const std::string& section, const std::string& key, const std::optional<std::string>& text) const;

private:
    win::IniFile shared_;
    std::string privatePath_;
};

}  // namespace qarv::suite
