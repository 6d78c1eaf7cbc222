// "Exit Logger Settings Editor", and the same dialog as "Start/Stop Logger": what to send to the logger on the way.
#pragma once

#include <functional>
#include <optional>

#include "configeditor/core/editor_image.h"
#include "win/dialog.h"

namespace qarv::config {

class ExitDialog final : public win::Dialog {
public:
    // `send` writes the image out and runs the job with the dialog as its owner; false keeps the dialog open.
    ExitDialog(bool startStop, bool vsk, bool modified, std::function<bool(const ExitChoices&, HWND owner)> send);

protected:
    void OnInit() override;
    void OnOk() override;

private:
    [[nodiscard]] bool Checked(int id) const;
    void Check(int id) const;
    void StartLoggingClicked();
    void SetClockClicked();

    bool startStop_;
    bool vsk_;
    bool modified_;
    std::function<bool(const ExitChoices&, HWND owner)> send_;
};

}  // namespace qarv::config
