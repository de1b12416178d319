#pragma once
// Smooth value noise from a fixed seed: the same numbers on every run and every machine.

#include <cstdint>

namespace art {

// 0..1, smooth between whole-number lattice points.
double ValueNoise(double x, double y, std::uint32_t seed);
// Several octaves of value noise, 0..1, fine detail over coarse shapes.
double FractalNoise(double x, double y, std::uint32_t seed, int octaves);

} // namespace art
