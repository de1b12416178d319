#pragma once
// How the game takes the screen, from the command line.

enum class ScreenStart {
    ModeChange, // full screen with a change of display mode (the default)
    Window,     // a resizable window
    Desktop,    // full screen at the desktop's own resolution, no mode change
};

struct ScreenOptions {
    ScreenStart Start = ScreenStart::ModeChange;
    // The window's first size; 0 by 0 takes the largest whole multiple of the picture that fits.
    int WindowWidth = 0;
    int WindowHeight = 0;
};
