#include "win/registry.h"

#include <cstring>

#include "common/base/text.h"

namespace qarv::win {
namespace {

constexpr DWORD kLongestName = 16384;

HKEY OpenKey(HKEY parent, const std::string& path, REGSAM access) {
    HKEY key = nullptr;
    return RegOpenKeyExA(parent, path.c_str(), 0, access, &key) == ERROR_SUCCESS ? key : nullptr;
}

template <typename Enumerate>
std::vector<std::string> CollectNames(Enumerate enumerate) {
    std::vector<std::string> names;
    std::string name(kLongestName, '\0');
    for (DWORD index = 0, length = kLongestName; enumerate(index, name.data(), &length) == ERROR_SUCCESS; ++index) {
        names.push_back(name.substr(0, length));
        length = kLongestName;
    }
    return names;
}

}  // namespace

RegistryKey RegistryKey::Open(HKEY parent, const std::string& path, REGSAM view) {
    return RegistryKey(OpenKey(parent, path, KEY_READ | view));
}

RegistryKey RegistryKey::OpenToWrite(HKEY parent, const std::string& path, REGSAM view) {
    return RegistryKey(OpenKey(parent, path, KEY_READ | KEY_WRITE | view));
}

RegistryKey RegistryKey::Create(HKEY parent, const std::string& path, REGSAM view) {
    HKEY key = nullptr;
    const LSTATUS status =
        RegCreateKeyExA(parent, path.c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE | view, nullptr, &key, nullptr);
    return RegistryKey(status == ERROR_SUCCESS ? key : nullptr);
}

std::optional<std::uint32_t> RegistryKey::ReadNumber(const std::string& name) const {
    const auto bytes = Read(name, REG_DWORD);
    std::uint32_t number = 0;
    if (!bytes || bytes->size() != sizeof number) return std::nullopt;
    std::memcpy(&number, bytes->data(), sizeof number);
    return number;
}

std::optional<std::string> RegistryKey::ReadText(const std::string& name) const {
    const auto bytes = Read(name, REG_SZ);
    if (!bytes) return std::nullopt;
    return std::string(UpToNul(AsText(*bytes)));
}

bool RegistryKey::WriteNumber(const std::string& name, std::uint32_t number) const {
    return Write(name, REG_DWORD, {reinterpret_cast<const std::uint8_t*>(&number), sizeof number});
}

bool RegistryKey::WriteText(const std::string& name, const std::string& text) const {
    return Write(name, REG_SZ, AsBytes({text.c_str(), text.size() + 1}));
}

void RegistryKey::Remove(const std::string& name) const {
    if (key_) RegDeleteValueA(Handle(), name.c_str());
}

std::vector<std::string> RegistryKey::ValueNames() const {
    return CollectNames([this](DWORD index, char* name, DWORD* length) {
        return RegEnumValueA(Handle(), index, name, length, nullptr, nullptr, nullptr, nullptr);
    });
}

std::vector<std::string> RegistryKey::SubkeyNames() const {
    return CollectNames([this](DWORD index, char* name, DWORD* length) {
        return RegEnumKeyExA(Handle(), index, name, length, nullptr, nullptr, nullptr, nullptr);
    });
}

std::optional<Bytes> RegistryKey::Read(const std::string& name, DWORD type) const {
    DWORD foundType = 0;
    DWORD size = 0;
    const auto query = [&](BYTE* data) {
        return RegQueryValueExA(Handle(), name.c_str(), nullptr, &foundType, data, &size) == ERROR_SUCCESS;
    };
    if (!key_ || !query(nullptr)) return std::nullopt;
    Bytes bytes(size);
    if (!query(bytes.data()) || foundType != type) return std::nullopt;
    bytes.resize(size);
    return bytes;
}

bool RegistryKey::Write(const std::string& name, DWORD type, ByteView bytes) const {
    const auto size = static_cast<DWORD>(bytes.size());
    return key_ && RegSetValueExA(Handle(), name.c_str(), 0, type, bytes.data(), size) == ERROR_SUCCESS;
}

}  // namespace qarv::win
