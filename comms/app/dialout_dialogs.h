// "Logger Dial-Out and Alarms Editor" and its two advanced dialogs. The editor shows what its conversation
// (comms/tools/dialout.h) read, keeps the user's edits in the same settings, and writes them back on "Update Logger".
#pragma once

#include "comms/app/tool_dialogs.h"
#include "comms/tools/dialout.h"

namespace qarv::comms {

class DialOutDialog final : public ToolDialog {
public:
    explicit DialOutDialog(ToolContext& context);

private:
    void OnCreate() override;
    void OnCancel() override;
    void OnCode(std::uint32_t code, std::int64_t detail) override;

    void EnablePage(bool enabled);
    void EnableWakeUp(bool enabled);
    void ShowNumbers();
    void ShowGsmNumbers();
    void ShowWakeTime();
    void ShowAlarmWindow();
    void FillAlarmList();
    void RefreshRow(int channel);
    void Select(int row);
    void EndEdit(bool allowUpdate);
    void ClearChannelAlarm();
    void EnableChannelAlarm();
    void AllowUpdate();
    bool ReadPage();
    void Update();
    void Step(int field, int up);
    [[nodiscard]] DialOutWords Words() const;
    [[nodiscard]] ByteView Notepad() const { return context_.link.State().notepad; }

    ToolContext& context_;
    DialOutSettings settings_;
    int selected_ = -1;  // The channel being edited.
    bool controlsEnabled_ = false;
    bool writing_ = false;
    bool thresholdsEditable_ = false;
};

// "Advanced Dial-Out Settings": each change goes into the settings, and the dialog is drawn again from them.
class AdvancedDialOutDialog final : public win::Dialog {
public:
    explicit AdvancedDialOutDialog(DialOutSettings& settings);

private:
    void OnCreate() override;
    void OnOk() override;
    void OnCancel() override { OnOk(); }
    void Show();
    void Change(DialOutChange change, int value);

    DialOutSettings& settings_;
};

// "Advanced Channel Alarm Settings" of one channel.
class AdvancedAlarmDialog final : public win::Dialog {
public:
    AdvancedAlarmDialog(DialOutSettings& settings, int channel);

private:
    void OnCreate() override { Show(); }
    void OnOk() override { Close(IDOK); }
    void OnCancel() override { Close(IDOK); }
    void Show();
    void Change(AlarmChange change, int value);

    DialOutSettings& settings_;
    int channel_;
};

}  // namespace qarv::comms
