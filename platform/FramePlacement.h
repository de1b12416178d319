#pragma once
// Where the drawing surface goes on an output of another size, and the way back for the
// pointer: as large as fits with its shape kept, centred; 1:1 when the sizes agree.

#include <vector>

struct FramePlacement {
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
    friend bool operator==(const FramePlacement&, const FramePlacement&) = default;
};

struct PlacedRect {
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
    friend bool operator==(const PlacedRect&, const PlacedRect&) = default;
};

FramePlacement PlaceFrame(int outputWidth, int outputHeight, int frameWidth, int frameHeight);

// The whole-number part of the enlargement (at least 1).
int WholeFactor(const FramePlacement& placed, int frameWidth, int frameHeight);

// The frame pixel under an output pixel along one axis: the pixel whose scaled area holds the
// output pixel's centre. Pixels off the field map off the frame (negative or past its end).
int OutputToFrame(int output, int placedAt, int placedSize, int frameSize);

// Thin bars just outside the field that mark its edges on a black output: one whole-number
// pixel wide, only on the sides where the output has room beyond the field.
std::vector<PlacedRect> EdgeMarks(const FramePlacement& placed, int outputWidth, int outputHeight,
                                  int frameWidth, int frameHeight);

struct OutputSize {
    int Width = 0;
    int Height = 0;
    friend bool operator==(const OutputSize&, const OutputSize&) = default;
};

// The size a window opens at on a desktop whose usable area is usableWidth x usableHeight:
// the largest size of the frame's shape within about 80% of that area, so the window is large
// but leaves the desktop around it; a whole multiple of the frame where one comes close (the
// enlargement is then plain), and never smaller than the frame where the frame fits.
OutputSize StartWindowSize(int usableWidth, int usableHeight, int frameWidth, int frameHeight);
