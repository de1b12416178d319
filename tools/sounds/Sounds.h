#pragma once
// One recipe per sound. Each returns exactly its sample count of levels, as distances from
// silence in 8-bit sample steps (so +-128 is full scale), ready for Quantise.

#include <cstddef>
#include <vector>

namespace sounds {

inline constexpr std::size_t kGunShotSamples = 2151;
inline constexpr std::size_t kAsteroidBoomSamples = 7748;
inline constexpr std::size_t kShipBoomSamples = 11360;
inline constexpr std::size_t kLevelDoneSamples = 17855;
inline constexpr std::size_t kHighScoreSamples = 41926;

std::vector<double> MakeGunShot();
std::vector<double> MakeAsteroidBoom();
std::vector<double> MakeShipBoom();
std::vector<double> MakeLevelDone();
std::vector<double> MakeHighScore();

} // namespace sounds
