#include "comms/app/live_input_dialogs.h"

#include "common/base/text.h"
#include "comms/app/search_dialog.h"
#include "comms/files/channel_notepad.h"
#include "comms/res/live_ids.h"
#include "comms/res/tools_ids.h"
#include "win/message_box.h"
#include "win/message_loop.h"
#include "win/module.h"

namespace qarv::comms {

namespace {

using namespace live_code;

constexpr int kFrontTimer = 42;
constexpr DWORD kPumpSlice = 10;  // Milliseconds between looks at a write while the tool closes.
constexpr auto kFrontAgain = std::chrono::milliseconds(500);

// "Set Input Values": the new value of the current reading, turned into the channel's offset in the notepad.
class SetInputDialog final : public win::Dialog {
public:
    struct Reading {
        std::string value;
        std::string units;
        std::string label;
    };

    // True when the notepad now holds a new offset.
    [[nodiscard]] static bool Ask(HWND owner, const Reading& reading, Bytes& notepad, const LiveInputModel& model) {
        SetInputDialog dialog(reading, notepad, model);
        dialog.RunModal(owner);
        return dialog.changed_;
    }

private:
    SetInputDialog(const Reading& reading, Bytes& notepad, const LiveInputModel& model)
        : Dialog(IDD_SET_INPUT), reading_(reading), notepad_(notepad), model_(model) {
        OnClick(IDC_SET_WRITE, [this] { Write(); });
        OnClick(IDC_SET_ZERO, [this] { Set("0"); });
        OnTimer(kFrontTimer, [this] {
            StopTimer(kFrontTimer);
            BringToFront();
        });
    }

    void OnCreate() override {
        SetIcon(IDI_TOOL);
        Item(IDC_SET_VALUE).SetText(reading_.value);
        Item(IDC_SET_UNITS).SetText(reading_.units);
        Item(IDC_SET_LABEL).SetText(reading_.label);
        Item<win::Edit>(IDC_SET_VALUE).SelectAll();
        FocusItem(IDC_SET_VALUE);
        BringToFront();
        StartTimer(kFrontTimer, kFrontAgain);
    }

    void OnOk() override { Write(); }

    void Write() {
        const std::string typed = Item(IDC_SET_VALUE).Text();
        if (!IsNumberText(typed)) {
            win::ShowMessage(*this, win::FormatText(IDS_LIVE_NOT_A_NUMBER, LabelWords(reading_.label).c_str()),
                             win::LoadText(IDS_LIVE_SET_ERROR_CAPTION), MB_OK | MB_ICONEXCLAMATION);
            Item(IDC_SET_VALUE).SetText(reading_.value);
            return;
        }
        if (typed == reading_.value) return Close(IDCANCEL);
        Set(typed);
    }

    void Set(const std::string& value) {
        changed_ = SetInputValue(notepad_, model_.channel, model_.scaling, model_.type, value, reading_.value);
        Close(changed_ ? IDOK : IDCANCEL);
    }

    const Reading& reading_;
    Bytes& notepad_;
    const LiveInputModel& model_;
    bool changed_ = false;
};

bool CountsPulses(std::uint8_t type) {
    return type == live_type::kEvent || type == live_type::kCount || type == live_type::kHiResEvent;
}

}  // namespace

InputConfigDialog::InputConfigDialog(ToolContext& context)
    : ToolDialog(IDD_INPUT_CONFIG, context.link.State(), context.dialogInFront), context_(context) {
    words_.channelOf = win::LoadText(IDS_LIVE_CHANNEL_OF);
    OnClick(IDC_LIVE_READ, [this] { ReadOrStop(); });
    OnClick(IDC_LIVE_NEXT, [this] { ChangeChannel(true); });
    OnClick(IDC_LIVE_PREVIOUS, [this] { ChangeChannel(false); });
    OnClick(IDC_LIVE_SET, [this] { SetInput(); });
    OnClick(IDC_LIVE_CLOSE, [this] { CloseTool(); });
    OnClick(IDOK, [this] { CloseTool(); });
    On(WM_CLOSE, [this] { CloseTool(); });
}

void InputConfigDialog::OnCreate() {
    CreateAnimation(IDC_LIVE_ANIMATION);
    Item(IDC_LIVE_READ).SetText(win::LoadText(IDS_LIVE_CANCEL_READ));
    Runner().Start(*this,
                   [this](ToolHost& host) { ReadInputSettings(context_.link, host, context_.features, model_); });
}

void InputConfigDialog::OnCode(std::uint32_t code, std::int64_t detail) {
    if (leaving_) return;
    switch (code) {
        case kReadingNotepad: Item(IDC_LIVE_STATUS).SetText(win::LoadText(IDS_LIVE_READING_NOTEPAD)); break;
        case kReadingSettings: Item(IDC_LIVE_STATUS).SetText(win::LoadText(IDS_LIVE_DOWNLOADING)); break;
        case kNotepadBlock:
            Item(IDC_LIVE_STATUS).SetText(win::FormatText(IDS_LIVE_NOTEPAD_BLOCK, static_cast<unsigned long>(detail)));
            break;
        case kReadingInput: Item(IDC_LIVE_STATUS).SetText(win::LoadText(IDS_LIVE_READING_INPUT)); break;
        case kChannelNamed:
            Item(IDC_LIVE_GROUP).SetText(model_.channelText);
            Item(IDC_LIVE_GROUP).Show();
            EnableItems({IDC_LIVE_PREVIOUS, IDC_LIVE_NEXT}, model_.channelCount > 1);
            break;
        case kTotalNotAvailable:
            ShowItems({IDC_LIVE_TOTAL, IDC_LIVE_TOTAL_LABEL}, true);
            Item(IDC_LIVE_TOTAL).SetText(win::LoadText(IDS_LIVE_NOT_AVAILABLE));
            break;
        case kLastLoggedRate:
            ShowItems({IDC_LIVE_LAST_LOGGED, IDC_LIVE_LAST_LOGGED_LABEL}, true);
            Item(IDC_LIVE_LAST_LOGGED).SetText(ValueText(model_.lastLogged));
            break;
        case kTotal: ShowTotal(); break;
        case kWaitingForPulses:
            ShowItems({IDC_LIVE_CURRENT, IDC_LIVE_CURRENT_LABEL}, true);
            Item(IDC_LIVE_CURRENT).SetText(win::LoadText(IDS_LIVE_WAITING));
            pulses_ = 0;
            break;
        case kPulsesEnded:
            Item(IDC_LIVE_CURRENT).SetText(win::LoadText(detail == 1 ? IDS_LIVE_TOO_FEW_PULSES : IDS_LIVE_NO_PULSES));
            break;
        case kPulse: ShowPulse(); break;
        case kPulseRate: ShowReading(1, true); break;
        case kCurrentValue: ShowReading(detail, true); break;
        case kLastLoggedValue: ShowReading(detail, false); break;
        case kEnded:
            if (detail == live_end::kDone) {
                ShowReadingEnded();
            } else if (detail == live_end::kStopped) {
                if (!model_.stop && context_.link.State().cancelRequested) CloseTool();
            } else {
                ShowReadFailure();
            }
            break;
        case kWriteFailed:
            writing_ = false;
            ShowFailure();
            Item(IDC_LIVE_STATUS).SetText(win::LoadText(IDS_LIVE_WRITE_FAILED));
            // The reading may be tried again.
            Item(IDC_LIVE_READ).SetText(win::LoadText(IDS_LIVE_READ_INPUT));
            Item(IDC_LIVE_READ).Enable();
            break;
        case kWritten:
            writing_ = false;
            model_.stop = false;
            StartReading();
            break;
        case kSettingsRead:
            settingsRead_ = true;
            if (const auto first = FirstLiveChannel(model_)) {
                model_.channel = *first;
                StartReading();
            } else {
                // Nothing to read: the tool is not left looking busy.
                Item(IDC_LIVE_STATUS).SetText("");
                ShowSuccess();
            }
            break;
        default: break;
    }
}

std::string InputConfigDialog::ValueText(float value) const {
    const InputScaling& s = model_.scaling;
    // Pulses are shown as a rate in the rate's units; every other input in its own units.
    const std::string& units = CountsPulses(model_.type) && s.rateText ? s.rateUnits : s.units;
    return LiveValueText(s, value) + " " + units;
}

void InputConfigDialog::ShowReading(std::int64_t detail, bool current) {
    const int edit = current ? IDC_LIVE_CURRENT : IDC_LIVE_LAST_LOGGED;
    ShowItems({edit, current ? IDC_LIVE_CURRENT_LABEL : IDC_LIVE_LAST_LOGGED_LABEL}, true);
    const InputScaling& s = model_.scaling;
    const float value = current ? model_.current.load() : model_.lastLogged.load();
    std::string text;
    if (detail == 0) {
        text = win::LoadText(IDS_LIVE_NOT_AVAILABLE);
    } else if (model_.type == live_type::kState) {
        text = value == 0 ? s.rateUnits : s.units;
    } else {
        text = ValueText(value);
    }
    Item(edit).SetText(text);
    if (!current) return;
    // The notepad's words are shown as written; the key is the string table's.
    const std::string label = s.currentLabel.empty()
                                  ? win::LoadText(IDS_LIVE_CURRENT_VALUE)
                                  : win::LoadText(IDS_LIVE_CURRENT) + " " + EscapeKeyMarks(s.currentLabel);
    Item(IDC_LIVE_CURRENT_LABEL).SetText(label);
    // What "Set Input Values" offers: the number and its units apart.
    valueText_ = detail == 0 || model_.type == live_type::kState ? text : LiveValueText(s, value);
    unitsText_ = text.substr(std::min(text.size(), valueText_.size() + 1));
    labelText_ = label;
}

void InputConfigDialog::ShowTotal() {
    ShowItems({IDC_LIVE_TOTAL, IDC_LIVE_TOTAL_LABEL}, true);
    const InputScaling& s = model_.scaling;
    Item(IDC_LIVE_TOTAL).SetText(LiveValueText(s, model_.total) + " " + s.units);
    const std::string words = win::LoadText(IDS_LIVE_TOTAL_SINCE_START);
    Item(IDC_LIVE_TOTAL_LABEL).SetText(s.totalLabel.empty() ? words : EscapeKeyMarks(s.totalLabel) + " " + words);
}

void InputConfigDialog::ShowPulse() {
    ++pulses_;
    Item(IDC_LIVE_STATUS)
        .SetText(pulses_ == 1 ? win::LoadText(IDS_LIVE_ONE_PULSE) : win::FormatText(IDS_LIVE_PULSES, pulses_));
    MessageBeep(MB_OK);
}

void InputConfigDialog::ShowReadingEnded() {
    EnableItems({IDC_LIVE_PREVIOUS, IDC_LIVE_NEXT}, model_.channelCount > 1);
    Item(IDC_LIVE_SET).Enable(model_.setAllowed);
    Item(IDC_LIVE_STATUS).SetText("");
    Item(IDC_LIVE_READ).SetText(win::LoadText(IDS_LIVE_READ_INPUT));
    EnableItems({IDC_LIVE_READ, IDC_LIVE_CLOSE}, true);
    ShowSuccess();
}

void InputConfigDialog::ShowReadFailure() {
    Item(IDC_LIVE_GROUP).Show(false);
    HideValues();
    Item(IDC_LIVE_STATUS).SetText(win::LoadText(IDS_LIVE_COMMS_ERROR));
    EnableItems({IDC_LIVE_PREVIOUS, IDC_LIVE_NEXT, IDC_LIVE_SET}, false);
    Item(IDC_LIVE_READ).SetText(win::LoadText(IDS_LIVE_READ_INPUT));
    // A reading may be tried again once the logger's channels are known.
    Item(IDC_LIVE_READ).Enable(settingsRead_);
    ShowFailure();
}

void InputConfigDialog::HideValues() {
    ShowItems({IDC_LIVE_CURRENT, IDC_LIVE_CURRENT_LABEL, IDC_LIVE_LAST_LOGGED, IDC_LIVE_LAST_LOGGED_LABEL,
               IDC_LIVE_TOTAL, IDC_LIVE_TOTAL_LABEL},
              false);
}

void InputConfigDialog::ForgetWaitingCodes() {
    // A pass that ended before it was stopped may have left codes that belong to it alone.
    MSG message;
    while (PeekMessageA(&message, *this, kNotifyMessage, kNotifyMessage, PM_REMOVE) != FALSE) {
    }
}

void InputConfigDialog::StartReading() {
    EnableItems({IDC_LIVE_PREVIOUS, IDC_LIVE_NEXT, IDC_LIVE_SET}, false);
    HideValues();
    Item(IDC_LIVE_READ).SetText(win::LoadText(IDS_LIVE_CANCEL_READ));
    Item(IDC_LIVE_READ).Enable();
    for (const int edit : {IDC_LIVE_CURRENT, IDC_LIVE_LAST_LOGGED, IDC_LIVE_TOTAL}) Item(edit).SetText("");
    ShowWorking();
    Runner().Finish();
    ForgetWaitingCodes();
    model_.stop = false;
    Runner().Start(*this, [this](ToolHost& host) { RunLiveReading(context_.link, host, model_, words_); });
}

void InputConfigDialog::StopReading() {
    model_.stop = true;
    Runner().Finish();
    ForgetWaitingCodes();
    model_.stop = false;
}

void InputConfigDialog::ReadOrStop() {
    if (!Runner().Busy()) return StartReading();
    EnableItems({IDC_LIVE_PREVIOUS, IDC_LIVE_NEXT, IDC_LIVE_READ, IDC_LIVE_SET, IDC_LIVE_CLOSE}, false);
    StopReading();
    ShowReadingEnded();
}

void InputConfigDialog::ChangeChannel(bool upwards) {
    StopReading();
    model_.channel = NextLiveChannel(model_, model_.channel, upwards);
    StartReading();
}

void InputConfigDialog::SetInput() {
    EnableItems({IDC_LIVE_PREVIOUS, IDC_LIVE_NEXT, IDC_LIVE_SET}, false);
    StopReading();
    // Owned by this dialog, which stays disabled while the value is asked for.
    const bool changed =
        SetInputDialog::Ask(*this, {valueText_, unitsText_, labelText_}, context_.link.State().notepad, model_);
    if (changed) {
        StartWrite();
    } else {
        StartReading();
    }
}

void InputConfigDialog::StartWrite() {
    Item(IDC_LIVE_STATUS).SetText(win::LoadText(IDS_LIVE_WRITING));
    model_.stop = false;
    EnableItems({IDC_LIVE_PREVIOUS, IDC_LIVE_NEXT, IDC_LIVE_SET}, false);
    HideValues();
    Item(IDC_LIVE_READ).SetText(win::LoadText(IDS_LIVE_CANCEL_READ));
    // A write runs to its end.
    Item(IDC_LIVE_READ).Enable(false);
    for (const int edit : {IDC_LIVE_CURRENT, IDC_LIVE_LAST_LOGGED, IDC_LIVE_TOTAL}) Item(edit).SetText("");
    ShowWorking();
    writing_ = true;
    Runner().Start(*this, [this](ToolHost& host) { WriteInputValues(context_.link, host, model_); });
}

void InputConfigDialog::CloseTool() {
    if (leaving_) return;
    leaving_ = true;
    EnableItems({IDC_LIVE_PREVIOUS, IDC_LIVE_NEXT, IDC_LIVE_READ, IDC_LIVE_SET, IDC_LIVE_CLOSE}, false);
    // A notepad cut off halfway would lose the logger's records: the write is let end first.
    while (writing_ && Runner().Busy()) {
        win::RunWaitingMessages({.dialogKeys = false});
        MsgWaitForMultipleObjects(0, nullptr, FALSE, kPumpSlice, QS_ALLINPUT);
    }
    model_.stop = true;
    End(IDCANCEL);
}

}  // namespace qarv::comms
