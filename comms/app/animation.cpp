#include "comms/app/animation.h"

#include <commctrl.h>

#include "comms/jobs/progress_texts.h"
#include "win/screen.h"
#include "win/window.h"

namespace qarv::comms {

win::Animation CreateAnimationControl(HWND dialog, int placeholder, int animation) {
    const win::WindowRef marker = win::WindowRef(dialog).Item(placeholder);
    const RECT place = marker.Bounds();
    // The size of every animation's frames, which stays on any screen: it goes in the middle of the placeholder, which
    // grows with the dialog's font.
    constexpr int kWidth = 240;
    constexpr int kHeight = 60;
    const int left = place.left + (win::Width(place) - kWidth) / 2;
    const int top = place.top + (win::Height(place) - kHeight) / 2;
    // The control takes the placeholder's id, so the placeholder goes.
    DestroyWindow(marker);
    const win::Animation control(win::CreateControl(ANIMATE_CLASSA, {.style = WS_CHILD | ACS_TRANSPARENT | ACS_TIMER,
                                                                     .bounds = win::RectAt(left, top, kWidth, kHeight),
                                                                     .parent = dialog,
                                                                     .id = placeholder}));
    if (control.Open(animation)) control.Show();
    return control;
}

void SetAnimationState(const win::Animation& control, AnimationAction action, int clip, int frame) {
    const ClipFrames frames = FramesOfClip(clip);
    // A clip that plays goes on over a frame asked for, unless it is stopped first.
    if (action != AnimationAction::Close) control.Stop();
    switch (action) {
        case AnimationAction::Close: control.Send(ACM_OPENA, 0, 0); break;
        case AnimationAction::Stop: control.Stop(); break;
        case AnimationAction::LoopStart:
            control.Play(0, frames.a == 0 ? win::Animation::kLastFrame : frames.a - 1);
            break;
        case AnimationAction::ShowA:
        case AnimationAction::ShowAToo: control.ShowFrame(frames.a); break;
        case AnimationAction::LoopAToB: control.Play(frames.a, frames.b - 1); break;
        case AnimationAction::ShowB: control.ShowFrame(frames.b); break;
        case AnimationAction::ShowFrame: control.ShowFrame(frame); break;
    }
}

}  // namespace qarv::comms
