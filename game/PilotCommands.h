#pragma once
// The computer pilots as a command source. Unlike a device, they read the battle itself, so
// the form asks them in battle frames only, after any agreement between machines: every
// machine then computes the same commands from the same state. The seats they fly are theirs
// alone; what keys or pads give for those seats is dropped.

#include <array>
#include <cstdint>
#include <vector>

#include "game/BattleRules.h"
#include "game/BattleView.h"
#include "game/CommandSource.h"
#include "game/Pilot.h"

class PilotCommands : public CommandSource {
  public:
    PilotCommands(const std::array<TShipSprite*, kPlayerCount>& ships, const TSpriteEngine& engine)
        : ships_(ships), engine_(engine) {}

    // Fresh pilots for the seats given to them, each with a generator seeded from `seed`
    // (taken from the battle) and its seat.
    void Seat(const PilotSeats& seats, std::uint32_t seed);
    // Looks at the battle and flies every pilot one frame.
    TickCommand Sample() override;
    // The pilots' seats in `command` take the pilots' commands for this frame.
    void TakeSeats(TickCommand& command);

    const std::vector<Pilot>& Pilots() const { return pilots_; }
    // The pilots as saved with the battle.
    void Restore(const std::vector<Pilot>& pilots) { pilots_ = pilots; }

  private:
    const std::array<TShipSprite*, kPlayerCount>& ships_;
    const TSpriteEngine& engine_;
    std::vector<Pilot> pilots_;
    BattleView view_;
};
