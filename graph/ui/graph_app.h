// What lasts for Graph's whole run: its settings, folders, data file library and printer.
#pragma once

#include "common/suite/data_library_binding.h"
#include "common/suite/ini_profile.h"
#include "graph/core/columns.h"
#include "graph/core/environment.h"
#include "win/disk.h"
#include "win/printing.h"

namespace qarv::graph {

class CGraphApp final : public Host, win::Pinned {
public:
    explicit CGraphApp(StartupOptions options);

    [[nodiscard]] const Environment& Env() const { return environment_; }
    [[nodiscard]] const Profile& WinIni() const { return winIni_; }
    [[nodiscard]] win::PrinterSetup& Printer() { return printer_; }

    // Where the user last added a file from.
    [[nodiscard]] const std::string& CurrentDataFolder() const { return currentDataFolder_; }
    void SetCurrentDataFolder(std::string folder) { currentDataFolder_ = std::move(folder); }

    [[nodiscard]] static Columns DefaultColumns();
    static void SaveDefaultColumns(const Columns& columns);

    // It owns the program's message boxes while it is on the screen.
    void SetMainWindow(HWND window) { mainWindow_ = window; }
    int ShowMessage(const std::string& text, UINT style = MB_ICONEXCLAMATION) const;

    [[nodiscard]] std::string Text(int id) const override;
    void Warn(int id) override { ShowMessage(Text(id)); }
    [[nodiscard]] std::string LongPath(const std::string& path) const override;

private:
    win::Disk disk_;
    suite::DataLibraryBinding library_;
    suite::IniProfile winIni_;
    suite::IniProfile settings_;
    suite::IniProfile shippedConversions_;
    suite::IniProfile userConversions_;
    UnitConversions conversions_{shippedConversions_, userConversions_};
    Environment environment_;
    win::PrinterSetup printer_{DMORIENT_LANDSCAPE};
    std::string currentDataFolder_;
    win::WindowRef mainWindow_;
};

}  // namespace qarv::graph
