#pragma once
// How many ticks ahead a machine sends its players' commands. In lockstep, about half the round
// trip in frames, plus one, so that they arrive before anyone needs them; with rollback the
// player's own choice, 0 (their ship acts at once) by default.

#include <algorithm>
#include <cstdint>

namespace net {

constexpr int kMinInputDelay = 0; // a rollback session runs its own players at once
constexpr int kMaxChosenInputDelay = 8;
constexpr int kMaxInputDelay = 15;

constexpr int InputDelayFor(std::uint32_t roundTripMs, int ticksPerSecond = 60) {
    const std::uint64_t halfTripTicks =
        std::uint64_t(roundTripMs) * std::uint64_t(ticksPerSecond) / 2000;
    return int(std::clamp<std::uint64_t>(halfTripTicks + 1, kMinInputDelay, kMaxInputDelay));
}

} // namespace net
