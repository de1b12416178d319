/*
 * Scans finished pictures pixel by pixel through Picture::At, so indexed and direct-colour
 * pictures go through the same code. Each check stops at its first fault by throwing from Require,
 * with the picture's name in front of the message. The checks keep no state and change nothing,
 * but those that walk frames trust the picture's own sizes, so CheckLayout is best run before
 * them.
 */
#include "PictureChecks.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "Cursors.h"
#include "Explosion.h"
#include "Palette.h"

namespace art {
namespace {

// The message is built by the caller even when the check passes, so calls inside pixel loops pay
// for it each time.
void Require(bool ok, const Picture& p, const std::string& what) {
    if (!ok) throw std::runtime_error(p.name + ": " + what);
}

bool IsBackground(const Picture& p, int x, int y) {
    return p.At(x, y) == p.transparent;
}

std::string Where(int x, int y) {
    return " at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

} // namespace

void CheckSeeThroughSafety(const Picture& p) {
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const Rgb c = p.At(x, y);
            // An exact match is background. Another colour that falls to the same 16-bit value
            // would be skipped when drawn: on a black background (7, 3, 7) loses all its bits and
            // fails here.
            Require(c == p.transparent || To565(c) != To565(p.transparent), p,
                    "pixel would vanish on a 16-bit display" + Where(x, y));
        }
}

void CheckSharedPalette() {
    const auto& table = SharedPalette();
    // Holds nothing but a name, so that Require can report faults in a table that is not a
    // picture.
    Picture named;
    named.name = "shared colour table";
    Require(table.size() == 256, named, "must have 256 entries");
    Require(table[kShipKeyIndex] == kBlack && table[kExplosionKeyIndex] == kWhite, named,
            "see-through entries must be black and white");
    // Leaves out 0 and 255, which are black and white themselves.
    for (std::size_t i = 1; i < 255; ++i)
        Require(To565(table[i]) != To565(kBlack) && To565(table[i]) != To565(kWhite), named,
                "entry " + std::to_string(i) + " looks like black or white at 16 bits");
}

void CheckLayout(const Picture& p, int width, int height, int bits, int frameWidth,
                 int frameHeight) {
    Require(p.width == width && p.height == height, p, "wrong picture size");
    Require(p.bitsPerPixel == bits, p, "wrong depth");
    Require(p.frameWidth == frameWidth && p.frameHeight == frameHeight, p, "wrong frame size");
}

// The pivot is measured from each frame's own top left corner. Frame sizes must not be zero, since
// the frame count comes from dividing by them.
void CheckRotationFrames(const Picture& p, double pivotX, double pivotY, double radius) {
    const int columns = p.width / p.frameWidth;
    const int frames = columns * (p.height / p.frameHeight);
    for (int k = 0; k < frames; ++k) {
        const int left = (k % columns) * p.frameWidth;
        const int top = (k / columns) * p.frameHeight;
        int shown = 0;
        for (int y = 0; y < p.frameHeight; ++y)
            for (int x = 0; x < p.frameWidth; ++x) {
                if (IsBackground(p, left + x, top + y)) continue;
                ++shown;
                // Measured from the pixel's centre: with the pivot at (16, 16), pixel (0, 0) lies
                // about 21.9 away.
                const double d = std::hypot(x + 0.5 - pivotX, y + 0.5 - pivotY);
                Require(d <= radius, p,
                        "frame " + std::to_string(k) + " reaches too far" + Where(x, y));
            }
        // An empty frame has no pixel to fail the distance test, so it needs a test of its own.
        Require(shown > 0, p, "frame " + std::to_string(k) + " is empty");
    }
}

void CheckEdgesReadable(const Picture& p, int darkestChannel) {
    // Anything past the border counts as background, so craft pixels touching the picture's side
    // are edges too.
    auto background = [&](int x, int y) {
        return x < 0 || y < 0 || x >= p.width || y >= p.height || IsBackground(p, x, y);
    };
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            if (IsBackground(p, x, y)) continue;
            // Only the four direct neighbours count; a pixel that meets the background at a corner
            // alone is not an edge.
            if (!background(x - 1, y) && !background(x + 1, y) && !background(x, y - 1) &&
                !background(x, y + 1))
                continue;
            const Rgb c = p.At(x, y);
            // Judges by the brightest channel, so a strong pure red passes although its green and
            // blue are low.
            Require(std::max({c.r, c.g, c.b}) >= darkestChannel, p, "edge too dark" + Where(x, y));
        }
}

void CheckMissileRightColumnsEmpty(const Picture& p) {
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (x % p.frameWidth >= 20)
                Require(IsBackground(p, x, y), p, "missile outside its square" + Where(x, y));
}

void CheckExplosionExtents(const Picture& p) {
    for (int frame = 0; frame < 8; ++frame) {
        // Starting values are inside out: an empty frame keeps them and measures -32 wide, which
        // cannot match a real extent.
        int minX = 32, minY = 32, maxX = -1, maxY = -1;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                if (IsBackground(p, frame * 32 + x, y)) continue;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        const FireExtent e = kExplosionExtents[frame];
        Require(minX == FireLeft(e) && maxX - minX + 1 == e.width && minY == FireTop(e) &&
                    maxY - minY + 1 == e.height,
                p, "frame " + std::to_string(frame) + " has the wrong extent");
    }
}

// Scans row by row, so the first blue pixel is the topmost, and the leftmost in its row. Later
// blue pixels are not looked at.
void CheckPointerTip(const Picture& p) {
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.At(x, y) == kPureBlue) {
                Require(x == kPointerTipX && y == kPointerTipY, p,
                        "first blue pixel" + Where(x, y) + " is not the tip");
                return;
            }
    Require(false, p, "has no blue pixel");
}

} // namespace art
