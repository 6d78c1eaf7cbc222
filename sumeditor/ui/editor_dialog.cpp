#include "sumeditor/ui/editor_dialog.h"

#include "common/suite/about_dialog.h"
#include "common/suite/chooser_client.h"
#include "common/suite/command_message.h"
#include "common/suite/help.h"
#include "sumeditor/res/ids.h"
#include "sumeditor/ui/item_dialogs.h"
#include "win/controls.h"
#include "win/disk.h"
#include "win/file_dialogs.h"

namespace qarv::sumeditor {
namespace {

constexpr int kStartTimer = 1010;
constexpr Milliseconds kStartDelay = 100ms;
constexpr std::uint32_t kEditorHelp = 0x20066;
constexpr std::uint32_t kAboutHelp = 0x20086;

class CQuestion : public win::Dialog {
public:
    static constexpr int kNewFile = IDOK;
    static constexpr int kOpenExisting = 3;

    CQuestion() : Dialog(IDD_QUESTION) {
        OnClick(IDC_OPEN_EXISTING, [this] { Close(kOpenExisting); });
    }
};

void ShowAbout(HWND owner) {
    suite::CBrindAboutDlg about;
    about.OnHelp([&] { suite::ShowHelp(about, suite::Program::SumEditor, kAboutHelp); });
    about.RunModal(owner);
}

int MessageOf(ParseError error) {
    switch (error) {
        case ParseError::NoString: return IDS_NO_STRING;
        case ParseError::MissingQuote: return IDS_MISSING_QUOTE;
        case ParseError::InvalidOperation: return IDS_INVALID_OPERATION;
        case ParseError::NoLeftHandSide: return IDS_NO_LEFT_HAND_SIDE;
        case ParseError::MissingAngle: return IDS_MISSING_ANGLE;
        case ParseError::TooDeep: return IDS_TOO_DEEP;
        default: return IDS_MISSING_BRACKET;
    }
}

win::FileDialogOptions SumFileDialog(int titleId, const std::string& folder) {
    return {.title = win::LoadText(titleId),
            .filter = win::LoadText(IDS_FILTER),
            .folder = folder,
            .defaultExtension = "sum"};
}

}  // namespace

CSumEditDlg::CSumEditDlg(Workspace& workspace)
    : Dialog(IDD_EDITOR),
      workspace_(workspace),
      sumFolder_(workspace.dataFolder),
      view_([this](const Operand& operand) { return DescribeOperand(operand); }, [this] { EnableControls(); }) {
    Bind(IDC_SITE, header_.site, win::MaxLength{kSiteNameSize});
    Bind(IDC_MEASURAND, header_.measurand, win::MaxLength{kMeasurandSize});
    Bind(IDC_UNITS, header_.units, win::MaxLength{kUnitsSize});
    Bind(IDC_RANGE_GIVEN, header_.rangeGiven);
    Bind(IDC_RANGE, header_.range);
    OnClick(IDC_RANGE_GIVEN, [this] { EnableControls(); });

    AddMenuCommands();
    AddItemCommand(ID_EDIT_ITEM, &Part::canEdit, &CSumEditDlg::EditItem);
    AddItemCommand(ID_INSERT_ITEM, &Part::canInsert, &CSumEditDlg::InsertItem);
    AddItemCommand(ID_REMOVE_ITEM, &Part::canRemove, &CSumEditDlg::RemoveItem);
    win::RouteCommands(*this, [this] { return win::CommandChain{&commands_}; });

    OnTimer(kStartTimer, [this] { AskHowToStart(); });
    OnHelp([this] { win::Execute({&commands_}, ID_HELP_INDEX); });
    On(WM_CLOSE, [this] { Exit(); });
    On(WM_DESTROY, [] { PostQuitMessage(0); });
    suite::OnShutdown(*this, [this] { Close(IDCANCEL); });
}

void CSumEditDlg::OnInit() {
    SetIcon(IDI_EDITOR);
    view_.Create(*this);
    EnableControls();
    ShowTitle();
    StartTimer(kStartTimer, kStartDelay);
}

void CSumEditDlg::AddMenuCommands() {
    const auto whenLoaded = [this] { return win::CommandState{expression_.has_value()}; };
    const auto whenNamed = [this] { return win::CommandState{!path_.empty()}; };
    const auto add = [this](int id, const std::function<win::CommandState()>& state, Action action) {
        commands_.Add(id, std::move(action), state);
    };
    add(ID_NEW, nullptr, [this] { New(); });
    add(ID_OPEN, nullptr, [this] { Open(); });
    add(ID_SAVE, whenNamed, [this] { Save(); });
    add(ID_SAVE_AS, whenLoaded, [this] { SaveAs(); });
    add(ID_EXIT, nullptr, [this] { Exit(); });
    add(ID_VIEW_GRAPH, whenLoaded, [this] { ShowIn(suite::Program::Graph); });
    add(ID_VIEW_VALUES, whenLoaded, [this] { ShowIn(suite::Program::Values); });
    add(ID_HELP_INDEX, nullptr, [this] { suite::ShowHelp(*this, suite::Program::SumEditor, kEditorHelp); });
    add(ID_ABOUT, nullptr, [this] { ShowAbout(*this); });
}

void CSumEditDlg::AddItemCommand(int id, bool Part::*allowed, bool (CSumEditDlg::*change)(const Part&)) {
    const auto run = [=, this] {
        if ((this->*change)(*view_.Selected())) view_.Refresh();
        RefreshRange();
    };
    commands_.Add(id, run, [=, this] { return win::CommandState{view_.Selected() && *view_.Selected().*allowed}; });
}

void CSumEditDlg::AskHowToStart() {
    StopTimer(kStartTimer);
    const int answer = CQuestion().RunModal(*this);
    if (answer == CQuestion::kNewFile) New();
    if (answer == CQuestion::kOpenExisting) Open();
}

void CSumEditDlg::New() {
    Tell(*this, IDS_CHOOSE_BASE, MB_OK | MB_ICONINFORMATION);
    if (!Exists()) return;
    const auto paths = suite::SelectDataFiles({.owner = *this, .folder = workspace_.dataFolder});
    if (!paths || paths->empty()) return;

    const auto base = LookUp(workspace_.library, paths->front(), win::LoadText(IDS_SHORT_TITLE));
    SumHeader header = base ? HeaderOf(*base) : SumHeader{win::LoadText(IDS_UNTITLED), win::LoadText(IDS_UNKNOWN)};
    header.rangeGiven = false;
    Load(std::move(header), Quoted(paths->front()), "");
}

void CSumEditDlg::Open() {
    const auto path = win::AskFileToOpen(*this, SumFileDialog(IDS_OPEN_TITLE, sumFolder_));
    const auto info = path ? LookUp(workspace_.library, *path, win::LoadText(IDS_TITLE)) : std::nullopt;

    // A recording that was picked here must never become the file that Save writes to.
    if (info) Load(HeaderOf(*info), DefinitionOf(*info), info->IsSum() ? *path : "");
}

void CSumEditDlg::Load(SumHeader header, std::string_view definition, std::string path) {
    std::vector<ParseError> errors;
    header_ = std::move(header);
    path_ = std::move(path);
    view_.ShowExpression(expression_.emplace(definition, errors));
    WriteControls();
    EnableControls();
    ShowTitle();
    for (const ParseError error : errors) Tell(*this, MessageOf(error));
}

bool CSumEditDlg::Save() {
    return path_.empty() ? SaveAs() : ReadHeader() && WriteTo(path_);
}

bool CSumEditDlg::SaveAs() {
    const auto path =
        ReadHeader() ? win::AskFileToSave(*this, SumFileDialog(IDS_SAVE_TITLE, sumFolder_)) : std::nullopt;
    if (!path) return false;
    sumFolder_ = FolderOf(*path);
    if (!WriteTo(*path)) return false;
    path_ = *path;
    ShowTitle();
    return true;
}

bool CSumEditDlg::WriteTo(const std::string& path) {
    win::Disk disk;
    if (WriteWholeFile(disk, path, AsBytes(SumLineOf(header_, expression_->Definition())))) return true;
    win::ShowWarning(*this, win::LoadText(IDS_CANNOT_CREATE) + "\n" + path, win::LoadText(IDS_TITLE));
    return false;
}

void CSumEditDlg::ShowIn(suite::Program viewer) {
    if (ReadHeader()) suite::Start(viewer, ViewerArgumentsOf(header_, expression_->Definition()));
}

void CSumEditDlg::Exit() {
    const int answer = expression_ ? Tell(*this, IDS_SAVE_FIRST, MB_YESNOCANCEL | MB_ICONQUESTION) : IDNO;
    if (answer == IDNO || (answer == IDYES && Save())) Close(IDOK);
}

bool CSumEditDlg::EditItem(const Part& part) {
    if (part.isOperator) {
        CEditOperationDlg dialog(part.element->operation);
        if (dialog.RunModal(*this) != IDOK) return false;
        expression_->SetOperator(part, dialog.Operation());
    } else {
        CEditItemDlg dialog(workspace_, part.element->operand, expression_->AllowsConstant(part));
        if (dialog.RunModal(*this) != IDOK) return false;
        expression_->SetOperand(part, dialog.Chosen());
    }
    return true;
}

bool CSumEditDlg::InsertItem(const Part& part) {
    CInsertItemDlg dialog(workspace_);
    if (!expression_->HasLettersLeft() || dialog.RunModal(*this) != IDOK) return false;
    expression_->InsertItem(part, dialog.Operation(), dialog.Chosen());
    return true;
}

bool CSumEditDlg::RemoveItem(const Part& part) {
    return expression_->RemoveItem(part);
}

void CSumEditDlg::RefreshRange() {
    if (!Exists() || Item<win::Button>(IDC_RANGE_GIVEN).IsChecked() || !ReadControls()) return;
    if (const auto sum =
            LookUp(workspace_.library, SumLineOf({}, expression_->Definition()), win::LoadText(IDS_TITLE))) {
        header_.range = sum->header.range;
        WriteControls();
    }
}

bool CSumEditDlg::ReadHeader() {
    for (const int id : {IDC_SITE, IDC_MEASURAND, IDC_UNITS}) {
        if (FitsSumLine(Item(id).Text())) continue;
        Refuse(id, win::LoadText(IDS_SEPARATOR_IN_FIELD));
        return false;
    }
    return ReadControls();
}

std::string CSumEditDlg::DescribeOperand(const Operand& operand) const {
    if (operand.isConstant) return operand.text;
    const auto info = LookUp(workspace_.library, operand.text, kOperandCaption);
    if (!info) return operand.text + win::LoadText(IDS_UNKNOWN_FILE);
    return info->IsSum() ? operand.text : Join({operand.text, info->header.site, info->header.measurand}, ", ");
}

void CSumEditDlg::EnableControls() {
    const bool loaded = expression_.has_value();
    EnableItems({IDC_EXPRESSION, IDC_SITE_LABEL, IDC_SITE, IDC_MEASURAND_LABEL, IDC_MEASURAND, IDC_UNITS_LABEL,
                 IDC_UNITS, IDC_RANGE_GIVEN},
                loaded);
    EnableItems({IDC_RANGE}, loaded && Item<win::Button>(IDC_RANGE_GIVEN).IsChecked());
    for (const int id : {ID_INSERT_ITEM, ID_EDIT_ITEM, ID_REMOVE_ITEM})
        EnableItems({id}, win::StateOf({&commands_}, id).enabled);
}

void CSumEditDlg::ShowTitle() const {
    const std::string name = !path_.empty() ? path_ : win::LoadText(expression_ ? IDS_UNTITLED : IDS_NOTHING_LOADED);
    SetText(fmt::format("{} [{}]", win::LoadText(IDS_TITLE), name));
}

}  // namespace qarv::sumeditor
