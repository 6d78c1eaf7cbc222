#include "graph/ui/line_settings_pages.h"

#include "graph/core/line_texts.h"
#include "graph/res/resource.h"
#include "graph/ui/conversion_dialogs.h"
#include "graph/ui/gdi_canvas.h"
#include "win/controls.h"
#include "win/message_box.h"
#include "win/module.h"

namespace qarv::graph {
namespace {

enum HelpContext : std::uint32_t {
    kStyleHelp = 0x2006D,
    kUnitsHelp = 0x2006E,
    kSummaryHelp = 0x2006F,
    kLockedHelp = 0x20070,
    kInfoHelp = 0x20071,
    kLineTypeHelp = 0x20072,
    kStdDevHelp = 0x20077,
};

constexpr int kLastLockYear = 2100;

// The check boxes of the summary types have consecutive ids.
int TypeBox(SummaryType type) {
    return IDC_TOTAL + static_cast<int>(type);
}

int DuplicateBox(SummaryType type) {
    return IDC_DUPLICATE_TOTAL + static_cast<int>(type);
}

class CEditBox : public win::Dialog {
public:
    explicit CEditBox(std::string& name) : Dialog(IDD_TYPE_NAME) {
        Bind(IDC_NEW_NAME, name, win::MaxLength{kLineTypeNameSize - 1});
    }

private:
    void OnInit() override { SetText(win::LoadText(IDS_NEW_TYPE_NAME)); }
};

}  // namespace

CLineStylePage::CLineStylePage(LinePen& pen) : PropertyPage(IDD_LINE_STYLE), pen_(pen) {
    BindSelection(IDC_COLOUR, pen.colour);
    BindSelection(IDC_PEN_STYLE, pen.style);
    for (const int id : {IDC_COLOUR, IDC_PEN_STYLE}) {
        OnControl(id, CBN_SELCHANGE, [this] {
            if (ReadControls()) Item(IDC_PEN_SAMPLE).Invalidate();
        });
    }
    On(WM_DRAWITEM, [this](const win::Message& message) { DrawSample(message.Data<DRAWITEMSTRUCT>()); });
    SetHelpContext(*this, kStyleHelp);
}

void CLineStylePage::OnCreate() {
    FillFromStrings(Item(IDC_COLOUR), IDS_COLOUR_FIRST, kLineColourCount);
    FillFromStrings(Item(IDC_PEN_STYLE), IDS_PEN_STYLE_FIRST, kPenStyleCount);
}

void CLineStylePage::DrawSample(const DRAWITEMSTRUCT& item) const {
    RECT box = item.rcItem;
    FillRect(item.hDC, &box, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    DrawEdge(item.hDC, &box, EDGE_SUNKEN, BF_RECT);
    const int y = box.bottom / 2;
    GdiCanvas(item.hDC, GdiCanvas::Medium::Screen)
        .Polyline(std::array<Point, 2>{{{box.right / 10, y}, {box.right * 9 / 10, y}}}, ToPen(pen_));
}

CStdDevStylePage::CStdDevStylePage(DeviationMethod& method) : PropertyPage(IDD_STDDEV) {
    BindRadios({IDC_MEAN_OFFSET, IDC_ZERO_OFFSET}, method);
    SetHelpContext(*this, kStdDevHelp);
}

CUnitsPage::CUnitsPage(UnitConversions& conversions, const ListRow& row, std::string& units)
    : PropertyPage(IDD_UNITS), conversions_(conversions), row_(row), units_(units) {
    OnControl(IDC_UNITS_DISPLAYED, CBN_SELCHANGE, [this] {
        const auto list = Item<win::ComboBox>(IDC_UNITS_DISPLAYED);
        if (const auto entry = list.Selection()) units_ = list.EntryText(*entry);
    });
    OnClick(IDC_EDIT_CONVERSIONS, [this] { EditConversions(); });
    SetHelpContext(*this, kUnitsHelp);
}

// A rate is offered with one letter after its '/', however the file spells it.
void CUnitsPage::FillList() const {
    const std::string& own = row_.line->Header().units;
    Item(IDC_UNITS_IN_FILE).SetText(own);
    const auto list = Item<win::ComboBox>(IDC_UNITS_DISPLAYED);
    list.SetEntries(OfferedUnits(conversions_, row_));
    list.Select(list.Find(IsRate(own) ? units_.substr(0, QuantityOf(units_).size() + 2) : units_));
}

void CUnitsPage::EditConversions() {
    const std::string& own = row_.line->Header().units;
    CAddEditConversions(conversions_, IsRate(own) ? QuantityOf(own) : own).RunModal(Root());
    FillList();
}

CSummaryPage::CSummaryPage(const Host& host, SummaryChoice& choice)
    : PropertyPage(IDD_SUMMARY), host_(host), choice_(choice) {
    OnControl(IDC_PERIOD, CBN_SELCHANGE, [this] {
        choice_.Select(Item<win::ComboBox>(IDC_PERIOD).Selection().value_or(0));
        ShowChoice();
    });
    OnSpin(*this, IDC_DAY_START_SPIN, [this](int step) {
        choice_.dayStartHour = std::clamp(choice_.dayStartHour + (step > 0 ? 1 : -1), 0, 23);
        ShowChoice();
    });
    for (const SummaryType type : kSummaryTypes) {
        OnClick(TypeBox(type), [this, type] {
            choice_.ToggleType(type);
            ShowChoice();
        });
        OnClick(DuplicateBox(type), [this, type] {
            choice_.ToggleDuplicate(type);
            ShowChoice();
        });
    }
    SetHelpContext(*this, kSummaryHelp);
}

void CSummaryPage::OnInit() {
    const auto list = Item<win::ComboBox>(IDC_PERIOD);
    for (const auto& period : choice_.Entries()) list.Add(period ? PeriodText(host_, *period) : host_.Text(IDS_NO));
    if (const auto entry = choice_.Selected()) list.Select(static_cast<int>(*entry));
    ShowChoice();
}

void CSummaryPage::ShowChoice() const {
    Item(IDC_DAY_START).SetText(Sprintf("%02d:00", choice_.dayStartHour));
    EnableItems({IDC_TYPE_GROUP, IDC_DAY_START, IDC_DAY_START_LABEL, IDC_DAY_START_SPIN}, choice_.IsSummarised());
    for (const SummaryType type : kSummaryTypes) {
        Item<win::Button>(TypeBox(type)).SetChecked(choice_[type].chosen);
        Item<win::Button>(DuplicateBox(type)).SetChecked(choice_[type].duplicate);
        EnableItems({TypeBox(type)}, choice_.IsOffered(type));
        EnableItems({DuplicateBox(type)}, choice_.IsOffered(type) && choice_[type].chosen);
    }
}

CLockedPage::CLockedPage(const Host& host, LockChoice& choice)
    : PropertyPage(IDD_LOCKED), choice_(choice), fields_(*this, host, choice.time, kLastLockYear) {
    Bind(IDC_LINE_LOCKED, choice.locked);
    Bind(IDC_DUPLICATE_LINE, choice.duplicate);
    OnClick(IDC_LINE_LOCKED, [this] {
        if (ReadControls() && choice_.locked) choice_.duplicate = true;
        WriteControls();
        OnInit();
    });
    SetHelpContext(*this, kLockedHelp);
}

void CLockedPage::OnInit() {
    fields_.Show();
    fields_.Enable(choice_.locked);
    EnableItems({IDC_DUPLICATE_LINE}, choice_.locked);
}

CInfoPage::CInfoPage(const Host& host, const CDataLine& line, std::string statistic) : PropertyPage(IDD_INFO) {
    const LineInfoTexts info = InfoTexts(host, line);
    texts_ = {{IDC_INFO_FILE, line.Path()},
              {IDC_INFO_LOGGER, info.loggerId},
              {IDC_INFO_CHANNEL, info.channel},
              {IDC_INFO_SITE, line.Header().site},
              {IDC_INFO_MEASURAND, line.Header().measurand},
              {IDC_INFO_STATISTIC, std::move(statistic)},
              {IDC_INFO_RANGE, info.range},
              {IDC_INFO_RESOLUTION, info.resolution},
              {IDC_INFO_OFFSET, info.offset},
              {IDC_INFO_PULSE, info.pulseSignificance},
              {IDC_INFO_RATE, info.rate},
              {IDC_INFO_START, info.start},
              {IDC_INFO_END, info.end}};
    for (auto& [id, text] : texts_) Bind(id, text);
    SetHelpContext(*this, kInfoHelp);
}

CLineType::CLineType(const CLineStyles& styles, LineSettings& settings)
    : PropertyPage(IDD_LINE_TYPE), styles_(styles), settings_(settings) {
    OnClick(IDC_CREATE_TYPE, [this] { CreateType(); });
    OnClick(IDC_DELETE, [this] { DeleteType(); });
    SetHelpContext(*this, kLineTypeHelp);
}

void CLineType::OnInit() {
    Item(IDC_TYPE_NAME).SetText(styles_.isDefault ? win::LoadText(IDS_DEFAULT) : styles_.typeName);
    EnableItems({styles_.isDefault ? IDC_DELETE : IDC_CREATE_TYPE}, false);
}

void CLineType::CreateType() {
    std::string name;
    if (CEditBox(name).RunModal(Root()) != IDOK) return;
    settings_.newTypeName = name;
    ShowFinalName(name);
}

void CLineType::DeleteType() {
    const std::string question = win::LoadText(IDS_DELETE_TYPE);
    if (win::ShowMessage(Root(), question, win::LoadText(IDS_APPLICATION), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    settings_.deleteType = true;
    ShowFinalName(win::LoadText(IDS_DEFAULT));
}

void CLineType::ShowFinalName(const std::string& name) const {
    Item(IDC_TYPE_NAME).SetText(name);
    EnableItems({IDC_CREATE_TYPE, IDC_DELETE}, false);
}

}  // namespace qarv::graph
