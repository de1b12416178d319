#pragma once
// The 256-entry colour table shared by the four ships and the explosion, and the
// 16-entry table of the small 4-bit pictures.

#include <cstdint>
#include <vector>

#include "Color.h"

namespace art {

constexpr std::uint8_t kShipKeyIndex = 0;        // black, see-through in the ships
constexpr std::uint8_t kExplosionKeyIndex = 255; // white, see-through in the explosion

// Surface colours of the craft; the table holds light and dark ramps of each.
constexpr Rgb kHullGrey{150, 153, 162};
constexpr Rgb kPaleHullGrey{196, 199, 207};
constexpr Rgb kCockpitBlue{40, 105, 235};
constexpr Rgb kEngineBlue{30, 78, 215};
constexpr Rgb kTrimRed{215, 38, 32};
constexpr Rgb kArmYellow{238, 196, 36};

const std::vector<Rgb>& SharedPalette();
// The nearest entry that is neither see-through colour.
std::uint8_t NearestCraftIndex(Colour c);
// The nearest entry of the fire ramp.
std::uint8_t NearestFireIndex(Colour c);
// Fire from cooling embers (heat 0) to the hottest pale yellow (heat 1).
Colour FireColour(double heat);

// The classic 16-colour table: teal, red, maroon, silver, grey, blue and the rest.
const std::vector<Rgb>& SixteenColourPalette();
std::uint8_t SixteenColourIndex(Rgb c);

} // namespace art
