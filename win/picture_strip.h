// Strips of small pictures (toolbar buttons, list icons) drawn for 96 DPI, brought to the size that this screen needs.
#pragma once

#include "win/handles.h"

namespace qarv::win {

// A copy of a 32-bit strip with each picture resampled to the size given. Every pixel of a copy is the mean of the
// area of its own picture that it covers, weighted by opacity, so that no picture bleeds into the next and clear
// pixels lend no colour. None when the strip is not a 32-bit DIB section.
[[nodiscard]] OwnedBitmap ResampledStrip(HBITMAP strip, int pictureWidth, SIZE pictureSize);

}  // namespace qarv::win
