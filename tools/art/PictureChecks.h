#pragma once
// Checks run on every picture before anything is written; each throws std::runtime_error
// naming the picture and the fault.

#include "Picture.h"

namespace art {

// Only the background may turn into the see-through colour on a 16-bit display.
void CheckSeeThroughSafety(const Picture& p);
// No entry but the two see-through ones turns into black or white on a 16-bit display.
void CheckSharedPalette();
void CheckLayout(const Picture& p, int width, int height, int bits, int frameWidth,
                 int frameHeight);
// Every frame shows something, all of it within `radius` of the turning point.
void CheckRotationFrames(const Picture& p, double pivotX, double pivotY, double radius);
// Every pixel on the edge of a craft is bright enough to read against black.
void CheckEdgesReadable(const Picture& p, int darkestChannel);
void CheckMissileRightColumnsEmpty(const Picture& p);
void CheckExplosionExtents(const Picture& p);
void CheckPointerTip(const Picture& p);

} // namespace art
