// The GSM logger's diagnostics ("Ombrel Diagnostics"): the report of its settings and the commentary on its talk
// with its modem, one action at a time.
#pragma once

#include "comms/app/tool_dialogs.h"
#include "comms/tools/ombrel_diagnostics.h"

namespace qarv::comms {

class OmbrelDiagnosticsDialog final : public ToolDialog {
public:
    explicit OmbrelDiagnosticsDialog(ToolContext& context);

private:
    void OnCreate() override;
    void OnOk() override { Exit(); }
    void OnCancel() override { Exit(); }
    void OnCode(std::uint32_t code, std::int64_t detail) override;

    void StartWatch(WatchRequest request);
    void StartAction(ToolRunner::Work work);
    void Ended(int status, bool succeeded);
    void EnableActions(bool enabled) const;
    void ShowText() const;
    void Exit();

    ToolContext& context_;
    WatchText text_;
    bool watching_ = false;
};

}  // namespace qarv::comms
