// The window of a packet logger's scratch pad: one field of free text over the whole window.
#include "panels/core/scratch_pad.h"
#include "panels/kivods21/ids.h"
#include "panels/skeleton/panel_window.h"
#include "win/controls.h"
#include "win/module.h"

namespace qarv::panels {
namespace {

class ScratchPadPanel final : public PanelWindow {
public:
    ScratchPadPanel() {
        OnFieldChanged(IDC_SCRATCH_TEXT, [this](const std::string& typed) { pad_->SetText(typed); });
        OnControl(IDC_SCRATCH_TEXT, EN_KILLFOCUS, [this] { ShowInField(IDC_SCRATCH_TEXT, pad_->Text()); });
        On(WM_SIZE, [this](const win::Message& message) -> win::Reply {
            MoveWindow(Item(IDC_SCRATCH_TEXT), 0, 0, LOWORD(message.lParam), HIWORD(message.lParam), TRUE);
            return win::kUnhandled;
        });
        On(WM_SYSCOMMAND, [](const win::Message& message) -> win::Reply {
            if ((message.wParam & 0xFFF0) == SC_MAXIMIZE) return 0;
            return win::kUnhandled;
        });
    }

private:
    bool Build() override {
        LoggerTable* table = OwnTable();
        if (table == nullptr) return false;
        pad_ = ScratchPad::Of(*table);
        if (!pad_) return false;
        const win::Edit field(
            AddEdit(IDC_SCRATCH_TEXT, {}, pad_->Text(), ES_MULTILINE | ES_AUTOVSCROLL | ES_OEMCONVERT | WS_VSCROLL));
        field.SetLimit(static_cast<int>(pad_->Length()));
        return true;
    }

    std::string StrategyName() const override { return win::LoadText(IDS_SCRATCH_STRATEGY_NAME); }
    std::string TableName() const override { return win::LoadText(IDS_SCRATCH_TABLE_NAME); }

    void Paste(const LoggerImage& clipboard, int sourceTable) override {
        const LoggerTable* source = clipboard.FindTableRecord(sourceTable);
        if (source == nullptr) return;
        LoggerTable copy = *source;
        if (const auto view = ScratchPad::Of(copy)) pad_->PasteFrom(*view);
    }

    std::optional<ScratchPad> pad_;
};

}  // namespace

const PanelLibrary& ThisPanelLibrary() {
    static const PanelLibrary library{IDM_KIVODS21, IDI_KIVODS21, [] { return std::make_unique<ScratchPadPanel>(); }};
    return library;
}

}  // namespace qarv::panels
