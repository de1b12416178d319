#pragma once
// Settings put to work: on the roster, and as the lines a recording starts with.

#include <string>
#include <vector>

#include "game/PadCommands.h"
#include "platform/DXSound.h"
#include "platform/DXWaveList.h"
#include "settings/Settings.h"

namespace settings {

// Players 1..4 of the roster take the table's keys; the rest of the roster stays.
void BindKeys(const KeyTable& keys, ShipRoster& roster);

// The level each built-in sound plays at when the sounds are balanced: the hit and the
// explosion brought down towards the shots, which are left as they are.
struct CueGain {
    const char* cue;
    std::int32_t gain; // of kUnityGain
};
extern const std::array<CueGain, 2> kBalancedGains;

// The master volume, and with `balance` the balanced levels, on the sound device and
// catalogue. Settings of volume 100 without balance leave both untouched.
void SetSound(const Settings& settings, TDXSound& sound, TDXWaveList& waves);

// The pads' seats for the players the settings give them.
SeatPlayers PadSeats(const Settings& settings);

// The replay script lines that set the keys a recording was made with, one a player:
// "keys 1 16 87 83 65 68" (fire, faster, slower, left, right as virtual-key codes), and the
// pad of each player: "pads 2 1 0 0".
std::vector<std::string> RecordingHead(const Settings& settings);

} // namespace settings
