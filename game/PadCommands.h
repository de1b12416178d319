#pragma once
// The pads as a command source: sampled with the keyboard, each seat's pad read through
// PadCommand, and each seat's actions given to the player that seat drives.

#include <array>

#include "game/CommandSource.h"
#include "platform/PadInput.h"

// The player (0..3) each pad seat drives.
using SeatPlayers = std::array<int, kPadSeats>;

// Seat N drives player N, as the pads are plugged in.
constexpr SeatPlayers kPlugOrder{0, 1, 2, 3};

// The seats for a choice of pad (1..kPadSeats, 0 for no choice) per player: a chosen pad drives
// its player, the pads no one chose drive the players left over in order. A pad chosen twice
// drives the first player that chose it.
SeatPlayers SeatPlayersFor(const std::array<int, kPadSeats>& padOfPlayer);

class PadCommands : public CommandSource {
  public:
    explicit PadCommands(GamepadDevice* device) : input_(device) {}

    // A fresh sample of every seat's pad, as the players' actions and Escape.
    TickCommand Sample() override;
    // The pads as they were at the last sample.
    const PadSeatStates& Seats() const { return input_.Seats(); }

    void SetSeatPlayers(const SeatPlayers& players) { players_ = players; }

  private:
    PadInput input_;
    SeatPlayers players_ = kPlugOrder;
};
