#pragma once
// The battle under way as a plain value: everything a later tick reads, so that a battle can be
// saved at one tick, run on, and put back to run those ticks again (or others).

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "game/GameScreen.h"
#include "game/RuledBattle.h"
#include "platform/SpriteEngine.h"
#include "sprites/SpriteState.h"
#include "sprites/TickCommand.h"

struct BattleState {
    std::vector<SpriteState> Sprites; // in the engine's list order
    TSpriteEngine::Order Order;
    std::array<int, kPlayerCount> Ships{}; // each player's ship as a place in Sprites; -1: none
    std::int32_t FrameCount = 0;
    std::uint32_t Random = 0;
    TickCommand Command;             // the last tick's, with the pilots' seats
    TGameScreen NextScreen = gsNone; // a tick may have asked for the menu
    std::optional<RuledBattle::State> Ruled;
};
