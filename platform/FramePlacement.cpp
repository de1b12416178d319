#include "platform/FramePlacement.h"

#include <algorithm>
#include <cstdint>

namespace {

// Floor division for a positive divisor, also below zero.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

} // namespace

FramePlacement PlaceFrame(int outputWidth, int outputHeight, int frameWidth, int frameHeight) {
    if (frameWidth <= 0 || frameHeight <= 0 || outputWidth <= 0 || outputHeight <= 0)
        return {0, 0, frameWidth, frameHeight};
    if (outputWidth == frameWidth && outputHeight == frameHeight)
        return {0, 0, frameWidth, frameHeight};
    int width = outputWidth;
    int height = outputHeight;
    // Cross-multiplied so that exact 4:3 outputs are filled to the last pixel.
    if (std::int64_t(outputWidth) * frameHeight > std::int64_t(outputHeight) * frameWidth)
        width = int(std::int64_t(outputHeight) * frameWidth / frameHeight);
    else
        height = int(std::int64_t(outputWidth) * frameHeight / frameWidth);
    width = std::max(width, 1);
    height = std::max(height, 1);
    return {(outputWidth - width) / 2, (outputHeight - height) / 2, width, height};
}

int WholeFactor(const FramePlacement& placed, int frameWidth, int frameHeight) {
    if (frameWidth <= 0 || frameHeight <= 0) return 1;
    return std::max(1, std::min(placed.Width / frameWidth, placed.Height / frameHeight));
}

int OutputToFrame(int output, int placedAt, int placedSize, int frameSize) {
    if (placedSize <= 0) return output - placedAt;
    // The centre of output pixel d lies at d + 1/2; scaled back it falls in frame pixel
    // floor((2d + 1) * frame / (2 * placed)).
    const std::int64_t d = std::int64_t(output) - placedAt;
    return int(FloorDiv((2 * d + 1) * frameSize, 2 * std::int64_t(placedSize)));
}

std::vector<PlacedRect> EdgeMarks(const FramePlacement& placed, int outputWidth, int outputHeight,
                                  int frameWidth, int frameHeight) {
    const int thickness = WholeFactor(placed, frameWidth, frameHeight);
    std::vector<PlacedRect> marks;
    const int left = std::min(placed.X, thickness);
    const int right = std::min(outputWidth - (placed.X + placed.Width), thickness);
    const int top = std::min(placed.Y, thickness);
    const int bottom = std::min(outputHeight - (placed.Y + placed.Height), thickness);
    // The side bars reach over the corners when the top and bottom have room too.
    const int spanY = placed.Y - std::max(top, 0);
    const int spanHeight = placed.Height + std::max(top, 0) + std::max(bottom, 0);
    if (left > 0) marks.push_back({placed.X - left, spanY, left, spanHeight});
    if (right > 0) marks.push_back({placed.X + placed.Width, spanY, right, spanHeight});
    if (top > 0) marks.push_back({placed.X, placed.Y - top, placed.Width, top});
    if (bottom > 0) marks.push_back({placed.X, placed.Y + placed.Height, placed.Width, bottom});
    return marks;
}

namespace {

// The frame's shape, as large as fits width x height (exact in whole numbers, at least 1x1).
OutputSize FitShape(std::int64_t width, std::int64_t height, int frameWidth, int frameHeight) {
    std::int64_t w = width, h = width * frameHeight / frameWidth;
    if (h > height) {
        h = height;
        w = h * frameWidth / frameHeight;
    }
    return {int(std::max<std::int64_t>(w, 1)), int(std::max<std::int64_t>(h, 1))};
}

} // namespace

OutputSize StartWindowSize(int usableWidth, int usableHeight, int frameWidth, int frameHeight) {
    if (frameWidth <= 0 || frameHeight <= 0 || usableWidth <= 0 || usableHeight <= 0) {
        return {frameWidth, frameHeight};
    }
    const std::int64_t boxWidth = std::int64_t(usableWidth) * 4 / 5;
    const std::int64_t boxHeight = std::int64_t(usableHeight) * 4 / 5;
    const OutputSize fitted = FitShape(boxWidth, boxHeight, frameWidth, frameHeight);
    // A whole multiple within a tenth of that size is as good, and plainer.
    const std::int64_t whole = std::min(boxWidth / frameWidth, boxHeight / frameHeight);
    if (whole >= 1 && whole * frameWidth * 10 >= std::int64_t(fitted.Width) * 9)
        return {int(whole * frameWidth), int(whole * frameHeight)};
    if (fitted.Width >= frameWidth) return fitted;
    // A small desktop: the frame itself where it fits, else as large as the desktop allows.
    if (usableWidth >= frameWidth && usableHeight >= frameHeight) return {frameWidth, frameHeight};
    return FitShape(usableWidth, usableHeight, frameWidth, frameHeight);
}
