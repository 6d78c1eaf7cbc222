#include "graph/ui/document_commands.h"

#include "graph/core/startup_settings.h"
#include "graph/res/resource.h"
#include "graph/ui/dialog_parts.h"
#include "win/gdi.h"

namespace qarv::graph {
namespace {

class CWindowTitle : public win::Dialog {
public:
    CWindowTitle(std::string& title, std::string& subtitle) : Dialog(IDD_TITLE) {
        Bind(IDC_TITLE, title);
        Bind(IDC_SUBTITLE, subtitle);
    }
};

class CTimeDefault : public win::Dialog {
public:
    explicit CTimeDefault(StartupSettings& settings) : Dialog(IDD_STARTUP_SETTINGS) {
        // GRAPH.INI keeps the number in 16 bits: a larger one is refused rather than stored cut short.
        Bind(IDC_TIME_COUNT, settings.number, win::Range{0, int{UINT16_MAX}});
        BindSelection(IDC_TIME_UNIT, settings.unit);
        Bind(IDC_AUTOSCALE, settings.autoscale);
        OnSpin(*this, IDC_TIME_COUNT_SPIN, [this](int step) { StepNumber(Item(IDC_TIME_COUNT), step, {0, 200}); });
    }

private:
    void OnCreate() override { FillFromStrings(Item(IDC_TIME_UNIT), IDS_TIME_UNIT_TITLE_FIRST, kTimeUnitCount); }
};

}  // namespace

DocumentCommands::DocumentCommands(const Workspace& workspace) : doc_(workspace.doc), views_(workspace.views) {
    using enum StepChoice;
    AddDivisionCommand(ID_ADD_TIME_DIVISION, [](Viewport& view) { view.ChangeTimeDivisions(+1); });
    AddDivisionCommand(ID_REMOVE_TIME_DIVISION, [](Viewport& view) { view.ChangeTimeDivisions(-1); });
    AddDivisionCommand(ID_ADD_Y_DIVISION, [](Viewport& view) { view.ChangeYDivisions(+1); });
    AddDivisionCommand(ID_REMOVE_Y_DIVISION, [](Viewport& view) { view.ChangeYDivisions(-1); });
    AddDivisionCommand(ID_COMPRESS_TIME, [](Viewport& view) { view.ChangeTimeStep(Larger); });
    AddDivisionCommand(ID_EXPAND_TIME, [](Viewport& view) { view.ChangeTimeStep(Smaller); });
    AddDivisionCommand(ID_COMPRESS_Y, [this](Viewport& view) { view.ChangeValueStep(Larger, doc_.Axes()); });
    AddDivisionCommand(ID_EXPAND_Y, [this](Viewport& view) { view.ChangeValueStep(Smaller, doc_.Axes()); });

    AddZoomAxesCommand(ID_ZOOM_ON_BOTH, ZoomAxes::Both);
    AddZoomAxesCommand(ID_ZOOM_ON_LEFT, ZoomAxes::Left);
    AddZoomAxesCommand(ID_ZOOM_ON_RIGHT, ZoomAxes::Right);

    AddResolutionCommand(ID_RESOLUTION_LOW, kLowResolution);
    AddResolutionCommand(ID_RESOLUTION_MEDIUM, kMediumResolution);
    AddResolutionCommand(ID_RESOLUTION_HIGH, kHighResolution);

    Add(ID_SET_TITLE, [this] { SetTitle(); });
    Add(ID_STARTUP_SETTINGS, [this] { EditStartupSettings(); });
    Add(
        ID_REFRESH_DATA, [this] { RefreshDataFiles(); },
        [this] { return win::CommandState{.enabled = !doc_.AllLines().empty()}; });
}

void DocumentCommands::AddDivisionCommand(int id, std::function<void(Viewport&)> change) {
    Add(id, [this, change = std::move(change)] {
        doc_.LayOut();
        change(doc_.viewport);
        views_.Redraw();
    });
}

void DocumentCommands::AddZoomAxesCommand(int id, ZoomAxes axes) {
    const auto state = [this, axes] {
        const bool hasBoth = doc_.Axes()[kLeft] && doc_.Axes()[kRight];
        return win::CommandState{.enabled = hasBoth, .checked = hasBoth && doc_.viewport.zoomAxes == axes};
    };
    Add(
        id, [this, axes] { doc_.viewport.zoomAxes = axes; }, state);
}

void DocumentCommands::AddResolutionCommand(int id, float resolution) {
    const auto change = [this, resolution] {
        doc_.page.resolution = resolution;
        doc_.viewport.StartAfresh();
        views_.Redraw();
        views_.NotifyGraphChanged();
    };
    Add(id, change, [this, resolution] { return win::CommandState{.checked = doc_.page.HasResolution(resolution)}; });
}

void DocumentCommands::SetTitle() {
    if (CWindowTitle(doc_.title, doc_.subtitle).RunModal(views_.Frame()) != IDOK) return;
    views_.ShowNewGraph();
    views_.NotifyGraphChanged();
}

void DocumentCommands::EditStartupSettings() {
    StartupSettings settings = ReadStartupSettings(doc_.Env().settings);
    if (CTimeDefault(settings).RunModal(views_.Frame()) == IDOK) WriteStartupSettings(doc_.Env().settings, settings);
}

void DocumentCommands::RefreshDataFiles() {
    const win::WaitCursor waiting;
    const std::size_t lines = doc_.AllLines().size();
    doc_.RefreshDataFiles();
    views_.RefillLineList();
    if (doc_.AllLines().size() != lines) views_.NotifyGraphChanged();
}

}  // namespace qarv::graph
