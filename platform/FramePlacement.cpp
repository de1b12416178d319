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
