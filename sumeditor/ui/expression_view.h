// Shows an expression as coloured text with a tooltip on each letter, and lets the user select a part of it.
#pragma once

#include <windows.h>

#include <richedit.h>

#include "sumeditor/core/expression.h"
#include "win/window.h"

namespace qarv::sumeditor {

class CCalcRichEditCtrl : public win::Subclass {
public:
    using Describer = std::function<std::string(const Operand&)>;

    CCalcRichEditCtrl(Describer describe, Action onSelection);

    void Create(HWND dialog);

    // A new expression starts without a selection. It must live until the next one is shown.
    void ShowExpression(const Expression& expression);

    // After a change: the selection stays where it was, on whichever part is there now.
    void Refresh();

    [[nodiscard]] const std::optional<Part>& Selected() const { return selected_; }

private:
    void Redraw();
    void PlaceTooltips();

    void BeginDrag(int x);
    void DragTo(int x);
    void EndDrag(int x);
    void Snap();
    void ShowMenu(POINT onScreen);
    void OnRightButton(const win::Message& press);
    void OnMenuRequest(const win::Message& request);

    [[nodiscard]] POINT CaretPoint(int position) const;
    [[nodiscard]] std::optional<int> CharacterAt(int x) const;
    [[nodiscard]] CHARRANGE Selection() const;
    void Select(CHARRANGE range) const { Send(EM_EXSETSEL, 0, &range); }

    Describer describe_;
    Action onSelection_;
    win::WindowRef tooltips_;
    const Expression* expression_ = nullptr;
    std::optional<Part> selected_;
    std::optional<CHARRANGE> dragOrigin_;
};

}  // namespace qarv::sumeditor
