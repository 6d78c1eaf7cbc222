// Tunebench's MDI frame: it reads the image from the logger through the comms handler, or opens an image file, shows
// its panels, and on exit sends the changes and the user's orders back.
#pragma once

#include <optional>
#include <string>

#include "configeditor/core/paste_plan.h"
#include "configeditor/ui/comms_request.h"
#include "configeditor/ui/panel_host.h"
#include "win/window.h"

namespace qarv::config {

class EditorFrame final : public win::Window {
public:
    // Without a path the image is read from the logger first.
    explicit EditorFrame(const std::optional<std::string>& imageFile);

    // False when the program is to end at once.
    [[nodiscard]] bool Open(int show);

protected:
    LRESULT Default(const win::Message& message) override;

private:
    void AddCommands();
    void AddCommandMessages();
    [[nodiscard]] bool LoadPanels();
    void Unsupported();
    void Update();
    void StartStop();
    void Close();
    [[nodiscard]] bool RunExitDialog(bool startStop);
    [[nodiscard]] bool SendExitJob(const ExitChoices& choices, HWND owner);
    void Copy() const;
    void Paste();
    void PasteTables(HGLOBAL clipboardImage, const std::vector<PanelTable>& selected);
    [[nodiscard]] std::string ClipboardDescription() const;
    void DestroyFrame();

    std::string imagePath_;
    bool offline_;
    RECT workArea_{};
    HWND client_ = nullptr;
    std::optional<PanelHost> host_;
    CommsRequests requests_;
    int accessLevel_ = 0;
    UINT clipboardFormat_;
};

}  // namespace qarv::config
