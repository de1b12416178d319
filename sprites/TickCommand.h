#pragma once
// One sample of the players' input as a value: the five actions of each of the four players,
// and Escape. Keys, gamepads and network peers all add to the same record; ships act on it,
// recordings replay it and sessions carry it.

#include <array>
#include <cstdint>

enum ShipAction : std::uint8_t {
    saFire = 1u << 0,
    saSpeedUp = 1u << 1,
    saSlowDown = 1u << 2,
    saTurnLeft = 1u << 3,
    saTurnRight = 1u << 4,
};
constexpr std::uint8_t kAllShipActions = 0x1F;
constexpr int kPlayerCount = 4;

struct ShipCommand {
    std::uint8_t Actions = 0; // ShipAction bits

    constexpr bool Has(ShipAction action) const { return (Actions & action) != 0; }
    constexpr void Set(ShipAction action) { Actions = std::uint8_t(Actions | action); }
    friend bool operator==(const ShipCommand&, const ShipCommand&) = default;
};

struct TickCommand {
    std::array<ShipCommand, kPlayerCount> Players{};
    bool Escape = false;

    // Another source's sample of the same moment: an action is on when any source asks for it.
    constexpr void Add(const TickCommand& other) {
        for (std::size_t n = 0; n < Players.size(); ++n)
            Players[n].Actions = std::uint8_t(Players[n].Actions | other.Players[n].Actions);
        Escape = Escape || other.Escape;
    }
    friend bool operator==(const TickCommand&, const TickCommand&) = default;
};
