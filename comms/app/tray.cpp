#include "comms/app/tray.h"

#include "comms/res/app_ids.h"
#include "win/module.h"

namespace qarv::comms {
namespace {

constexpr UINT kIconId = 101;
constexpr UINT kTrayCallback = WM_USER + 101;

}  // namespace

Tray::Tray(win::MessageTarget& window, std::function<void()> onDoubleClick)
    : window_(window),
      idle_(win::LoadIconResource(IDI_IDLE, win::IconSize::Small)),
      sending_(win::LoadIconResource(IDI_SENDING, win::IconSize::Small)),
      receiving_(win::LoadIconResource(IDI_RECEIVING, win::IconSize::Small)),
      icon_(window, kIconId, kTrayCallback) {
    window.On(kTrayCallback, [onDoubleClick = std::move(onDoubleClick)](const win::Message& message) {
        if (message.lParam == WM_LBUTTONDBLCLK) onDoubleClick();
    });
}

void Tray::Add() {
    icon_.Add(idle_.get(), win::LoadText(IDS_TRAY_NO_PORTS));
}

void Tray::ShowPortInUse(int portNumber) {
    window_.PostAction(
        [=, this] { icon_.SetTip(fmt::format("{} Com{}.", win::LoadText(IDS_TRAY_PORTS_USED), portNumber)); });
}

void Tray::ShowPortFree() {
    window_.PostAction([this] { icon_.SetTip(win::LoadText(IDS_TRAY_NO_PORTS)); });
}

void Tray::ShowTraffic(Traffic traffic) {
    window_.PostAction([=, this] { icon_.SetIcon(IconFor(traffic)); });
}

HICON Tray::IconFor(Traffic traffic) const {
    if (traffic == Traffic::None) return idle_.get();
    return traffic == Traffic::Sending ? sending_.get() : receiving_.get();
}

}  // namespace qarv::comms
