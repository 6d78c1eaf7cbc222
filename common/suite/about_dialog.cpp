#include "common/suite/about_dialog.h"

#include "common/base/text.h"
#include "win/version_info.h"

namespace qarv::suite {

VersionTexts SplitVersion(std::string_view fileVersion, VersionCut cut) {
    const auto clean = [](std::string_view text) { return ReplaceAll(ReplaceAll(text, ",", "."), " ", ""); };
    if (cut == VersionCut::AtSecondPoint) {
        const std::string version = clean(fileVersion);
        const std::size_t secondPoint = version.find('.', version.find('.') + 1);
        if (secondPoint == version.npos) return {.program = version};
        return {.product = version.substr(0, secondPoint), .program = version.substr(secondPoint + 1)};
    }
    const char separator = fileVersion.find(',') != std::string_view::npos ? ',' : '.';
    const std::size_t first = fileVersion.find(separator);
    const std::size_t second = first == std::string_view::npos ? first : fileVersion.find(separator, first + 1);
    if (second == std::string_view::npos) return {.product = clean(fileVersion)};
    return {.product = clean(fileVersion.substr(0, second)), .program = clean(fileVersion.substr(second + 1))};
}

VersionTexts BuildVersionTexts(VersionCut cut) {
    VersionTexts texts = SplitVersion(win::QueryVersionString("FileVersion").value_or(""), cut);
    texts.legalNotice = win::QueryVersionString("LegalCopyright").value_or("");
    return texts;
}

void CBrindAboutDlg::OnInit() {
    const auto show = [this](int id, const std::string& text) {
        if (!text.empty()) Item(id).SetText(text);
    };
    const VersionTexts texts = BuildVersionTexts(layout_.cut);
    show(layout_.productVersion, texts.product);
    show(layout_.programVersion, texts.program);
    show(layout_.legalNotice, texts.legalNotice);
}

}  // namespace qarv::suite
