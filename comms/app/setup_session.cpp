#include "comms/app/setup_session.h"

#include "common/base/text.h"
#include "common/suite/settings.h"
#include "comms/app/dialout_dialogs.h"
#include "comms/app/gsm_dialogs.h"
#include "comms/app/live_input_dialogs.h"
#include "comms/res/tools_ids.h"
#include "comms/tools/setup_menu.h"
#include "win/message_box.h"
#include "win/module.h"

namespace qarv::comms {

namespace {

// The longest command line that is started; a longer value is ignored.
constexpr std::size_t kLongestCommandLine = 299;

int TemplateOf(SetupMenu menu) {
    switch (menu) {
        case SetupMenu::Kestrog4: return IDD_KESTROG4_MENU;
        case SetupMenu::Kestrog3: return IDD_KESTROG3_MENU;
        case SetupMenu::Ambrit: return IDD_AMBRIT_MENU;
        case SetupMenu::Ombrel: return IDD_OMBREL_MENU;
        case SetupMenu::None: break;
    }
    return 0;
}

class SetupMenuDialog final : public win::Dialog {
public:
    SetupMenuDialog(SetupMenu menu, ToolContext& tools) : Dialog(TemplateOf(menu)), menu_(menu), tools_(tools) {
        OnClick(IDC_MENU_CLOSE, [this] { Close(IDOK); });
        OnClick(IDC_MENU_GENERAL, [this] { Run<LoggerInfoDialog>(); });
        OnClick(IDC_MENU_START_STOP, [this] { Run<StartStopDialog>(); });
        OnClick(IDC_MENU_RESET, [this] { Reset(); });
        OnClick(IDC_MENU_CONFIGURE, [this] { SendConfigFile(tools_, *this); });
        OnClick(IDC_MENU_CHANNELS, [this] { Run<ChannelSetupDialog>(); });
        OnClick(IDC_MENU_NOTEPAD, [this] { Run<NotepadDialog>(); });
        OnClick(IDC_MENU_EVENT_LOG, [this] { Run<EventLogDialog>(); });
        OnClick(IDC_MENU_DIAGNOSTICS, [this] { Run<OmbrelDiagnosticsDialog>(); });
        OnClick(IDC_MENU_LIVE_INPUTS, [this] { Run<InputConfigDialog>(); });
        OnClick(IDC_MENU_DIALOUT, [this] { Run<DialOutDialog>(); });
        OnClick(IDC_MENU_SETTINGS_EDITOR, [] { RunLoggerSettingsEditor(); });
    }

private:
    void OnCreate() override {
        SetIcon(IDI_TOOL);
        if (menu_ == SetupMenu::Kestrog3) NameAfterDevice();
    }

    // A logger that the feature table knows gives the menu its device name.
    void NameAfterDevice() {
        CommsState& state = tools_.link.State();
        if (!tools_.features) return;
        const LoggerFeatures known = tools_.features(state.idText);
        if (!known.known || known.deviceName.empty()) return;
        state.features = known.features;
        state.deviceName = known.deviceName;
        SetText(win::FormatText(IDS_DEVICE_SETUP, known.deviceName.c_str()));
        Item(IDC_MENU_GROUP).SetText(win::FormatText(IDS_SETUP_DEVICE, EscapeKeyMarks(known.deviceName).c_str()));
    }

    template <typename Tool>
    void Run() {
        Tool(tools_).RunModal(*this);
        ForgetToolSession(tools_.link.State());
    }

    void Reset() {
        const int answer = win::ShowMessage(*this, win::LoadText(IDS_RESET_WARNING), win::LoadText(IDS_RESET_CAPTION),
                                            MB_YESNO | MB_ICONEXCLAMATION);
        if (answer == IDYES) Run<ResetDialog>();
    }

    SetupMenu menu_;
    ToolContext& tools_;
};

}  // namespace

void RunSetupSession(const SetupSessionContext& context) {
    CommsState& state = context.link.State();
    state.requests.Reset(0);
    state.replies.Clear();
    state.cancelRequested = false;
    const SetupMenu menu = ChooseSetupMenu(state.protocol, state.idText);
    if (!context.link.SetupComPort(context.ports)) return;
    if (context.portInUse) context.portInUse(state.comPortNumber);
    if (menu != SetupMenu::None) {
        ToolContext tools{context.link, context.features, context.idField, context.dialogInFront, context.owner};
        SetupMenuDialog(menu, tools).RunModal(context.owner);
    }
    state.loggerId = 0;
    context.link.CloseComPort();
    state.traffic = {};
    if (context.portInUse) context.portInUse(0);
}

void RunLoggerSettingsEditor() {
    const std::optional<std::string> commandLine = suite::Settings::Lite("LocalComms").Text("LoggerSetupApp");
    if (!commandLine || commandLine->empty() || commandLine->size() > kLongestCommandLine) return;
    // Started as it stands, and not waited for.
    WinExec(commandLine->c_str(), SW_SHOWNORMAL);
}

}  // namespace qarv::comms
