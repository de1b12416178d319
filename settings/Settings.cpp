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
    return "classic";
}

} // namespace settings
