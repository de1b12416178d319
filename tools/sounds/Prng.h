#pragma once
// A tiny seeded generator (splitmix64) so every run of the generator writes the same bytes.

#include <cstdint>

namespace sounds {

class Prng {
  public:
    explicit Prng(std::uint64_t seed) : state_(seed) {}

    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
    // Uniform in [-1, 1): white noise.
    double Signed() { return 2.0 * Unit() - 1.0; }

  private:
    std::uint64_t state_;
};

} // namespace sounds
