#pragma once
// Told what the message loop hands the game, in the order the game sees it, so that a run
// can be recorded and played back into the same ticks.

#include "platform/DXDraw.h"
#include "platform/Devices.h"
#include "platform/Gamepads.h"

class RunObserver {
  public:
    virtual ~RunObserver() = default;
    // The pointer moved, in surface pixels.
    virtual void PointerMoved(int x, int y) = 0;
    // A pointer button went down or up at (x, y), in surface pixels.
    virtual void PointerButton(TMouseButton button, bool down, int x, int y) = 0;
    // One idle pass of the loop: whether the game was the active application, whether a
    // tick ran, and the keyboard and pads that tick sampled (nothing changes them between);
    // `pads` is null on a machine without them.
    virtual void Idled(bool active, bool ticked, KeyboardDevice& keyboard, GamepadDevice* pads) = 0;
};
