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

// How a FileVersion is cut in two. Most programs turn its commas into points and cut at the second point, and a
// version with fewer points is the program's alone. The comms handler cuts at the second of the first separator that
// the version holds (a comma, else a point), and a version with fewer is the product's alone.
enum class VersionCut { AtSecondPoint, AtSecondSeparator };

// A FileVersion of "2014.1.1.23" is version 1.23 of a program in the suite's release 2014.1; so is "2014, 1, 1, 23".
[[nodiscard]] VersionTexts SplitVersion(std::string_view fileVersion, VersionCut cut = VersionCut::AtSecondPoint);

// Those of the running program.
[[nodiscard]] VersionTexts BuildVersionTexts(VersionCut cut = VersionCut::AtSecondPoint);

struct AboutLayout {
    int templateId = IDD_ABOUT;
    int productVersion = IDC_ABOUT_PRODUCT_VERSION;
    int programVersion = IDC_ABOUT_PROGRAM_VERSION;
    int legalNotice = IDC_ABOUT_LEGAL_NOTICE;
    VersionCut cut = VersionCut::AtSecondPoint;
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
