#pragma once
// The sprite engine of the battle, drawing onto the display's surface.

#include "platform/DXDraw.h"

class TDXSpriteEngine {
public:
    explicit TDXSpriteEngine(TDXDraw& draw) : draw_(draw) {}

private:
    [[maybe_unused]] TDXDraw& draw_;
};
