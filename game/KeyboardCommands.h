#pragma once
// The keyboard as a command source: the roster's key table turns keys into actions here and
// nowhere else.

#include "game/CommandSource.h"
#include "platform/DXInput.h"
#include "sprites/ShipData.h"

// The command the keys of the keyboard's last sample give: each player's five keys as listed
// in `roster`, and Escape.
TickCommand CommandFromKeys(const TDXInput& input, const ShipRoster& roster);

class KeyboardCommands : public CommandSource {
  public:
    KeyboardCommands(TDXInput& input, const ShipRoster& roster) : input_(input), roster_(roster) {}

    // A fresh sample of the whole keyboard, read through the roster.
    TickCommand Sample() override;

  private:
    TDXInput& input_;
    const ShipRoster& roster_;
};
