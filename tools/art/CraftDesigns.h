#pragma once
// The four ships and the missile in their own coordinates: nose up (toward -y), the turning
// point at the origin, sizes in pixels. Ships stay within a radius of 15, the missile within 10.

#include "CraftRenderer.h"

namespace art {

Craft Ship1Design();   // grey jet, swept wings at the rear, long thin nose, blue cockpit, red tips
Craft Ship2Design();   // grey triangle with red edges and a blue cockpit near its point
Craft Ship3Design();   // light grey jet with a blue stripe, red wing and tail tips
Craft Ship4Design();   // long thin grey body, blue rear section, two curved yellow arms
Craft MissileDesign(); // thin grey shaft, small red fins, blue flame; 20 px nose to flame

} // namespace art
