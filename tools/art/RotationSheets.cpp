/*
 * Renders a craft at 36 headings and lays the cells out in one picture. ForEachFrame does the
 * turning and placing, and the callback it is given decides how a colour is stored: as a table
 * index for ships, directly for missiles.
 */
#include "RotationSheets.h"

#include "Palette.h"

namespace art {
namespace {

template <typename Put>
void ForEachFrame(const Craft& craft, int cellWidth, int cellHeight, Vec2 pivot, Put put) {
    for (int k = 0; k < kRotationFrames; ++k) {
        // Each heading is rendered afresh from the design, so errors do not build up from frame to
        // frame.
        const Cell cell = RenderCraft(craft, 10.0 * k, cellWidth, cellHeight, pivot);
        const int left = (k % kRotationColumns) * cellWidth;
        const int top = (k / kRotationColumns) * cellHeight;
        for (int y = 0; y < cellHeight; ++y)
            for (int x = 0; x < cellWidth; ++x) {
                const std::size_t i = std::size_t(y) * cellWidth + x;
                // Uncovered pixels are left alone and keep the picture's see-through fill.
                if (cell.covered[i]) put(left + x, top + y, cell.colour[i]);
            }
    }
}

} // namespace

Picture ShipSheet(std::string name, const Craft& craft) {
    Picture p =
        IndexedPicture(std::move(name), 192, 192, 8, SharedPalette(), kShipKeyIndex, kBlack);
    p.frameWidth = p.frameHeight = 32;
    ForEachFrame(craft, 32, 32, {16, 16}, [&](int x, int y, Colour c) {
        p.indices[std::size_t(y) * p.width + x] = NearestCraftIndex(c);
    });
    return p;
}

Picture MissileSheet(const Craft& craft) {
    // The spelling matters: the preview looks the picture up by this exact name.
    Picture p = TrueColourPicture("Missle", 144, 120, kBlack, kBlack);
    p.frameWidth = 24;
    p.frameHeight = 20;
    ForEachFrame(craft, 24, 20, {10, 10}, [&](int x, int y, Colour c) {
        p.pixels[std::size_t(y) * p.width + x] = ToRgb(c);
    });
    return p;
}

} // namespace art
