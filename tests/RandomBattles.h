#pragma once
// Seeded random battles for the tests and sweeps that play many: seats drawn from the players
// and every pilot level, empty ones too, two in three matches; players at the keys pressing and
// letting go of one now and then.

#include <cstdint>
#include <iterator>
#include <random>

#include "game/BattleRules.h"
#include "platform/headless/HeadlessHost.h"
#include "sprites/ShipData.h"

// A match is of 1 to `mostRoundsToWin` round wins, its rounds `shortest` to `longest` seconds.
inline BattleRules DrawRandomRules(std::mt19937& random, int mostRoundsToWin, int shortest,
                                   int longest) {
    constexpr PilotLevel kLevels[] = {PilotLevel::Human, PilotLevel::Easy, PilotLevel::Normal,
                                      PilotLevel::Hard, PilotLevel::None};
    BattleRules rules;
    do {
        for (PilotLevel& seat : rules.Seats)
            seat = kLevels[random() % std::size(kLevels)];
    } while (EverySeatEmpty(rules.Seats));
    if (random() % 3 != 0) {
        rules.RoundsToWin = std::uint8_t(1 + random() % unsigned(mostRoundsToWin));
        rules.RoundSeconds =
            std::uint16_t(unsigned(shortest) + random() % unsigned(longest - shortest + 1));
    }
    return rules;
}

// Now and then a key of a player at the keys goes down or up.
inline void PressRandomKeys(std::mt19937& random, const BattleRules& rules, HeadlessHost& host) {
    for (int n = 1; n <= kPlayerCount; ++n) {
        if (rules.Seat(n) != PilotLevel::Human || random() % 8 != 0) continue;
        const TShipKeys& keys = ShipData[std::size_t(n - 1)].KeyCodes;
        const std::uint8_t codes[] = {keys.Fire, keys.SpeedUp, keys.SlowDown, keys.TurnLeft,
                                      keys.TurnRight};
        const std::size_t key = codes[random() % std::size(codes)];
        host.Keyboard.Keys.set(key, !host.Keyboard.Keys.test(key));
    }
}
