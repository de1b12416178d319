/*
 * Keeps one pilot for each computer-flown seat and puts their commands into the players' command.
 * Seat comes first; after that, call either Sample or TakeSeats once a frame, since both advance
 * the pilots' counters.
 */
#include "game/PilotCommands.h"

namespace {

// Spreads a battle's seed over the seats, so that no two pilots draw alike.
std::uint32_t SeatSeed(std::uint32_t seed, int playerNumber) {
    // The seat number fills the low eight bits below the shifted seed, so different pairs start
    // from different values. The steps after it, wrapping at 64 bits, spread that difference into
    // the 32 bits kept.
    std::uint64_t x =
        (std::uint64_t(seed) << 8 | std::uint64_t(playerNumber)) + 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return std::uint32_t(x ^ (x >> 31));
}

} // namespace

void PilotCommands::Seat(const PilotSeats& seats, std::uint32_t seed) {
    pilots_.clear();
    for (int n = 1; n <= kPlayerCount; ++n) {
        const PilotLevel level = seats[std::size_t(n - 1)];
        if (IsPilot(level)) pilots_.emplace_back(n, level, SeatSeed(seed, n));
    }
}

TickCommand PilotCommands::Sample() {
    TickCommand command;
    if (pilots_.empty()) return command;
    LookAtBattle(ships_, engine_, view_);
    for (Pilot& pilot : pilots_)
        command.Players[std::size_t(pilot.PlayerNumber() - 1)] = pilot.Fly(view_);
    return command;
}

void PilotCommands::TakeSeats(TickCommand& command) {
    const TickCommand flown = Sample();
    for (const Pilot& pilot : pilots_) {
        const auto seat = std::size_t(pilot.PlayerNumber() - 1);
        command.Players[seat] = flown.Players[seat];
    }
}
