/*
 * Takes the classic keys from the game's own roster and gives display modes and pilots their
 * lower-case words; a value outside the enum gets the first word of its list.
 */
#include "settings/Settings.h"

namespace settings {

KeyTable ClassicKeys() {
    ShipRoster roster;
    FillRoster(roster);
    KeyTable keys;
    for (std::size_t n = 0; n < keys.size(); ++n)
        keys[n] = roster[n].KeyCodes;
    return keys;
}

const char* DisplayModeName(DisplayMode mode) {
    switch (mode) {
    case DisplayMode::Classic:
        return "classic";
    case DisplayMode::Desktop:
        return "desktop";
    case DisplayMode::Window:
        return "window";
    }
    // Reached only by a number cast to the enum that matches none of its names.
    return "classic";
}

const char* PilotName(Pilot pilot) {
    switch (pilot) {
    case Pilot::Human:
        return "human";
    case Pilot::Easy:
        return "easy";
    case Pilot::Normal:
        return "normal";
    case Pilot::Hard:
        return "hard";
    case Pilot::None:
        return "none";
    }
    return "human";
}

} // namespace settings
