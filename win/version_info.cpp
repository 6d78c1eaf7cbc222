#include "win/version_info.h"

#include "common/base/bytes.h"
#include "win/module.h"

namespace qarv::win {
namespace {

struct Translation {
    WORD language;
    WORD codePage;
};

constexpr WORD kUnicodeCodePage = 1200;

Bytes LoadVersionInfo() {
    const std::string path = ProgramPath();
    Bytes block(GetFileVersionInfoSizeA(path.c_str(), nullptr));
    if (!GetFileVersionInfoA(path.c_str(), 0, static_cast<DWORD>(block.size()), block.data())) block.clear();
    return block;
}

Translation FirstTranslation(const Bytes& block) {
    void* value = nullptr;
    UINT size = 0;
    if (VerQueryValueA(block.data(), R"(\VarFileInfo\Translation)", &value, &size) && size >= sizeof(Translation)) {
        return *static_cast<const Translation*>(value);
    }
    return {GetUserDefaultLangID(), kUnicodeCodePage};
}

}  // namespace

std::optional<std::string> QueryVersionString(const std::string& name) {
    const Bytes block = LoadVersionInfo();
    if (block.empty()) return std::nullopt;

    const auto [language, codePage] = FirstTranslation(block);
    const std::string path = fmt::format(R"(\StringFileInfo\{:04X}{:04X}\{})", language, codePage, name);
    void* value = nullptr;
    UINT size = 0;
    if (!VerQueryValueA(block.data(), path.c_str(), &value, &size)) return std::nullopt;
    return std::string(UpToNul({static_cast<const char*>(value), size}));
}

}  // namespace qarv::win
