#include "graph/ui/conversion_dialogs.h"

#include <algorithm>

#include "graph/res/resource.h"
#include "win/list_view.h"
#include "win/message_box.h"
#include "win/module.h"
#include "win/screen.h"

namespace qarv::graph {
namespace {

constexpr int kMarkWidth = 16;

// Adds a conversion when it is given no target units.
class CModifyConversion : public win::Dialog {
public:
    CModifyConversion(const UnitConversions& conversions, std::string& base, std::string& target,
                      Conversion& conversion)
        : Dialog(IDD_CONVERSION), conversions_(conversions), base_(base), target_(target), isAdding_(target.empty()) {
        // The conversion is kept as a float: a larger number would overflow it.
        constexpr win::Range<double> kFloats{-std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
        Bind(IDC_BASE_UNITS, base);
        Bind(IDC_TARGET_UNITS, target, win::MaxLength{kUnitsSize - 1});
        Bind(IDC_MULTIPLIER, conversion.factor, kFloats);
        Bind(IDC_OFFSET, conversion.offset, kFloats);
    }

private:
    void OnInit() override {
        SetText(win::LoadText(isAdding_ ? IDS_ADD_CONVERSION : IDS_EDIT_CONVERSION));
        Item<win::Edit>(IDC_TARGET_UNITS).SetReadOnly(!isAdding_);
        FocusItem(isAdding_ ? IDC_TARGET_UNITS : IDC_MULTIPLIER);
    }

    void OnOk() override {
        if (!ReadControls()) return;
        target_ = std::string(Trim(target_));
        const auto isTarget = [this](const UnitConversions::Entry& entry) {
            return EqualNoCase(entry.target, target_);
        };
        if (target_.empty()) {
            Refuse(IDC_TARGET_UNITS, win::LoadText(IDS_TARGET_NEEDED));
        } else if (isAdding_ && std::ranges::any_of(conversions_.Entries(base_), isTarget)) {
            Refuse(IDC_TARGET_UNITS, win::LoadText(IDS_TARGET_EXISTS));
        } else {
            Close(IDOK);
        }
    }

    const UnitConversions& conversions_;
    const std::string& base_;
    std::string& target_;
    bool isAdding_;
};

}  // namespace

CAddEditConversions::CAddEditConversions(UnitConversions& conversions, std::string baseUnits)
    : Dialog(IDD_CONVERSIONS), conversions_(conversions), base_(std::move(baseUnits)) {
    Bind(IDC_BASE_UNITS, base_);
    OnNotify(IDC_CONVERSIONS, LVN_ITEMCHANGED, [this] { EnableButtons(); });
    OnClick(IDC_ADD, [this] { Modify("", {}); });
    OnClick(IDC_EDIT, [this] { EditSelected(); });
    OnClick(IDC_DELETE, [this] { DeleteSelected(); });
}

void CAddEditConversions::OnCreate() {
    const auto list = Item<win::ListView>(IDC_CONVERSIONS);
    marks_ = win::LoadImageList(IDB_CONVERSIONS, kMarkWidth);
    list.SetImages(marks_.get());
    list.AddExtendedStyle(LVS_EX_FULLROWSELECT);
    list.AddColumn(win::LoadText(IDS_TARGET_UNITS), win::Scaled(80));
    list.AddColumn(win::LoadText(IDS_CONVERSION_FUNCTION), win::Scaled(130));
    list.SetColumnWidth(1, LVSCW_AUTOSIZE_USEHEADER);
    FillList();
}

void CAddEditConversions::FillList() {
    const auto list = Item<win::ListView>(IDC_CONVERSIONS);
    list.Clear();
    entries_ = conversions_.Entries(base_);
    for (const auto& [target, function, isUsers] : entries_) list.AddRow({target, function}, isUsers ? 1 : 0);
    EnableButtons();
}

void CAddEditConversions::EnableButtons() const {
    EnableItems({IDC_EDIT, IDC_DELETE}, SelectedUsersEntry().has_value());
}

std::optional<UnitConversions::Entry> CAddEditConversions::SelectedUsersEntry() const {
    const auto row = Item<win::ListView>(IDC_CONVERSIONS).Selection();
    return row && entries_.at(*row).isUsers ? std::optional(entries_[*row]) : std::nullopt;
}

void CAddEditConversions::Modify(std::string target, Conversion conversion) {
    if (CModifyConversion(conversions_, base_, target, conversion).RunModal(Handle()) != IDOK) return;
    conversions_.Set(base_, target, conversion);
    FillList();
}

void CAddEditConversions::EditSelected() {
    const auto entry = SelectedUsersEntry();
    if (entry) Modify(entry->target, ParseConversion(entry->function).value_or(Conversion{0, 0}));
}

void CAddEditConversions::DeleteSelected() {
    const auto entry = SelectedUsersEntry();
    if (!entry) return;
    const std::string question = win::LoadText(IDS_DELETE_CONVERSION);
    if (win::ShowMessage(Handle(), question, win::LoadText(IDS_APPLICATION), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    conversions_.Remove(base_, entry->target);
    FillList();
}

}  // namespace qarv::graph
