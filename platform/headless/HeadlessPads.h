#pragma once
// Pads that a test or a replay script plugs in, presses and pulls out, by pad number.

#include <array>
#include <optional>

#include "platform/Gamepads.h"
#include "platform/PadSeats.h"

class HeadlessPads : public GamepadDevice {
  public:
    // Pads are numbered 1..kMaxPads. More pads than seats can be plugged in; one that finds
    // every seat in use plays no part until it is plugged in again.
    static constexpr int kMaxPads = 8;

    // Plugging in a pad that is in already, or pulling out one that is out, does nothing.
    void Connect(int pad);
    void Disconnect(int pad);
    void SetButton(int pad, PadButton button, bool down);
    void SetAxis(int pad, PadAxis axis, std::int16_t value);
    bool Connected(int pad) const;
    // The seat a connected pad sits in, 0-based.
    std::optional<int> SeatOf(int pad) const;

    void Read(PadSeatStates& seats) override;

  private:
    struct Pad {
        bool connected = false;
        std::optional<int> seat;
        PadState state;
    };
    Pad* Find(int pad);
    const Pad* Find(int pad) const;

    std::array<Pad, kMaxPads> pads_{};
    PadSeats seats_;
};
