// The panels of the image being edited: the libraries loaded for its table kinds, one MDI child per table, and copy and
// paste of whole images through the clipboard.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/formats/logger_image.h"
#include "configeditor/core/editor_image.h"
#include "win/handles.h"
#include "win/window_ref.h"

namespace qarv::config {

struct PanelEntry {
    win::WindowRef window;
    int kind = 0;  // As the image holds it.
    int number = 0;
};

enum class LoadResult { Loaded, Unreadable };

class PanelHost {
public:
    PanelHost(win::WindowRef frame, win::WindowRef client) : frame_(frame), client_(client) {}

    // Reads the image file and makes its panels. Only the working file is deleted once read.
    [[nodiscard]] LoadResult Load(const std::string& path);
    [[nodiscard]] bool HasImage() const { return image_ != nullptr; }
    [[nodiscard]] LoggerImage& Image() { return *image_; }
    [[nodiscard]] const LoggerImage& Image() const { return *image_; }
    [[nodiscard]] const Bytes& HeaderAtLoad() const { return headerAtLoad_; }
    // The image with the bytes that it holds to spare, as the working file and the clipboard get it.
    [[nodiscard]] std::optional<Bytes> Block() const;

    // Destroys the panel windows and lets the image go.
    void CloseAll();

    [[nodiscard]] const std::vector<PanelEntry>& Panels() const { return panels_; }
    [[nodiscard]] bool IsLibraryLoaded(bool vsk, int kind) const;

    // Writes the whole image; false when that fails.
    [[nodiscard]] bool WriteWorkingFile() const;

    // What a panel answers to 501 or 502; empty when it gives nothing.
    [[nodiscard]] static std::string AskName(HWND panel, std::uint32_t command);

    void SendToPanels(std::uint32_t command, LPARAM parameter) const;

    void Place(const RECT& workArea) const;

private:
    [[nodiscard]] bool EnsureLibrary(bool vsk, int kind);
    void MakeWindow(const PanelWindowPlan& plan, bool loggerRunning, bool firstWindow);
    [[nodiscard]] std::string Title(const PanelWindowPlan& plan) const;
    void FitFrameToChannels() const;

    win::WindowRef frame_;
    win::WindowRef client_;
    std::unique_ptr<LoggerImage> image_;
    Bytes headerAtLoad_;
    Bytes spare_;
    std::vector<PanelEntry> panels_;
    std::map<std::string, win::OwnedModule> libraries_;
};

}  // namespace qarv::config
