// "Logger Communications Setup": shown while the port search runs, with a bar that fills in 30 seconds. The search
// tells it by message 1020 that it searches every port, or that it found no logger.
#pragma once

#include <atomic>

#include "win/controls.h"
#include "win/dialog.h"

namespace qarv::comms {

// Message 1020 of the comms handler's windows: a code in wParam and a detail in lParam.
inline constexpr UINT kNotifyMessage = 0x3FC;

class SearchDialog : public win::Dialog {
public:
    // The handle is set while the dialog is there to hear.
    explicit SearchDialog(std::atomic<HWND>& handle);

    // lParam of message 1020.
    static constexpr LPARAM kNoLoggerFound = 0;
    static constexpr LPARAM kSearchingAllPorts = 1;

private:
    void OnCreate() override;
    void OnCancel() override;
    void ShowBar() const;
    void ReportNoLogger();
    void End(int result);

    std::atomic<HWND>& handle_;
    DWORD startTick_ = 0;
    win::Animation animation_;
};

}  // namespace qarv::comms
