#pragma once
// The players' five actions by name, and the ready-made key layouts.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/Settings.h"

namespace settings {

struct ActionField {
    const char* name;  // as written in the file: "fire"
    const char* title; // as shown to players: "Fire"
    std::uint8_t TShipKeys::*key;
};
inline constexpr std::array<ActionField, 5> kActions{{
    {"fire", "Fire", &TShipKeys::Fire},
    {"faster", "Faster", &TShipKeys::SpeedUp},
    {"slower", "Slower", &TShipKeys::SlowDown},
    {"left", "Turn left", &TShipKeys::TurnLeft},
    {"right", "Turn right", &TShipKeys::TurnRight},
}};

struct KeyPreset {
    const char* name; // "classic"
    const char* title;
    KeyTable keys;
};
// Classic first.
const std::vector<KeyPreset>& KeyPresets();
const KeyPreset* FindKeyPreset(std::string_view name);

// One key bound twice: where it was met first and again (player 0..3, action 0..4).
struct KeyClash {
    std::uint8_t key = 0;
    int firstPlayer = 0, firstAction = 0;
    int player = 0, action = 0;
};
// Every key met again after its first binding, in player then action order.
std::vector<KeyClash> FindKeyClashes(const KeyTable& keys);
// "player 3 turn left and player 1 fire are both Left Shift"
std::string DescribeClash(const KeyClash& clash);

} // namespace settings
