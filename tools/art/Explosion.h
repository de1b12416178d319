#pragma once
// The explosion: 8 frames of 32x32 in one row, a fireball on white that flares up and dies away.

#include "Picture.h"

namespace art {

struct FireExtent {
    int width;
    int height;
};

constexpr FireExtent kExplosionExtents[8] = {{7, 9},   {12, 13}, {19, 17}, {29, 28},
                                             {32, 32}, {27, 26}, {19, 20}, {11, 10}};

// Left and top of the fire's box in its 32x32 cell.
constexpr int FireLeft(FireExtent e) {
    return (32 - e.width) / 2;
}
constexpr int FireTop(FireExtent e) {
    return (32 - e.height) / 2;
}

Picture ExplosionStrip();

} // namespace art
