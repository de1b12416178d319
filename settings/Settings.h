#pragma once
// Everything the settings file can hold, as plain values. A default-made Settings is the game
// as it plays with no file at all; its defaults come from the rows of SettingsTable.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/BattleRules.h"
#include "sprites/ShipData.h"
#include "sprites/TickCommand.h"

namespace settings {

using KeyTable = std::array<TShipKeys, kPlayerCount>;

// The keys of the roster as the game fills it.
KeyTable ClassicKeys();

enum class DisplayMode { Classic, Desktop, Window };

struct Settings {
    // Every field with a row takes the row's default (SettingsTable.cpp); the values written
    // below are only placeholders.
    Settings();

    KeyTable keys;
    // Which pad (by its place in the plug order, 1 to 4) drives each player; 0 keeps the game's
    // own choice, the first pad plugged in for player 1 and so on.
    std::array<int, kPlayerCount> pads{};

    int volume = 0;       // 0..100; 100 leaves the mixer's output as it is
    bool balance = false; // softer hits so they do not drown the shots

    DisplayMode display = DisplayMode::Classic;
    int windowWidth = 0; // 0: the game's own choice of window size
    int windowHeight = 0;

    std::uint16_t port = 0;
    std::string lastHost;     // with its port or not; empty: none
    std::uint8_t players = 0; // seat bits; 0 takes the session's defaults
    int rollback = 0;         // ticks a session may run on guesses (the table's default is 8)
    int inputDelay = 0;       // with rollback: ticks between a sample and its tick
    std::string password;     // hosting: the word asked; joining: the word given; empty: none
    std::string sessionName;  // a hosted session's name for finders; empty: the machine's name

    int matchRounds = 0;  // rounds to win a match; 0 plays single battles
    int roundSeconds = 0; // a match's round time limit; 0: none (the table's default is 90)
    // Who flies each seat when nobody at the keyboard does; Human leaves it to the players,
    // None leaves it empty (no ship).
    std::array<PilotLevel, kPlayerCount> pilots{};

    friend bool operator==(const Settings&, const Settings&) = default;
};

const char* DisplayModeName(DisplayMode mode);

} // namespace settings
