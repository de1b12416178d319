#pragma once
// The application icon: player 1's ship, heading up and to the right, over a dark rounded
// square. Drawn from the ship's vector design at each size, so small icons stay crisp.

#include <vector>

#include "PngWriter.h"

namespace art {

struct IconImage {
    int size = 0;
    std::vector<Rgba> pixels; // size * size, top row first
};

IconImage DrawIcon(int size);

} // namespace art
