#pragma once
// Draws a craft described in vectors into a small cell at any heading, 8x8 samples a pixel.

#include <vector>

#include "Color.h"
#include "Shapes.h"

namespace art {

struct Material {
    Rgb base;
    double bevelWidth = 1.3;    // how far in from the edge the light and shade reach
    double bevelStrength = 0.5; // how strongly edges facing the light brighten
    double shine = 0.0;         // a glint where the surface faces the light head on
    // A body curved like a tube along y, this wide either side of x = 0; 0 for flat parts.
    double tubeHalfWidth = 0.0;
    // A flat panel tilted toward this side (x, y in the craft's frame, length = steepness).
    Vec2 tilt{};
};

struct Part {
    Shape shape;
    Material material;
};

// Parts listed later lie on top. The craft's nose points to -y.
struct Craft {
    std::vector<Part> parts;
};

struct Cell {
    int width = 0;
    int height = 0;
    std::vector<bool> covered;
    std::vector<Colour> colour;
};

// The colour of one sample of a part: `distance` is the part's signed distance there, `local`
// the point in the craft's frame, `screen` the same point after turning, both in craft units.
Colour ShadeCraftSample(const Part& part, double distance, Vec2 local, Vec2 screen, double degrees);

// The craft turned `degrees` clockwise about `pivot` (in cell pixels). A pixel belongs to the
// craft when at least half its samples fall inside; it gets the mean colour of those samples.
Cell RenderCraft(const Craft& craft, double degrees, int width, int height, Vec2 pivot);

} // namespace art
