#pragma once
// The players: each one's name and five keys.

#include <array>
#include <cstdint>
#include <string>

struct TShipKeys {
    std::uint8_t Fire = 0;
    std::uint8_t SpeedUp = 0;
    std::uint8_t SlowDown = 0;
    std::uint8_t TurnLeft = 0;
    std::uint8_t TurnRight = 0;
    friend bool operator==(const TShipKeys&, const TShipKeys&) = default;
};

struct TShipSpriteData {
    TShipKeys KeyCodes;
    std::string PlayerName;
};

TShipKeys PackKeys(std::uint8_t fire, std::uint8_t speedUp, std::uint8_t slowDown,
                   std::uint8_t turnLeft, std::uint8_t turnRight);

// Entries 0..3 are players 1..4; the fifth stays empty.
using ShipRoster = std::array<TShipSpriteData, 5>;
extern ShipRoster ShipData;

// Fills the roster with the four players, as the form does when it is created.
void FillRoster(ShipRoster& roster);
