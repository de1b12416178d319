#pragma once
// Input scripts for the replay runner, built in memory.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "game/MenuButtons.h"
#include "platform/VirtualKeys.h"
#include "replay/ReplayScript.h"
#include "sprites/ShipData.h"

namespace replay {

using Commands = std::vector<ReplayCommand>;
using Kind = ReplayCommand::Kind;

inline ReplayCommand Periods(std::int64_t periods) {
    ReplayCommand c;
    c.kind = Kind::Run;
    c.count = periods;
    return c;
}
inline ReplayCommand Key(bool down, int code) {
    ReplayCommand c;
    c.kind = down ? Kind::KeyDown : Kind::KeyUp;
    c.key = code;
    return c;
}
inline ReplayCommand Move(int x, int y) {
    ReplayCommand c;
    c.kind = Kind::Move;
    c.x = x;
    c.y = y;
    return c;
}
inline ReplayCommand Button(bool down, TMouseButton button = TMouseButton::mbLeft) {
    ReplayCommand c;
    c.kind = down ? Kind::MouseDown : Kind::MouseUp;
    c.button = button;
    return c;
}
inline ReplayCommand Focus(bool on) {
    ReplayCommand c;
    c.kind = on ? Kind::FocusOn : Kind::FocusOff;
    return c;
}

inline void Click(Commands& script, int x, int y) {
    script.push_back(Move(x, y));
    script.push_back(Button(true));
    script.push_back(Button(false));
}
// A click in the middle of the menu button with that caption.
inline void ClickButton(Commands& script, std::string_view caption) {
    const auto button = FindMenuButton(caption);
    if (!button) throw std::invalid_argument("no menu button " + std::string(caption));
    Click(script, button->CentreX(), button->CentreY());
}

// From program start into a battle: the first tick enters the menu, a click on "Start" asks
// for the battle and the next tick enters it.
inline Commands IntoBattle() {
    Commands script{Periods(1)};
    ClickButton(script, "Start");
    script.push_back(Periods(1));
    return script;
}

// The five keys of player 1..4, in the order Fire, SpeedUp, SlowDown, TurnLeft, TurnRight.
inline std::vector<int> PlayerKeys(int player) {
    ShipRoster roster;
    FillRoster(roster);
    const TShipKeys& k = roster[std::size_t(player - 1)].KeyCodes;
    return {k.Fire, k.SpeedUp, k.SlowDown, k.TurnLeft, k.TurnRight};
}

} // namespace replay
