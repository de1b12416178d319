#pragma once
// Which pad sits in which seat. A pad is known by an identity the binding gives it (the
// controller's GUID and serial or device path); unplugged, it keeps its seat reserved, and
// plugged in again it sits there once more.

#include <array>
#include <optional>
#include <string>

#include "platform/Gamepads.h"

class PadSeats {
  public:
    // The seat, 0-based, for a pad just plugged in: its own reserved seat, else the first seat
    // no pad has had, else the first seat whose pad is away; none while all four are in use.
    std::optional<int> Connect(const std::string& identity);
    // The pad in `seat` went away; its seat waits for it.
    void Disconnect(int seat);
    bool Occupied(int seat) const;

  private:
    struct Seat {
        std::optional<std::string> identity; // the pad it belongs to, once it had one
        bool occupied = false;
    };
    std::array<Seat, kPadSeats> seats_;
};
