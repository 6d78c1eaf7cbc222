#include "comms/app/monitor_window.h"

#include <commctrl.h>

#include <thread>

#include "common/base/path.h"
#include "comms/res/gsm_tools_ids.h"
#include "comms/res/tools_ids.h"
#include "comms/tools/modem_info.h"
#include "win/com_port.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/disk.h"
#include "win/guard.h"
#include "win/message_box.h"
#include "win/module.h"

namespace qarv::comms {

namespace {

constexpr UINT kChooseBaud = WM_APP + 1;  // wParam: the index of the rate.
constexpr UINT kPortFailed = WM_APP + 2;
constexpr int kRefreshTimer = 1;
constexpr auto kRefreshPeriod = std::chrono::milliseconds(100);
constexpr int kLastBaud = static_cast<int>(std::size(kMonitorBauds)) - 1;
constexpr unsigned kDefaultBaud = 1200;

void ShowError(HWND owner, int text) {
    win::ShowMessage(owner, win::LoadText(text), win::LoadText(IDS_COMMS_ERROR), MB_OK | MB_ICONSTOP);
}

std::optional<std::string> ReadProviders(const std::string& folder) {
    win::Disk disk;
    const std::optional<Bytes> bytes = ReadWholeFile(disk, JoinPath(folder, "ServiceProviders.lst"));
    if (!bytes) return std::nullopt;
    return std::string(AsText(*bytes));
}

class MonitorWindow final : public win::Dialog, private ModemInfoHost {
public:
    MonitorWindow(const MonitorContext& context, std::vector<win::ComPortEntry> ports, int position, int baudIndex)
        : Dialog(IDD_MONITOR),
          context_(context),
          comPorts_(std::move(ports)),
          position_(position),
          baudIndex_(baudIndex),
          texts_([](int id) { return win::LoadText(id); }) {
        control_.port = comPorts_[static_cast<std::size_t>(position_)].number;
        control_.baud = context_.link.State().baudRate;
        OnClick(IDC_MONITOR_RTS, [this] { ToggleRts(); });
        OnClick(IDC_MONITOR_HEX, [this] { ToggleHex(); });
        OnClick(IDC_MONITOR_MODEM_INFO, [this] { StartModemInfo(); });
        OnClick(IDC_MONITOR_EXIT, [this] { Exit(); });
        On(WM_CLOSE, [this] { Exit(); });
        On(kChooseBaud, [this](const win::Message& message) { ChooseBaud(static_cast<int>(message.wParam)); });
        On(kPortFailed, [this] { ShowError(*this, IDS_MONITOR_PORT_FAILED); });
        OnTimer(kRefreshTimer, [this] { Refresh(); });
        OnNotify<NMUPDOWN>(IDC_MONITOR_BAUD, UDN_DELTAPOS, [this](NMUPDOWN& change) {
            const int chosen = change.iPos + change.iDelta;
            if (chosen < 0 || chosen > kLastBaud) return TRUE;
            ChooseBaud(chosen);
            return FALSE;
        });
        OnNotify<NMUPDOWN>(IDC_MONITOR_PORT, UDN_DELTAPOS, [this](NMUPDOWN& change) {
            StepPort(change.iPos + change.iDelta);
            return TRUE;
        });
    }

    ~MonitorWindow() override { StopThreads(); }
    MonitorWindow(const MonitorWindow&) = delete;
    MonitorWindow& operator=(const MonitorWindow&) = delete;

    [[nodiscard]] bool StartReader() {
        try {
            reader_ = std::thread([this] {
                win::Guarded([this] { RunMonitorReader(context_.link, context_.ports, control_, display_, *this); });
                control_.readerRunning = false;
            });
        } catch (const std::system_error&) {
            return false;
        }
        return true;
    }

    // The monitor's keys, before the window sees them; typed characters go to the port.
    [[nodiscard]] bool TakeKey(const MSG& message) {
        if (message.message == WM_CHAR) {
            display_.Type(static_cast<char>(message.wParam));
            return true;
        }
        if (message.message != WM_KEYDOWN) return false;
        const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
        switch (message.wParam) {
            case VK_F1:
                if (shift && Item(IDC_MONITOR_MODEM_INFO).IsEnabled()) StartModemInfo();
                return true;
            case VK_F2:
            case VK_F3:
            case VK_F4:
            case VK_F5:
            case VK_F6: ChooseBaud(static_cast<int>(message.wParam - VK_F2)); return true;
            case VK_F7: ToggleRts(); return true;
            case VK_F8: ToggleHex(); return true;
            case VK_F9: Exit(); return true;
            case VK_RETURN:
                if (control_.pauseRequest) {
                    Exit();
                } else {
                    display_.Type('\r');
                }
                return true;
            case VK_UP:
            case VK_DOWN:
                if (StepFocusedArrows(message.wParam == VK_UP ? 1 : -1)) return true;
                break;
            case VK_TAB: return false;  // Through the dialog's own keyboard handling.
            default: break;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
        return true;
    }

private:
    void OnCreate() override {
        SetIcon(IDI_TOOL);
        Item<win::UpDown>(IDC_MONITOR_BAUD).SetRange(0, kLastBaud);
        Item<win::UpDown>(IDC_MONITOR_BAUD).SetPosition(baudIndex_);
        Item<win::UpDown>(IDC_MONITOR_PORT).SetRange(0, static_cast<int>(comPorts_.size()));
        Item<win::UpDown>(IDC_MONITOR_PORT).SetPosition(position_);
        BringToFront();
        StartTimer(kRefreshTimer, kRefreshPeriod);
        ShowBaudLabel();
        Item<win::Button>(IDC_MONITOR_RTS).SetChecked(control_.rtsOn);
        Item<win::Button>(IDC_MONITOR_HEX).SetChecked(control_.hexDisplay);
        Item(IDC_MONITOR_PORT_NAME).SetText(comPorts_[static_cast<std::size_t>(position_)].name);
    }
    void OnOk() override {}
    void OnCancel() override {}

    void ShowBaudLabel() const {
        Item(IDC_MONITOR_BAUD_LABEL)
            .SetText(win::LoadText(IDS_MONITOR_BAUD) + std::to_string(kMonitorBauds[baudIndex_]));
    }

    // The arrow keys step the rate or the port whose arrows have the focus. They are not passed to the arrows: an
    // up-down control without a buddy window goes on repeating a key that it takes.
    bool StepFocusedArrows(int step) {
        const HWND focus = GetFocus();
        if (focus == Item(IDC_MONITOR_BAUD)) {
            ChooseBaud(baudIndex_ + step);
        } else if (focus == Item(IDC_MONITOR_PORT)) {
            StepPort(position_ + step);
        } else {
            return false;
        }
        return true;
    }

    void ChooseBaud(int index) {
        baudIndex_ = context_.baudIndex = std::clamp(index, 0, kLastBaud);
        Item<win::UpDown>(IDC_MONITOR_BAUD).SetPosition(baudIndex_);
        ShowBaudLabel();
        control_.baud = kMonitorBauds[baudIndex_];
    }

    // Past the last port the list starts again.
    void StepPort(int position) {
        if (position < 0 || position > static_cast<int>(comPorts_.size())) return;
        const std::vector<win::ComPortEntry> listed = win::EnumerateComPorts();
        if (listed.empty()) {
            ShowError(*this, IDS_MONITOR_NO_PORTS);
            return;
        }
        comPorts_ = listed;
        position_ = position < static_cast<int>(comPorts_.size()) ? position : 0;
        Item<win::UpDown>(IDC_MONITOR_PORT).SetRange(0, static_cast<int>(comPorts_.size()));
        Item<win::UpDown>(IDC_MONITOR_PORT).SetPosition(position_);
        const win::ComPortEntry& port = comPorts_[static_cast<std::size_t>(position_)];
        Item(IDC_MONITOR_PORT_NAME).SetText(port.name);
        control_.port = port.number;
    }

    void ToggleRts() {
        if (!Item(IDC_MONITOR_RTS).IsEnabled()) return;
        control_.rtsOn = !control_.rtsOn;
        Item<win::Button>(IDC_MONITOR_RTS).SetChecked(control_.rtsOn);
    }

    void ToggleHex() {
        if (!Item(IDC_MONITOR_HEX).IsEnabled()) return;
        control_.hexDisplay = !control_.hexDisplay;
        Item<win::Button>(IDC_MONITOR_HEX).SetChecked(control_.hexDisplay);
    }

    void EnableSettings(bool enabled) const {
        EnableItems({IDC_MONITOR_MODEM_INFO, IDC_MONITOR_HEX, IDC_MONITOR_RTS, IDC_MONITOR_BAUD, IDC_MONITOR_BAUD_LABEL,
                     IDC_MONITOR_PORT, IDC_MONITOR_PORT_NAME},
                    enabled);
    }

    void StartModemInfo() {
        if (modemInfo_.joinable()) modemInfo_.join();
        EnableSettings(false);
        control_.modemInfoCancel = false;  // Each run may be cancelled anew.
        control_.modemInfoActive = true;
        control_.pauseRequest = true;
        Item(IDC_MONITOR_EXIT).SetText(win::LoadText(IDS_MONITOR_CANCEL));
        try {
            modemInfo_ = std::thread([this] {
                win::Guarded([this] {
                    RunModemInfo({context_.link, context_.ports, control_, display_, *this, texts_,
                                  ReadProviders(context_.programFolder)});
                });
                control_.pauseRequest = false;
            });
        } catch (const std::system_error&) {
            control_.modemInfoActive = false;
            control_.pauseRequest = false;
            EnableSettings(true);
            Item(IDC_MONITOR_EXIT).SetText(win::LoadText(IDS_MONITOR_EXIT));
            ShowError(*this, IDS_MONITOR_NO_THREAD);
        }
    }

    void Exit() {
        if (control_.pauseRequest) {
            control_.modemInfoCancel = true;
            EnableItems({IDC_MONITOR_EXIT}, false);
            return;
        }
        EnableItems({IDC_MONITOR_EXIT}, false);
        if (context_.keep) context_.keep(position_);
        Close(IDOK);
    }

    void Refresh() {
        if (const std::optional<std::string> text = display_.TakeChanged()) {
            const auto shown = Item(IDC_MONITOR_DISPLAY);
            shown.SetText(*text);
            const auto end = static_cast<WPARAM>(shown.Send(WM_GETTEXTLENGTH));
            shown.Send(EM_SETSEL, end, static_cast<LPARAM>(end));
            shown.Send(EM_SCROLLCARET);
        }
        if (control_.modemInfoActive && !control_.pauseRequest) {
            control_.modemInfoActive = false;
            EnableSettings(true);
            EnableItems({IDC_MONITOR_EXIT}, true);
            Item(IDC_MONITOR_EXIT).SetText(win::LoadText(IDS_MONITOR_EXIT));
        }
    }

    void StopThreads() {
        control_.modemInfoCancel = true;
        if (modemInfo_.joinable()) modemInfo_.join();
        control_.stopReader = true;
        if (reader_.joinable()) reader_.join();
    }

    // For the reader and the modem information: they only post.
    void PortFailed() override { PostMessageA(*this, kPortFailed, 0, 0); }
    void ShowBaud(int index) override { PostMessageA(*this, kChooseBaud, static_cast<WPARAM>(index), 0); }

    const MonitorContext& context_;
    std::vector<win::ComPortEntry> comPorts_;
    int position_;
    int baudIndex_;
    TextSource texts_;
    MonitorControl control_;
    MonitorDisplay display_;
    std::thread reader_;
    std::thread modemInfo_;
};

}  // namespace

bool SerialMonitor(HWND owner, const MonitorContext& context) {
    CommsState& state = context.link.State();
    state.requests.Reset(0);
    state.replies.Clear();
    state.cancelRequested = false;
    // A new PC keeps no rate yet.
    if (state.baudRate == 0) state.baudRate = kDefaultBaud;
    const int baudIndex = context.baudIndex = MonitorBaudIndex(state.baudRate).value_or(context.baudIndex);

    std::vector<win::ComPortEntry> ports = win::EnumerateComPorts();
    if (ports.empty()) {
        ShowError(owner, IDS_MONITOR_NO_PORTS);
        return false;
    }
    const int position =
        context.position >= 0 && context.position < static_cast<int>(ports.size()) ? context.position : 0;
    state.comPortNumber = ports[static_cast<std::size_t>(position)].number;

    MonitorWindow window(context, std::move(ports), position, baudIndex);
    if (!window.Create(owner)) {
        ShowError(owner, IDS_MONITOR_NO_WINDOW);
        return false;
    }
    const HWND handle = window;
    if (!window.StartReader()) {
        ShowError(owner, IDS_MONITOR_NO_THREAD);
        DestroyWindow(handle);
        return false;
    }
    ShowWindow(handle, SW_SHOW);
    MSG message;
    while (IsWindow(handle) != FALSE && GetMessageA(&message, nullptr, 0, 0) > 0) {
        const bool ours = message.hwnd == handle || IsChild(handle, message.hwnd) != FALSE;
        if (ours && window.TakeKey(message)) continue;
        if (IsDialogMessageA(handle, &message) == FALSE) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    if (IsWindow(handle) != FALSE) DestroyWindow(handle);
    state.cancelRequested = false;
    return true;
}

}  // namespace qarv::comms
