// The main dialog: a tab for each route by which recordings reach the PC, and the commands of the other programs.
#pragma once

#include <array>
#include <functional>
#include <memory>

#include "local/ui/pages.h"
#include "win/dialog.h"
#include "win/handles.h"
#include "win/tab_keys.h"

namespace qarv::local {

enum class RouteKind { Logger = 0, Workabout = 1, PsionII = 2 };

class CLocalDlg final : public win::Dialog, public RouteHost {
public:
    // The function learns the dialog's window as soon as it exists.
    CLocalDlg(datafiles::DataLibrary& library, std::function<void(HWND)> opened);
    ~CLocalDlg() override;

    HWND MainWindow() const override { return Handle(); }
    void SelectRouteByLetter(char letter) override;
    bool ResizeForSelectionList(bool shrink) override;
    void SetLoggerBaud(int choice) override { loggerBaud_ = choice; }
    int LoggerBaud() const override { return loggerBaud_; }
    datafiles::DataLibrary& Library() override { return library_; }

    // Keeps the tab and the baud rate for the next start.
    void SaveSettings() const;

private:
    void OnCreate() override;
    void OnOk() override { Close(IDOK); }

    void BuildRouteTabs();
    void CreateCurrentPage();
    void OnSelChangeTab();
    void RebuildRoutes();
    [[nodiscard]] std::optional<RouteKind> RouteAt(int position) const;

    datafiles::DataLibrary& library_;
    std::function<void(HWND)> opened_;
    std::array<int, 3> tabOfRoute_{-1, -1, -1};
    std::array<std::unique_ptr<RoutePage>, 3> pageAt_;
    int current_ = 0;
    int loggerBaud_ = 0;
    win::OwnedImageList images_;
    win::TabKeys tabKeys_;
};

}  // namespace qarv::local
