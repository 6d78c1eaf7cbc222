// The about box, and the version texts that it shows.
#pragma once

#include "common/suite/res/about_ids.h"
#include "win/dialog.h"

namespace qarv::suite {

struct VersionTexts {
    std::string product;  // The suite's release.
    std::string program;
    std::string legalNotice;

    bool operator==(const VersionTexts&) const = default;
};

// A FileVersion of "2014.1.1.23" is version 1.23 of a program in the suite's release 2014.1.
[[nodiscard]] VersionTexts SplitVersion(std::string_view fileVersion);

// Those of the running program.
[[nodiscard]] VersionTexts BuildVersionTexts();

struct AboutLayout {
    int templateId = IDD_ABOUT;
    int productVersion = IDC_ABOUT_PRODUCT_VERSION;
    int programVersion = IDC_ABOUT_PROGRAM_VERSION;
    int legalNotice = IDC_ABOUT_LEGAL_NOTICE;
};

// Most programs take their template from res/about.rc. An item keeps the template's text when there is none for it.
class CBrindAboutDlg : public win::Dialog {
public:
    explicit CBrindAboutDlg(const AboutLayout& layout = {}) : Dialog(layout.templateId), layout_(layout) {}

protected:
    void OnInit() override;

private:
    AboutLayout layout_;
};

}  // namespace qarv::suite
