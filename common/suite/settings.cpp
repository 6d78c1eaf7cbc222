#include "common/suite/settings.h"

#include <shlobj.h>

#include <algorithm>

#include "common/base/path.h"
#include "common/base/text.h"
#include "win/disk.h"
#include "win/registry.h"

namespace qarv::suite {
namespace {

using win::RegistryKey;

constexpr REGSAM kView = KEY_WOW64_32KEY;
constexpr std::string_view kMakerKey = R"(SOFTWARE\BrindmoorLtd)";

std::string AreaPath(std::string_view product, std::string_view area) {
    const std::string path = JoinPath(kMakerKey, product);
    return area.empty() ? path : JoinPath(path, area);
}

std::string PrivateIniFolder() {
    std::string folder(MAX_PATH, '\0');
    SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder.data());
    return JoinPath(UpToNul(folder), R"(BrindmoorLtd\QARVLite)");
}

}  // namespace

template <typename Reader>
auto Settings::Read(Reader read, const std::string& name) const {
    auto value = (RegistryKey::Open(HKEY_CURRENT_USER, path_, kView).*read)(name);
    if (!value && forMachine_) value = (RegistryKey::Open(HKEY_LOCAL_MACHINE, path_, kView).*read)(name);
    return value;
}

template <typename Writer, typename Value>
bool Settings::Write(Writer write, const std::string& name, const Value& value) const {
    if (forMachine_ && (RegistryKey::Create(HKEY_LOCAL_MACHINE, path_, kView).*write)(name, value)) {
        // A private copy from earlier would hide the new value.
        RegistryKey::OpenToWrite(HKEY_CURRENT_USER, path_, kView).Remove(name);
        return true;
    }
    return (RegistryKey::Create(HKEY_CURRENT_USER, path_, kView).*write)(name, value);
}

Settings Settings::Lite(std::string_view area) {
    return {AreaPath("QARVLite", area), true};
}

Settings Settings::Plus(std::string_view area) {
    return {AreaPath("QARVPlus", area), true};
}

bool Settings::Exists() const {
    return RegistryKey::Open(HKEY_CURRENT_USER, path_, kView) ||
           (forMachine_ && RegistryKey::Open(HKEY_LOCAL_MACHINE, path_, kView));
}

std::optional<std::uint32_t> Settings::Number(const std::string& name) const {
    return Read(&RegistryKey::ReadNumber, name);
}

std::optional<std::string> Settings::Text(const std::string& name) const {
    return Read(&RegistryKey::ReadText, name);
}

std::optional<Bytes> Settings::Binary(const std::string& name) const {
    return Read(&RegistryKey::ReadBytes, name);
}

bool Settings::SetNumber(const std::string& name, std::uint32_t number) const {
    return Write(&RegistryKey::WriteNumber, name, number);
}

bool Settings::SetText(const std::string& name, const std::string& text) const {
    return Write(&RegistryKey::WriteText, name, text);
}

bool Settings::SetBinary(const std::string& name, ByteView bytes) const {
    return Write(&RegistryKey::WriteBytes, name, bytes);
}

void Settings::Remove(const std::string& name) const {
    RegistryKey::OpenToWrite(HKEY_CURRENT_USER, path_, kView).Remove(name);
    if (forMachine_) RegistryKey::OpenToWrite(HKEY_LOCAL_MACHINE, path_, kView).Remove(name);
}

IniSettings::IniSettings(const std::string& path)
    : shared_(path), privatePath_(JoinPath(PrivateIniFolder(), FileNameOf(path))) {}

std::optional<std::string> IniSettings::Text(const std::string& section, const std::string& key) const {
    auto text = win::IniFile(privatePath_).Read(section, key);
    return text ? text : shared_.Read(section, key);
}

std::optional<int> IniSettings::Number(const std::string& section, const std::string& key) const {
    const auto text = Text(section, key);
    if (!text || text->empty()) return std::nullopt;
    return static_cast<int>(LeadingInteger(*text).value_or(0));
}

std::vector<std::string> IniSettings::Keys(const std::string& section) const {
    std::vector<std::string> keys = shared_.Keys(section);
    for (const std::string& key : win::IniFile(privatePath_).Keys(section)) {
        const auto same = [&](const std::string& other) { return EqualNoCase(key, other); };
        if (std::ranges::none_of(keys, same)) keys.push_back(key);
    }
    return keys;
}

bool IniSettings::SetText(const std::string& section, const std::string& key,
                          const std::optional<std::string>& text) const {
    const win::IniFile privateCopy(privatePath_);
    if (shared_.Write(section, key, text)) {
        return !privateCopy.Read(section, key) || privateCopy.Write(section, key, std::nullopt);
    }
    return win::Disk().EnsureFolder(FolderOf(privatePath_)) && privateCopy.Write(section, key, text);
}

}  // namespace qarv::suite
