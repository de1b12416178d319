/*
 * Builds the missile as a stack of shapes, each paired with its own material, in design units that
 * run from the nose at y = -10 to the flame's tip at y = 10.
 */
#include "CraftDesigns.h"

namespace art {

Craft MissileDesign() {
    // Only the right half is listed; corners on x = 0 are shared by both halves.
    const Shape shaft = SymmetricPolygon({{0, -10}, {0.7, -8.6}, {1.05, -7}, {1.05, 5}, {0, 5}});
    const Shape fins = MirroredPair(Polygon({{0.8, 1.2}, {3.4, 4.6}, {3.4, 6}, {0.8, 4.8}}));
    const Shape flame = SymmetricPolygon({{0, 4.6}, {1.3, 5.2}, {1.1, 7}, {0.5, 8.8}, {0, 10}});
    // The flame glows on its own, so light and shade barely touch it.
    return Craft{{
        {flame, Material{.base = {40, 90, 255}, .bevelWidth = 1.0, .bevelStrength = 0.1}},
        {Ellipse({0, 6.2}, {0.6, 1.4}), Material{.base = {150, 200, 255}, .bevelStrength = 0}},
        {fins, Material{.base = {215, 38, 32}}},
        {shaft, Material{.base = {178, 181, 190},
                         .bevelWidth = 0.8,
                         .bevelStrength = 0.3,
                         .tubeHalfWidth = 1.05}},
    }};
}

} // namespace art
