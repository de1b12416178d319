#include "Icon.h"

#include <algorithm>
#include <cmath>

#include "CraftDesigns.h"

namespace art {
namespace {

constexpr double kHeading = 45.0;   // nose toward the upper right
constexpr double kShipShare = 0.44; // the ship's radius as a share of the icon's side
constexpr double kCornerShare = 0.2;

// Signed distance to a rounded square of side 1 centred on the origin (units of the side).
double RoundedSquare(Vec2 p) {
    const double half = 0.5 - kCornerShare;
    const double qx = std::abs(p.x) - half;
    const double qy = std::abs(p.y) - half;
    const double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
    return outside + std::min(std::max(qx, qy), 0.0) - kCornerShare;
}

// Deep blue at the top to near black at the bottom, a little lighter along the rim.
Colour Backdrop(Vec2 p, double distance) {
    const Colour top{22, 34, 78};
    const Colour bottom{4, 6, 18};
    const Colour c = Mix(top, bottom, std::clamp(p.y + 0.5, 0.0, 1.0));
    const double rim = std::clamp(1.0 + distance / 0.035, 0.0, 1.0);
    return Mix(c, Colour{70, 96, 170}, 0.6 * rim);
}

} // namespace

IconImage DrawIcon(int size) {
    const Craft craft = Ship1Design();
    const double craftUnitsPerSide = 15.0 / kShipShare;
    // More samples for small icons, where each pixel covers much of the ship.
    const int perSide = std::max(4, 256 / size);
    IconImage icon{size, std::vector<Rgba>(std::size_t(size) * size)};
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px) {
            Colour sum{};
            int covered = 0;
            for (int sy = 0; sy < perSide; ++sy)
                for (int sx = 0; sx < perSide; ++sx) {
                    // The sample in units of the icon's side, centred on the origin.
                    const Vec2 unit{(px + (sx + 0.5) / perSide) / size - 0.5,
                                    (py + (sy + 0.5) / perSide) / size - 0.5};
                    const double square = RoundedSquare(unit);
                    if (square > 0) continue;
                    ++covered;
                    const Vec2 screen = unit * craftUnitsPerSide;
                    const Vec2 local = RotateClockwise(screen, -kHeading);
                    Colour colour = Backdrop(unit, square);
                    for (auto part = craft.parts.rbegin(); part != craft.parts.rend(); ++part) {
                        const double d = part->shape(local);
                        if (d > 0) continue;
                        colour = ShadeCraftSample(*part, d, local, screen, kHeading);
                        break;
                    }
                    sum = sum + colour;
                }
            if (covered == 0) continue;
            const Rgb rgb = ToRgb(sum * (1.0 / covered));
            const auto alpha = std::uint8_t(std::lround(255.0 * covered / (perSide * perSide)));
            icon.pixels[std::size_t(py) * size + px] = {rgb.r, rgb.g, rgb.b, alpha};
        }
    return icon;
}

} // namespace art
