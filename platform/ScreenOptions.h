#pragma once
// How the game takes the screen, from the command line.

#include <cstdint>
#include <span>

enum class ScreenStart {
    ModeChange, // full screen with a change of display mode (the default)
    Window,     // a resizable window
    Desktop,    // full screen at the desktop's own resolution, no mode change
};

struct ScreenOptions {
    ScreenStart Start = ScreenStart::ModeChange;
    // The window's icon: IconSize x IconSize RGBA bytes, top row first; none leaves the
    // desktop's default.
    std::span<const std::uint8_t> IconRgba;
    int IconSize = 0;
    // The window's first size; 0 by 0 lets the game choose (see StartWindowSize).
    int WindowWidth = 0;
    int WindowHeight = 0;
};
