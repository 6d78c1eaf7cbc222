#include "win/drag_drop.h"

#include "win/message_loop.h"

namespace qarv::win {
namespace {

class DropSource final : public ComObject<IDropSource> {
public:
    STDMETHODIMP QueryContinueDrag(BOOL escapePressed, DWORD keys) override {
        if (escapePressed || (keys & MK_RBUTTON) != 0) return DRAGDROP_S_CANCEL;
        return (keys & MK_LBUTTON) != 0 ? S_OK : DRAGDROP_S_DROP;
    }

    STDMETHODIMP GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }
};

class DropTarget final : public ComObject<IDropTarget> {
public:
    DropTarget(std::function<bool(IDataObject&)> accepts, std::function<void(IDataObject&)> take)
        : accepts_(std::move(accepts)), take_(std::move(take)) {}

    STDMETHODIMP DragEnter(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override {
        accepted_ = Guarded(false, [&] { return accepts_(*data); });
        return DragOver(keys, point, effect);
    }

    STDMETHODIMP DragOver(DWORD, POINTL, DWORD* effect) override {
        *effect &= accepted_ ? DROPEFFECT_COPY : DROPEFFECT_NONE;
        return S_OK;
    }

    STDMETHODIMP DragLeave() override { return S_OK; }

    STDMETHODIMP Drop(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override {
        DragEnter(data, keys, point, effect);
        if (*effect != DROPEFFECT_NONE) Guarded([&] { take_(*data); });
        return S_OK;
    }

private:
    std::function<bool(IDataObject&)> accepts_;
    std::function<void(IDataObject&)> take_;
    bool accepted_ = false;
};

}  // namespace

DWORD DragData(IDataObject& data, DWORD allowedEffects) {
    DWORD effect = DROPEFFECT_NONE;
    const HRESULT result = DoDragDrop(&data, MakeCom<DropSource>().Get(), allowedEffects, &effect);
    return result == DRAGDROP_S_DROP ? effect : DROPEFFECT_NONE;
}

bool IsDraggedOutOf(HWND window, const RECT& onScreen) {
    std::optional<bool> outcome;
    const auto watch = [&](const MSG& message) {
        if (message.message == WM_MOUSEMOVE && !PtInRect(&onScreen, message.pt)) outcome = true;
        if (message.message == WM_LBUTTONUP || message.message == WM_RBUTTONDOWN) outcome = false;
        if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE) outcome = false;
        return message.message == WM_KEYDOWN || (message.message >= WM_MOUSEFIRST && message.message <= WM_MOUSELAST);
    };
    SetCapture(window);
    RunMessagesUntil([&] { return outcome || GetCapture() != window; }, {.filter = watch});
    ReleaseCapture();
    return outcome.value_or(false);
}

void AcceptDrops(MessageTarget& window, std::function<bool(IDataObject&)> accepts,
                 std::function<void(IDataObject&)> take) {
    RegisterDragDrop(window, MakeCom<DropTarget>(std::move(accepts), std::move(take)).Get());
    window.Observe(WM_DESTROY, [handle = window.Handle()] { RevokeDragDrop(handle); });
}

}  // namespace qarv::win
