#pragma once
// The pads as a command source: sampled with the keyboard, each seat's pad read through
// PadCommand.

#include "game/CommandSource.h"
#include "platform/PadInput.h"

class PadCommands : public CommandSource {
  public:
    explicit PadCommands(GamepadDevice* device) : input_(device) {}

    // A fresh sample of every seat's pad, as the players' actions and Escape.
    TTickCommand Sample() override;
    // The pads as they were at the last sample.
    const PadSeatStates& Seats() const { return input_.Seats(); }

  private:
    TPadInput input_;
};
