#pragma once
// Everything the settings file can hold, as plain values. A default-made Settings is the game
// as it plays with no file at all.

#include <array>
#include <cstdint>
#include <string>

#include "sprites/ShipData.h"
#include "sprites/TickCommand.h"

namespace settings {

using KeyTable = std::array<TShipKeys, kPlayerCount>;

// The keys of the roster as the game fills it.
KeyTable ClassicKeys();

enum class DisplayMode { Classic, Desktop, Window };

// Who flies a seat when nobody at the keyboard does; Human leaves the seat to the players, None
// leaves it empty (no ship).
enum class Pilot { Human, Easy, Normal, Hard, None };

struct Settings {
    KeyTable keys = ClassicKeys();
    // Which pad (by its place in the plug order, 1 to 4) drives each player; 0 keeps the game's
    // own choice, the first pad plugged in for player 1 and so on.
    std::array<int, kPlayerCount> pads{};

    int volume = 100;     // 0..100; 100 leaves the mixer's output as it is
    bool balance = false; // softer hits so they do not drown the shots

    DisplayMode display = DisplayMode::Classic;
    int windowWidth = 0; // 0: the game's own choice of window size
    int windowHeight = 0;

    std::uint16_t port = 7493;
    std::string lastHost;
    std::uint8_t players = 0; // seat bits; 0 takes the session's defaults

    int matchRounds = 0;   // rounds to win a match; 0 plays single battles
    int roundSeconds = 90; // a match's round time limit; 0: none
    std::array<Pilot, kPlayerCount> pilots{};

    friend bool operator==(const Settings&, const Settings&) = default;
};

// Limits the file is checked against.
constexpr int kMostPads = kPlayerCount;
constexpr int kMostMatchRounds = 99;
constexpr int kMostRoundSeconds = 999;
constexpr int kSmallestWindowWidth = 320;
constexpr int kSmallestWindowHeight = 240;
constexpr int kLargestWindowSide = 16384;

const char* DisplayModeName(DisplayMode mode);
const char* PilotName(Pilot pilot);

} // namespace settings
