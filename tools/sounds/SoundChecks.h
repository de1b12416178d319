#pragma once
// The numbers each recording must meet; every function lists what is wrong, empty when fine.

#include <string>
#include <vector>

#include "Measure.h"

namespace sounds {

using Problems = std::vector<std::string>;

Problems CheckGunShot(Samples samples);
Problems CheckAsteroidBoom(Samples samples);
Problems CheckShipBoom(Samples samples);
Problems CheckLevelDone(Samples samples);
Problems CheckHighScore(Samples samples);

} // namespace sounds
