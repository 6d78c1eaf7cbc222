// "Input Configuration": live readings of a VSK logger's inputs, one channel at a time, and "Set Input Values", in
// which the user gives the value that an analogue or shaft input is to show.
#pragma once

#include "comms/app/tool_dialogs.h"
#include "comms/tools/live_readings.h"

namespace qarv::comms {

class InputConfigDialog final : public ToolDialog {
public:
    explicit InputConfigDialog(ToolContext& context);

private:
    void OnCreate() override;
    void OnCancel() override { CloseTool(); }
    void OnCode(std::uint32_t code, std::int64_t detail) override;

    // Code 13 or 12 into the current value, code 14 into the last logged one.
    void ShowReading(std::int64_t detail, bool current);
    void ShowTotal();
    void ShowReadingEnded();
    void ShowReadFailure();
    void ShowPulse();
    [[nodiscard]] std::string ValueText(float value) const;

    void StartReading();
    void StopReading();
    void ReadOrStop();
    void ChangeChannel(bool upwards);
    void SetInput();
    void StartWrite();
    void CloseTool();
    void HideValues();
    void ForgetWaitingCodes();

    ToolContext& context_;
    LiveInputModel model_;
    LiveWords words_;
    unsigned pulses_ = 0;
    bool settingsRead_ = false;
    bool writing_ = false;
    bool leaving_ = false;
    // The last current reading, for "Set Input Values".
    std::string valueText_;
    std::string unitsText_;
    std::string labelText_;
};

}  // namespace qarv::comms
