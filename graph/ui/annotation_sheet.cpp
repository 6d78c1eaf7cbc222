#include "graph/ui/annotation_sheet.h"

#include "graph/res/resource.h"
#include "graph/ui/dialog_parts.h"
#include "win/module.h"
#include "win/property_sheet.h"

namespace qarv::graph {
namespace {

constexpr std::uint32_t kAnnotationHelp = 0x20073;
constexpr int kLastYear = 2099;

class CAnnotationInfoPage : public win::PropertyPage {
public:
    explicit CAnnotationInfoPage(std::string& text) : PropertyPage(IDD_ANNOTATION_TEXT) {
        Bind(IDC_ANNOTATION_TEXT, text);
        SetHelpContext(*this, kAnnotationHelp);
    }
};

class CDateTimePage : public win::PropertyPage {
public:
    CDateTimePage(const CGraphDoc& doc, CVerticalAnnotation& bar)
        : PropertyPage(IDD_DATE_TIME), fields_(*this, doc.Env().host, bar.time, kLastYear) {
        SetHelpContext(*this, kAnnotationHelp);
    }

private:
    void OnInit() override { fields_.Show(); }

    DateTimeFields fields_;
};

class CAnnotateYposPage : public win::PropertyPage {
public:
    CAnnotateYposPage(const CGraphDoc& doc, CHorizontalAnnotation& bar)
        : PropertyPage(IDD_POSITION), doc_(doc), bar_(bar) {
        Bind(IDC_LEVEL, bar.level);
        OnClick(IDC_LEFT_AXIS, [this] { MoveTo(kLeft); });
        OnClick(IDC_RIGHT_AXIS, [this] { MoveTo(kRight); });
    }

private:
    void OnInit() override {
        EnableItems({IDC_LEFT_AXIS}, doc_.HasLevels(kLeft));
        EnableItems({IDC_RIGHT_AXIS}, doc_.HasLevels(kRight));
        ShowAxis();
    }

    // The bar keeps its height on the graph.
    void MoveTo(Axis axis) {
        if (axis != bar_.axis && ReadControls()) {
            const PerAxis<ValueRange>& values = doc_.viewport.shown.values;
            bar_.level = values[axis].ValueAt(values[bar_.axis].FractionOf(bar_.level));
            bar_.axis = axis;
            WriteControls();
        }
        ShowAxis();
    }

    void ShowAxis() const {
        CheckRadioButton(Handle(), IDC_LEFT_AXIS, IDC_RIGHT_AXIS, bar_.axis == kLeft ? IDC_LEFT_AXIS : IDC_RIGHT_AXIS);
        const CDataLine* line = doc_.Axes()[bar_.axis];
        Item(IDC_LEVEL_UNITS).SetText(line ? line->Scale().units : "");
    }

    const CGraphDoc& doc_;
    CHorizontalAnnotation& bar_;
};

template <typename PlacePage, typename Annotation>
bool RunSheet(HWND owner, const CGraphDoc& doc, Annotation& annotation) {
    Annotation edited = annotation;
    CAnnotationInfoPage textPage(edited.text);
    PlacePage placePage(doc, edited);
    win::PropertySheet sheet(win::LoadText(IDS_ANNOTATION_SETTINGS));
    sheet.AddPage(textPage);
    sheet.AddPage(placePage);
    if (sheet.Run(owner) != IDOK) return false;
    annotation = edited;
    return true;
}

}  // namespace

bool EditAnnotation(HWND owner, const CGraphDoc& doc, CAnnotation& annotation) {
    if (annotation.IsVertical())
        return RunSheet<CDateTimePage>(owner, doc, dynamic_cast<CVerticalAnnotation&>(annotation));
    return RunSheet<CAnnotateYposPage>(owner, doc, dynamic_cast<CHorizontalAnnotation&>(annotation));
}

}  // namespace qarv::graph
