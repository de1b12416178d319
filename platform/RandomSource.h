#pragma once
// The program's one pseudo-random generator. Never reseeded, so every run deals the same.

#include <cstdint>

class RandomSource {
  public:
    // A whole number in 0..range-1 (0 for a range below 1).
    std::int32_t Next(std::int32_t range) {
        state_ = state_ * 134775813u + 1u; // mod 2^32 by the width of the type
        if (range < 1) return 0;
        return static_cast<std::int32_t>((std::uint64_t(state_) * std::uint32_t(range)) >> 32);
    }
    std::uint32_t State() const { return state_; }
    // A network session starts every machine's battle on the host's state; a battle put back
    // to a saved tick takes that tick's.
    void SetState(std::uint32_t state) { state_ = state; }

  private:
    std::uint32_t state_ = 0;
};
