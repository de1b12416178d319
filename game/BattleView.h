#pragma once
// The battle as a computer pilot sees it: where each ship and missile is, where it heads and
// how fast, and each ship's health. Taken from the sprites once a frame, shared by the pilots.

#include <array>
#include <cstdint>
#include <vector>

#include "sprites/TickCommand.h"

class TShipSprite;
class TSpriteEngine;

struct ShipView {
    bool Flying = false;
    double X = 0.0; // centre
    double Y = 0.0;
    std::int32_t Angle = 0;
    double Speed = 0.0;
    std::int32_t Health = 0;
    bool Loaded = false; // a shot asked for now leaves at once
};

struct MissileView {
    double X = 0.0; // centre
    double Y = 0.0;
    std::int32_t Angle = 0;
    double Speed = 0.0;
    std::uint8_t Owner = 0;
};

struct BattleView {
    std::array<ShipView, kPlayerCount> Ships{}; // players 1..4
    std::vector<MissileView> Missiles;
};

// Fills `view` from the battle's ships (in player order, null when gone) and the engine's
// missiles; the view's storage is reused from frame to frame.
void LookAtBattle(const std::array<TShipSprite*, kPlayerCount>& ships, const TSpriteEngine& engine,
                  BattleView& view);
