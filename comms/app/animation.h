// The animations of the comms handler's dialogs: a control put where the template has a placeholder, and the states
// that its clips are shown in.
#pragma once

#include "win/controls.h"

namespace qarv::comms {

enum class AnimationAction {
    Close = 0,
    Stop = 1,
    LoopStart = 2,  // Frames 0 to a-1 over and over; all of them for a of 0.
    ShowA = 3,
    ShowAToo = 4,
    LoopAToB = 5,
    ShowB = 6,
    ShowFrame = 7,
};

// In the middle of the placeholder, 240 by 60 pixels. It is shown only when the animation opened.
win::Animation CreateAnimationControl(HWND dialog, int placeholder, int animation);

void SetAnimationState(const win::Animation& control, AnimationAction action, int clip, int frame = 0);

}  // namespace qarv::comms
