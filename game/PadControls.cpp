/*
 * Reads the pads in two ways: PadCommand turns them into ship actions, and PadPointer turns them
 * into pointer moves and clicks for the menus. PadCommand and PadPointerStep keep nothing between
 * calls, whereas PadPointer remembers each seat's south button. Its Update therefore has to run in
 * battle ticks too, or it can't tell a new press from a held one. The seats share one pointer, so
 * their steps add up.
 */
#include "game/PadControls.h"

#include <algorithm>
#include <cstdlib>

namespace {

bool Pushed(std::int16_t value, int deadZone) {
    return value > deadZone;
}
bool PushedBack(std::int16_t value, int deadZone) {
    return value < -deadZone;
}

// A stick's travel past the dead zone, scaled to 0..full, with its sign.
int StickStep(std::int16_t value) {
    const int travel = std::abs(int(value)) - kPadStickDeadZone;
    if (travel <= 0) return 0;
    // Travel counts from the edge of the dead zone, so the pointer starts slowly instead of
    // jumping. Integer division drops the fraction, so a stick barely past the edge still gives 0.
    const int step = travel * kPadPointerFullStep / (kPadAxisMax - kPadStickDeadZone);
    return value < 0 ? -step : step;
}

} // namespace

TickCommand PadCommand(const PadSeatStates& seats) {
    TickCommand command;
    for (std::size_t n = 0; n < seats.size(); ++n) {
        const PadState& pad = seats[n];
        if (!pad.Connected) continue;
        const std::int16_t x = pad.Axis(PadAxis::LeftX);
        const std::int16_t y = pad.Axis(PadAxis::LeftY);
        ShipCommand& player = command.Players[n];
        if (pad.Down(PadButton::A)) player.Set(saFire);
        // Stick up reads negative.
        if (pad.Down(PadButton::DpadUp) || PushedBack(y, kPadStickDeadZone) ||
            Pushed(pad.Axis(PadAxis::TriggerRight), kPadTriggerDeadZone))
            player.Set(saSpeedUp);
        // Opposite actions aren't cancelled here: d-pad up together with the left trigger sets
        // both.
        if (pad.Down(PadButton::DpadDown) || Pushed(y, kPadStickDeadZone) ||
            Pushed(pad.Axis(PadAxis::TriggerLeft), kPadTriggerDeadZone))
            player.Set(saSlowDown);
        if (pad.Down(PadButton::DpadLeft) || PushedBack(x, kPadStickDeadZone))
            player.Set(saTurnLeft);
        if (pad.Down(PadButton::DpadRight) || Pushed(x, kPadStickDeadZone)) player.Set(saTurnRight);
        if (pad.Down(PadButton::Start) || pad.Down(PadButton::Back)) command.Escape = true;
    }
    return command;
}

TPoint PadPointerStep(const PadState& pad) {
    if (!pad.Connected) return TPoint{0, 0};
    int dx = StickStep(pad.Axis(PadAxis::LeftX));
    int dy = StickStep(pad.Axis(PadAxis::LeftY));
    if (pad.Down(PadButton::DpadLeft)) dx -= kPadPointerDpadStep;
    if (pad.Down(PadButton::DpadRight)) dx += kPadPointerDpadStep;
    if (pad.Down(PadButton::DpadUp)) dy -= kPadPointerDpadStep;
    if (pad.Down(PadButton::DpadDown)) dy += kPadPointerDpadStep;
    return TPoint{dx, dy};
}

PadPointerMove PadPointer::Update(const PadSeatStates& seats, TPoint pointer, int width, int height,
                                  bool inMenus) {
    PadPointerMove step;
    TPoint by{0, 0};
    for (std::size_t n = 0; n < seats.size(); ++n) {
        const bool down = seats[n].Connected && seats[n].Down(PadButton::A);
        if (inMenus && down && !held_[n]) {
            pressing_[n] = true;
            step.Down = true;
        }
        // A lost pad counts as released, so its press can't stay stuck. Leaving the menus also
        // ends the press, but without reporting Up.
        if (pressing_[n] && (!down || !inMenus)) {
            pressing_[n] = false;
            step.Up = inMenus;
        }
        held_[n] = down;
        if (inMenus) {
            const TPoint pad = PadPointerStep(seats[n]);
            by.X += pad.X;
            by.Y += pad.Y;
        }
    }
    step.To = pointer;
    // A pointer the pads leave alone stays where the mouse put it, inside or not.
    if (by == TPoint{0, 0}) return step;
    // The inner max keeps the upper bound from going below 0, which std::clamp requires. With a
    // width of 800, a pointer at 795 pushed by 12 stops at 799.
    step.To.X = std::clamp(pointer.X + by.X, 0, std::max(width - 1, 0));
    step.To.Y = std::clamp(pointer.Y + by.Y, 0, std::max(height - 1, 0));
    step.Moved = !(step.To == pointer);
    return step;
}
