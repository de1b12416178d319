#include "settings/ApplySettings.h"

#include "settings/KeyPresets.h"

namespace settings {

// A hit measured 18 dB above a shot in RMS (-5.7 against -23.6 dBFS), an explosion 14 dB;
// at these levels they sit about 10 dB above it and no longer mask it.
const std::array<CueGain, 2> kBalancedGains{{
    {"AsteroidBoom", kUnityGain * 2 / 5},
    {"ShipBoom", kUnityGain * 3 / 5},
}};

void SetSound(const Settings& settings, TDXSound& sound, TDXWaveList& waves) {
    if (settings.volume != 100) sound.SetVolume(settings.volume);
    if (!settings.balance) return;
    for (const CueGain& cue : kBalancedGains)
        waves.Find(cue.cue).Gain = cue.gain;
}

void BindKeys(const KeyTable& keys, ShipRoster& roster) {
    for (std::size_t n = 0; n < keys.size(); ++n)
        roster[n].KeyCodes = keys[n];
}

SeatPlayers PadSeats(const Settings& settings) {
    return SeatPlayersFor(settings.pads);
}

std::vector<std::string> RecordingHead(const Settings& settings) {
    std::vector<std::string> lines;
    for (std::size_t n = 0; n < settings.keys.size(); ++n) {
        std::string line = "keys " + std::to_string(n + 1);
        for (const ActionField& action : kActions)
            line += " " + std::to_string(settings.keys[n].*action.key);
        lines.push_back(line);
    }
    std::string pads = "pads";
    for (const int pad : settings.pads)
        pads += " " + std::to_string(pad);
    lines.push_back(pads);
    return lines;
}

} // namespace settings
