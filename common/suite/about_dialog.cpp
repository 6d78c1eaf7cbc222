#include "common/suite/about_dialog.h"

#include "common/base/text.h"
#include "win/version_info.h"

namespace qarv::suite {

VersionTexts SplitVersion(std::string_view fileVersion) {
    const std::string version = ReplaceAll(ReplaceAll(fileVersion, ",", "."), " ", "");
    const std::size_t secondPoint = version.find('.', version.find('.') + 1);
    if (secondPoint == version.npos) return {.program = version};
    return {.product = version.substr(0, secondPoint), .program = version.substr(secondPoint + 1)};
}

VersionTexts BuildVersionTexts() {
    VersionTexts texts = SplitVersion(win::QueryVersionString("FileVersion").value_or(""));
    texts.legalNotice = win::QueryVersionString("LegalCopyright").value_or("");
    return texts;
}

void CBrindAboutDlg::OnInit() {
    const auto show = [this](int id, const std::string& text) {
        if (!text.empty()) Item(id).SetText(text);
    };
    const VersionTexts texts = BuildVersionTexts();
    show(layout_.productVersion, texts.product);
    show(layout_.programVersion, texts.program);
    show(layout_.legalNotice, texts.legalNotice);
}

}  // namespace qarv::suite
