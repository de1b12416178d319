#pragma once
// The small pictures drawn pixel by pixel: the red arrow, the blue mouse pointer and the dot.

#include "Picture.h"

namespace art {

// 15x15, 4 bits per pixel, on teal; only the top left 13x13 is ever shown.
Picture ArrowPicture();
// 15x15, 8 bits per pixel, on teal; the tip, its first blue pixel, at column 3, row 1.
Picture PointerPicture();
// 1x1, 4 bits per pixel: one pure blue pixel, its own see-through colour.
Picture DotPicture();

constexpr int kPointerTipX = 3;
constexpr int kPointerTipY = 1;

} // namespace art
