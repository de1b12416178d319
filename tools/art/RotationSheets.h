#pragma once
// Rotation sets: 36 frames row by row in a 6x6 grid, frame k turned 10*k degrees clockwise
// from nose up.

#include <string>

#include "CraftRenderer.h"
#include "Picture.h"

namespace art {

constexpr int kRotationFrames = 36;
constexpr int kRotationColumns = 6;

// 192x192, 8 bits per pixel with the shared table, black background; turns about (16, 16).
Picture ShipSheet(std::string name, const Craft& craft);
// 144x120 direct colour, black background; the missile fills the left 20x20 of each 24x20
// cell and turns about the centre of that square.
Picture MissileSheet(const Craft& craft);

} // namespace art
