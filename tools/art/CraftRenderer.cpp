/*
 * Renders a craft made of signed-distance shapes into a cell of coverage flags and mean colours.
 * RenderCraft turns each screen sample back into the craft's frame, finds the topmost part that
 * contains it and has ShadeCraftSample light it. The shapes themselves never turn; their normals
 * are turned forward to the screen instead, so the light keeps its direction at any heading.
 */
#include "CraftRenderer.h"

#include <algorithm>
#include <cmath>

#include "Tone.h"

namespace art {
namespace {

constexpr int kSamplesPerSide = 8;
constexpr int kSamples = kSamplesPerSide * kSamplesPerSide;
constexpr double kCraftRadius = 15.0;
// Light falls from the upper left of the screen, whatever the heading.
const Vec2 kTowardLight{-std::sqrt(0.5), -std::sqrt(0.5)};

// Central differences of the signed distance give its gradient, which points out of the shape.
// Where it vanishes the result is the zero vector, which avoids a division by zero and leaves that
// spot without bevel light.
Vec2 OutwardNormal(const Shape& shape, Vec2 p) {
    constexpr double h = 0.02;
    const Vec2 g{shape({p.x + h, p.y}) - shape({p.x - h, p.y}),
                 shape({p.x, p.y + h}) - shape({p.x, p.y - h})};
    const double length = Length(g);
    return length > 0 ? g * (1.0 / length) : Vec2{};
}

} // namespace

Colour ShadeCraftSample(const Part& part, double distance, Vec2 local, Vec2 screen,
                        double degrees) {
    const Material& m = part.material;
    const Vec2 normal = RotateClockwise(OutwardNormal(part.shape, local), degrees);
    const double facing = Dot(normal, kTowardLight);
    // 1 at the edge, where the distance is 0, falling to 0 at bevelWidth inside: with a width of
    // 1.3, a distance of -0.65 gives 0.5.
    const double nearEdge = std::clamp(1.0 + distance / m.bevelWidth, 0.0, 1.0);
    double brightness = 1.0 + m.bevelStrength * nearEdge * facing;
    if (m.tubeHalfWidth > 0) {
        const double across = std::clamp(local.x / m.tubeHalfWidth, -1.0, 1.0);
        const double tube = Dot(RotateClockwise({across, 0}, degrees), kTowardLight);
        brightness += 0.42 * tube + 0.3 * std::pow(std::max(tube, 0.0), 4.0);
    }
    brightness += Dot(RotateClockwise(m.tilt, degrees), kTowardLight);
    // Parts of the craft nearer the light are a little brighter overall.
    brightness += 0.12 * Dot(screen, kTowardLight) / kCraftRadius;
    // The sine is 0 both at the edge and at full bevel depth, so the glint is strongest halfway
    // between.
    if (m.shine > 0 && facing > 0)
        brightness += m.shine * std::pow(facing, 6.0) * std::sin(nearEdge * kPi);
    // Even the shaded side must stand out from the black background.
    return Tone(m.base, std::max(brightness, 0.5));
}

Cell RenderCraft(const Craft& craft, double degrees, int width, int height, Vec2 pivot) {
    Cell cell;
    cell.width = width;
    cell.height = height;
    cell.covered.assign(std::size_t(width) * height, false);
    cell.colour.assign(std::size_t(width) * height, Colour{});
    for (int py = 0; py < height; ++py)
        for (int px = 0; px < width; ++px) {
            int inside = 0;
            Colour sum{};
            for (int sy = 0; sy < kSamplesPerSide; ++sy)
                for (int sx = 0; sx < kSamplesPerSide; ++sx) {
                    const Vec2 screen{px + (sx + 0.5) / kSamplesPerSide - pivot.x,
                                      py + (sy + 0.5) / kSamplesPerSide - pivot.y};
                    const Vec2 local = RotateClockwise(screen, -degrees);
                    // Going backwards meets the part on top first, and the break keeps the parts
                    // beneath it out of the sum.
                    for (auto part = craft.parts.rbegin(); part != craft.parts.rend(); ++part) {
                        const double d = part->shape(local);
                        if (d > 0) continue;
                        sum = sum + ShadeCraftSample(*part, d, local, screen, degrees);
                        ++inside;
                        break;
                    }
                }
            // At least 32 of the 64 samples, which also keeps inside from being 0 in the division
            // below.
            if (inside * 2 >= kSamples) {
                const std::size_t i = std::size_t(py) * width + px;
                cell.covered[i] = true;
                cell.colour[i] = sum * (1.0 / inside);
            }
        }
    return cell;
}

} // namespace art
