#include "Explosion.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Noise.h"
#include "Palette.h"

namespace art {
namespace {

constexpr std::uint32_t kFireSeed = 0x5EED0F1Eu;

struct FireLook {
    double heat;       // heat at the centre, 0..1 (see FireColour)
    double falloff;    // how much cooler the rim is than the centre
    double ragged;     // how far the noise pushes the edge in and out
    double turbulence; // how much the noise varies the heat
    double holes;      // how much of the cloud has torn apart
};

// One look per frame: a dark flash, a white-hot ball that grows, then a red cloud that breaks up.
constexpr FireLook kLooks[8] = {
    {0.56, 0.35, 0.22, 0.10, 0.00}, {1.00, 0.55, 0.22, 0.12, 0.00}, {1.00, 0.62, 0.24, 0.16, 0.00},
    {1.05, 0.58, 0.20, 0.18, 0.00}, {0.95, 0.62, 0.22, 0.26, 0.05}, {0.62, 0.45, 0.28, 0.30, 0.30},
    {0.40, 0.45, 0.30, 0.26, 0.36}, {0.22, 0.40, 0.28, 0.16, 0.26},
};

using FireMask = std::vector<std::vector<bool>>; // [row][column] within the fire's box

double Heat(const FireLook& look, int frame, double r, int x, int y) {
    const double n = FractalNoise(x * 0.34 + frame * 7.1, y * 0.34 - frame * 3.7, kFireSeed + 7, 3);
    return look.heat * (1.0 - look.falloff * r * r) + look.turbulence * (n - 0.5) * 2.0;
}

// Fire pixels with at most one fiery neighbour, and pinholes with fire all round, look like
// noise, not flame.
void Tidy(FireMask& mask) {
    const int h = int(mask.size());
    const int w = int(mask[0].size());
    const FireMask before = mask;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int neighbours = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if ((dx || dy) && nx >= 0 && ny >= 0 && nx < w && ny < h && before[ny][nx])
                        ++neighbours;
                }
            if (neighbours <= 1) mask[y][x] = false;
            if (neighbours >= 7) mask[y][x] = true;
        }
}

// The box's outer rows and columns each get fire, so the fire spans exactly its extent.
void ReachEveryEdge(FireMask& mask) {
    const int h = int(mask.size());
    const int w = int(mask[0].size());
    auto walkInward = [&](int x, int y, int dx, int dy) {
        while (x >= 0 && x < w && y >= 0 && y < h && !mask[y][x]) {
            mask[y][x] = true;
            x += dx;
            y += dy;
        }
    };
    auto rowHasFire = [&](int y) {
        for (int x = 0; x < w; ++x)
            if (mask[y][x]) return true;
        return false;
    };
    auto columnHasFire = [&](int x) {
        for (int y = 0; y < h; ++y)
            if (mask[y][x]) return true;
        return false;
    };
    if (!rowHasFire(0)) walkInward(w / 2, 0, 0, 1);
    if (!rowHasFire(h - 1)) walkInward((w - 1) / 2, h - 1, 0, -1);
    if (!columnHasFire(0)) walkInward(0, (h - 1) / 2, 1, 0);
    if (!columnHasFire(w - 1)) walkInward(w - 1, h / 2, -1, 0);
}

// The fire's outline: a noisy ellipse filling the box, torn apart as the cloud cools.
FireMask ShapeFire(FireExtent extent, const FireLook& look, int frame, int variant) {
    const double halfW = extent.width / 2.0;
    const double halfH = extent.height / 2.0;
    const double shift = frame * 13.3 + variant * 37.7;
    FireMask mask(extent.height, std::vector<bool>(extent.width, false));
    for (int y = 0; y < extent.height; ++y)
        for (int x = 0; x < extent.width; ++x) {
            const double r = std::hypot((x + 0.5 - halfW) / halfW, (y + 0.5 - halfH) / halfH);
            const double edge = FractalNoise(x * 0.24 + shift, y * 0.24, kFireSeed, 3);
            const double tear = FractalNoise(x * 0.2, y * 0.2 + shift, kFireSeed + 3, 3);
            const bool inside = r * (1.0 + look.ragged * (edge - 0.5) * 2.0) <= 1.0;
            const bool torn = tear < look.holes * (0.5 + r);
            mask[y][x] = inside && !torn;
        }
    Tidy(mask);
    return mask;
}

bool TouchesEveryEdge(const FireMask& mask) {
    const std::size_t h = mask.size();
    const std::size_t w = mask[0].size();
    bool top = false, bottom = false, left = false, right = false;
    for (std::size_t x = 0; x < w; ++x) {
        top = top || mask[0][x];
        bottom = bottom || mask[h - 1][x];
    }
    for (std::size_t y = 0; y < h; ++y) {
        left = left || mask[y][0];
        right = right || mask[y][w - 1];
    }
    return top && bottom && left && right;
}

void DrawFrame(Picture& strip, int frame) {
    const FireExtent extent = kExplosionExtents[frame];
    const FireLook& look = kLooks[frame];
    const double halfW = extent.width / 2.0;
    const double halfH = extent.height / 2.0;
    // Try a few noise patterns for one whose fire reaches all four sides of its box.
    FireMask mask = ShapeFire(extent, look, frame, 0);
    for (int variant = 1; variant < 64 && !TouchesEveryEdge(mask); ++variant)
        mask = ShapeFire(extent, look, frame, variant);
    ReachEveryEdge(mask);

    const int left = frame * 32 + FireLeft(extent);
    const int top = FireTop(extent);
    for (int y = 0; y < extent.height; ++y)
        for (int x = 0; x < extent.width; ++x) {
            if (!mask[y][x]) continue;
            const double r = std::hypot((x + 0.5 - halfW) / halfW, (y + 0.5 - halfH) / halfH);
            const double heat = Heat(look, frame, std::min(r, 1.0), x, y);
            strip.indices[std::size_t(top + y) * strip.width + left + x] =
                NearestFireIndex(FireColour(heat));
        }
}

} // namespace

Picture ExplosionStrip() {
    Picture p =
        IndexedPicture("Explosion", 256, 32, 8, SharedPalette(), kExplosionKeyIndex, kWhite);
    p.frameWidth = p.frameHeight = 32;
    for (int frame = 0; frame < 8; ++frame)
        DrawFrame(p, frame);
    return p;
}

} // namespace art
