#pragma once
// The pad reader: samples every seat's pad at once, at the moments the keyboard is sampled.

#include "platform/Gamepads.h"

class PadInput {
  public:
    // No device: every seat reads empty, as on a machine without pads.
    explicit PadInput(GamepadDevice* device) : device_(device) {}

    void Update();
    const PadSeatStates& Seats() const { return seats_; }

  private:
    GamepadDevice* device_;
    PadSeatStates seats_{};
};
