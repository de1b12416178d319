#pragma once
// How a surface colour looks under more or less light. The craft shader and the colour
// table both use it, so every shade the shader makes has a close entry in the table.

#include <algorithm>

#include "Color.h"

namespace art {

// brightness 1 is the colour itself; below 1 it darkens, above 1 it fades toward white.
inline Colour Tone(Rgb base, double brightness) {
    const Colour c = ToColour(base);
    if (brightness <= 1.0) return c * std::max(brightness, 0.0);
    return Mix(c, ToColour(kWhite), std::min(brightness - 1.0, 0.85));
}

} // namespace art
