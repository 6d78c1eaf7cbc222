// An open registry key. Settings do not use it directly: they go through common/suite/settings.h.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/base/bytes.h"
#include "win/handles.h"

namespace qarv::win {

// A key that could not be opened is false, holds no values and takes none. A value of another type counts as absent.
// The empty name is the key's default value.
class RegistryKey {
public:
    // The view is 0, or KEY_WOW64_32KEY for the keys that 32-bit programs see.
    [[nodiscard]] static RegistryKey Open(HKEY parent, const std::string& path, REGSAM view = 0);
    [[nodiscard]] static RegistryKey OpenToWrite(HKEY parent, const std::string& path, REGSAM view = 0);
    [[nodiscard]] static RegistryKey Create(HKEY parent, const std::string& path, REGSAM view = 0);

    explicit operator bool() const { return key_ != nullptr; }
    [[nodiscard]] HKEY Handle() const { return key_.get(); }

    [[nodiscard]] std::optional<std::uint32_t> ReadNumber(const std::string& name) const;
    [[nodiscard]] std::optional<std::string> ReadText(const std::string& name) const;
    [[nodiscard]] std::optional<Bytes> ReadBytes(const std::string& name) const { return Read(name, REG_BINARY); }

    [[nodiscard]] bool WriteNumber(const std::string& name, std::uint32_t number) const;
    [[nodiscard]] bool WriteText(const std::string& name, const std::string& text) const;
    [[nodiscard]] bool WriteBytes(const std::string& name, ByteView bytes) const {
        return Write(name, REG_BINARY, bytes);
    }
    void Remove(const std::string& name) const;

    [[nodiscard]] std::vector<std::string> ValueNames() const;
    [[nodiscard]] std::vector<std::string> SubkeyNames() const;

private:
    explicit RegistryKey(HKEY key) : key_(key) {}

    [[nodiscard]] std::optional<Bytes> Read(const std::string& name, DWORD type) const;
    [[nodiscard]] bool Write(const std::string& name, DWORD type, ByteView bytes) const;

    Owned<HKEY, RegCloseKey> key_;
};

}  // namespace qarv::win
