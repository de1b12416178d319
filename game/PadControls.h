#pragma once
// What the pads ask for: seat N's pad steers player N's ship, and any pad works the menus'
// pointer, so that four people can play without mouse or keyboard.

#include <array>

#include "platform/Colors.h"
#include "platform/Gamepads.h"
#include "sprites/TickCommand.h"

static_assert(kPadSeats == kPlayerCount, "one seat per player");

// A stick or trigger counts as pushed only past this much of its travel (about a quarter),
// so that a worn stick resting off-centre steers nothing.
constexpr int kPadStickDeadZone = 8000;
constexpr int kPadTriggerDeadZone = 8000;
// The menu pointer's speed in surface pixels per tick: the stick at full travel, the d-pad.
constexpr int kPadPointerFullStep = 12;
constexpr int kPadPointerDpadStep = 4;

// The players' command from their pads: d-pad or left stick left/right turn, d-pad or stick
// up/down and the right/left trigger go faster/slower, the south button fires; Start or Back
// on any pad is Escape.
TickCommand PadCommand(const PadSeatStates& seats);

// How far one tick moves the menu pointer for this pad: the left stick in proportion to how far
// it is pushed past the dead zone, the d-pad at a steady pace.
TPoint PadPointerStep(const PadState& pad);

// The pointer work of one tick in the menus.
struct PadPointerMove {
    TPoint To;          // where the pointer is after the tick
    bool Moved = false; // To differs from where it was
    bool Down = false;  // a south button went down
    bool Up = false;    // a south button whose press began in the menus came up
};

// Follows the pads' south buttons from tick to tick: a press is a click only when it began in
// the menus, so a shot held from a battle into the menu clicks nothing.
class PadPointer {
  public:
    // One tick; with `inMenus` false nothing moves and no press begins.
    PadPointerMove Update(const PadSeatStates& seats, TPoint pointer, int width, int height,
                          bool inMenus);

  private:
    std::array<bool, kPadSeats> held_{};     // the south button at the last tick
    std::array<bool, kPadSeats> pressing_{}; // held since a press in the menus
};
