// The embedded pictures against the numbers the game relies on: stored form, frame grid,
// transparent colours, what the frames show where it can be measured.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include "StoredPicture.h"

namespace {

// One picture's expected header values. The colour table has 16 entries at 4 bits per pixel and
// 256 at 8, and none at 32, where each pixel holds its own colour.
struct StoredForm {
    const char* file;
    int width;
    int height;
    int bitsPerPixel;
    int colorTableEntries;
};

// GoogleTest prints a failing parameter through this operator, so the report names the picture
// instead of dumping the struct's bytes. It must stay in the struct's namespace to be found.
std::ostream& operator<<(std::ostream& out, const StoredForm& p) {
    return out << p.file;
}

class StoredFormTest : public ::testing::TestWithParam<StoredForm> {};

TEST_P(StoredFormTest, HasItsSizeAndStoredForm) {
    const StoredForm& want = GetParam();
    const StoredPicture picture = StoredPicture::Load(want.file);
    EXPECT_EQ(picture.width, want.width);
    EXPECT_EQ(picture.height, want.height);
    EXPECT_EQ(picture.bitsPerPixel, want.bitsPerPixel);
    EXPECT_EQ(picture.compression, 0u) << "uncompressed device-independent bitmap";
    EXPECT_EQ(picture.ColorTableEntries(), want.colorTableEntries);
}

INSTANTIATE_TEST_SUITE_P(Pictures, StoredFormTest,
                         ::testing::Values(StoredForm{"Arrow.bmp", 15, 15, 4, 16},
                                           StoredForm{"Dot.bmp", 1, 1, 4, 16},
                                           StoredForm{"Explosion.bmp", 256, 32, 8, 256},
                                           StoredForm{"Missle.bmp", 144, 120, 32, 0},
                                           StoredForm{"Ship1.bmp", 192, 192, 8, 256},
                                           StoredForm{"Ship2.bmp", 192, 192, 8, 256},
                                           StoredForm{"Ship3.bmp", 192, 192, 8, 256},
                                           StoredForm{"Ship4.bmp", 192, 192, 8, 256},
                                           StoredForm{"Pointer.bmp", 15, 15, 8, 256}));

TEST(EmbeddedPictures, ShipsAndExplosionShareOneColorTable) {
    const StoredPicture explosion = StoredPicture::Load("Explosion.bmp");
    // Checked first because the loop only compares tables for equality, and empty tables would be
    // equal as well.
    ASSERT_EQ(explosion.ColorTableEntries(), 256);
    for (const char* ship : {"Ship1.bmp", "Ship2.bmp", "Ship3.bmp", "Ship4.bmp"})
        EXPECT_EQ(StoredPicture::Load(ship).colorTable, explosion.colorTable) << ship;
}

struct KeyedPicture {
    const char* file;
    TColor transparent;
};

std::ostream& operator<<(std::ostream& out, const KeyedPicture& p) {
    return out << p.file;
}

class TransparentColorTest : public ::testing::TestWithParam<KeyedPicture> {};

// The key is compared after conversion to 16 bits, so a drawn pixel that merely converts to
// the key's value would vanish on screen.
TEST_P(TransparentColorTest, OnlyTheBackgroundTurnsIntoTheKey) {
    const KeyedPicture& keyed = GetParam();
    const StoredPicture picture = StoredPicture::Load(keyed.file);
    ASSERT_GT(picture.width, 0);
    int background = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            const TColor pixel = picture.At(x, y);
            // Many 24-bit colours share one 16-bit value, so this comparison selects every pixel
            // the key would hide. The next line then demands that each of them is the key colour
            // exactly, not just a near neighbour.
            if (Rgb565Of(pixel) != Rgb565Of(keyed.transparent)) continue;
            EXPECT_EQ(pixel, keyed.transparent) << keyed.file << " pixel " << x << "," << y;
            ++background;
        }
    EXPECT_GT(background, 0) << "the background is the transparent colour";
    // Together with the check above, this needs at least one background pixel and one drawn pixel,
    // so a picture of a single colour fails whichever colour it has.
    EXPECT_LT(background, picture.width * picture.height) << "something is drawn";
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, TransparentColorTest,
    ::testing::Values(KeyedPicture{"Arrow.bmp", clTeal}, KeyedPicture{"Explosion.bmp", clWhite},
                      KeyedPicture{"Missle.bmp", clBlack}, KeyedPicture{"Ship1.bmp", clBlack},
                      KeyedPicture{"Ship2.bmp", clBlack}, KeyedPicture{"Ship3.bmp", clBlack},
                      KeyedPicture{"Ship4.bmp", clBlack}, KeyedPicture{"Pointer.bmp", clTeal}));

// Tested apart from the keyed pictures because a single pixel cannot be both background and
// drawing: its background count would be 1, which is not less than 1 * 1.
TEST(EmbeddedPictures, DotIsOnePixelOfItsOwnTransparentBlue) {
    const StoredPicture dot = StoredPicture::Load("Dot.bmp");
    ASSERT_EQ(dot.pixels.size(), 1u);
    EXPECT_EQ(dot.At(0, 0), clBlue);
}

struct Box {
    // Starts inside out, so that the first pixel found sets all four edges through min and max. If
    // none is found, right stays below left and bottom below top, and both sizes come out as 0.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1; // right and bottom inclusive
    int Width() const { return right < left ? 0 : right - left + 1; }
    int Height() const { return bottom < top ? 0 : bottom - top + 1; }
};

// The box around the pixels in one cell that differ from the background, measured from the cell's
// own corner rather than the sheet's. The cell has to lie inside the picture.
Box ExtentOf(const StoredPicture& picture, int cellX, int cellY, int cellW, int cellH,
             TColor background) {
    Box box;
    for (int y = 0; y < cellH; ++y)
        for (int x = 0; x < cellW; ++x)
            if (picture.At(cellX + x, cellY + y) != background) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

TEST(EmbeddedPictures, ExplosionFireGrowsAndShrinksCentredInItsCells) {
    const StoredPicture explosion = StoredPicture::Load("Explosion.bmp");
    ASSERT_EQ(explosion.width, 256);
    // Width and height of the fire in each frame. An odd extent cannot be centred exactly in 32
    // pixels: a width of 7 leaves 25, split into margins of 12 and 13, hence the tolerance of 1
    // below.
    const int extents[8][2] = {{7, 9},   {12, 13}, {19, 17}, {29, 28},
                               {32, 32}, {27, 26}, {19, 20}, {11, 10}};
    for (int frame = 0; frame < 8; ++frame) {
        const Box fire = ExtentOf(explosion, frame * 32, 0, 32, 32, clWhite);
        EXPECT_EQ(fire.Width(), extents[frame][0]) << "frame " << frame;
        EXPECT_EQ(fire.Height(), extents[frame][1]) << "frame " << frame;
        // Centred: the margins on opposite sides differ by at most the odd pixel.
        EXPECT_LE(std::abs(fire.left - (31 - fire.right)), 1) << "frame " << frame;
        EXPECT_LE(std::abs(fire.top - (31 - fire.bottom)), 1) << "frame " << frame;
    }
}

TEST(EmbeddedPictures, MissileLiesInTheLeftSquareOfEveryCell) {
    const StoredPicture missile = StoredPicture::Load("Missle.bmp");
    ASSERT_EQ(missile.width, 144);
    for (int frame = 0; frame < 36; ++frame) {
        // The sheet holds six frames to a row, numbered from left to right and then down. Frame 8
        // is in column 2 of row 1, so its cell starts at (48, 20).
        const int cellX = (frame % 6) * 24;
        const int cellY = (frame / 6) * 20;
        const Box body = ExtentOf(missile, cellX, cellY, 24, 20, clBlack);
        // Needed besides the next check, which an empty cell would pass with its right edge of -1.
        EXPECT_GT(body.Width(), 0) << "frame " << frame;
        EXPECT_LT(body.right, 20) << "frame " << frame << ": the right four columns stay empty";
    }
}

struct RotationSet {
    const char* file;
    int cellWidth;
    int cellHeight;
    // Equal to the whole cell for the ships. The missile's cell is 24x20, and a quarter turn maps
    // only a square onto itself, so just its left 20x20 is compared.
    int pivotSquare; // the craft turns about the centre of the cell's left square of this size
};

std::ostream& operator<<(std::ostream& out, const RotationSet& p) {
    return out << p.file;
}

class RotationSetTest : public ::testing::TestWithParam<RotationSet> {};

// Frame k + 9 is frame k turned a quarter clockwise: the frames run clockwise in 10-degree
// steps. Drawn from shapes rather than turned pixels, so allow a thin seam of difference.
TEST_P(RotationSetTest, EveryNinthFrameIsAQuarterTurnClockwise) {
    const RotationSet& set = GetParam();
    const StoredPicture picture = StoredPicture::Load(set.file);
    ASSERT_EQ(picture.width, set.cellWidth * 6);
    // Compares shape only: a pixel counts as drawn when it is not black, whatever its colour.
    const auto drawn = [&](int frame, int x, int y) {
        return picture.At((frame % 6) * set.cellWidth + x, (frame / 6) * set.cellHeight + y) !=
               clBlack;
    };
    const int n = set.pivotSquare;
    for (int frame = 0; frame < 36; ++frame) {
        // Wraps round after the full circle: frame 30 is compared with frame 3.
        const int turned = (frame + 9) % 36;
        int both = 0, either = 0;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const bool before = drawn(frame, x, y);
                // With y running downwards, a clockwise quarter turn takes (x, y) to (n - 1 - y,
                // x). In a square of 32, the top middle pixel (16, 0) lands at (31, 16), the
                // middle of the right edge.
                const bool after = drawn(turned, n - 1 - y, x);
                both += before && after;
                either += before || after;
            }
        // Stops the test before the division below, which would otherwise divide by zero.
        ASSERT_GT(either, 0) << "frame " << frame << " is empty";
        // The pixels drawn in both frames as a share of those drawn in at least one, so a missing
        // pixel and an extra one both lower it. Without the cast, integer division would give 0
        // for anything short of a perfect match.
        EXPECT_GE(double(both) / either, 0.9)
            << set.file << " frames " << frame << " and " << turned;
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, RotationSetTest,
                         ::testing::Values(RotationSet{"Ship1.bmp", 32, 32, 32},
                                           RotationSet{"Ship2.bmp", 32, 32, 32},
                                           RotationSet{"Ship3.bmp", 32, 32, 32},
                                           RotationSet{"Ship4.bmp", 32, 32, 32},
                                           RotationSet{"Missle.bmp", 24, 20, 20}));

bool Bluish(TColor c) {
    // Blue has to lead both other channels by more than 40, which rules out black, white and
    // greys, where the channels are equal.
    return BlueOf(c) > RedOf(c) + 40 && BlueOf(c) > GreenOf(c) + 40;
}
bool Reddish(TColor c) {
    return RedOf(c) > GreenOf(c) + 60 && RedOf(c) > BlueOf(c) + 60;
}

// Mean row of the frame-0 pixels that pass `test`; -1 when none do.
double MeanRow(const StoredPicture& picture, int cellW, int cellH,
               const std::function<bool(TColor)>& test) {
    double sum = 0;
    int count = 0;
    for (int y = 0; y < cellH; ++y)
        for (int x = 0; x < cellW; ++x)
            if (test(picture.At(x, y))) {
                sum += y;
                ++count;
            }
    return count == 0 ? -1 : sum / count;
}

TEST(EmbeddedPictures, FrameZeroPointsStraightUp) {
    // Ship1: the cockpit sits forward of the red wing tips.
    const StoredPicture ship = StoredPicture::Load("Ship1.bmp");
    const double cockpit = MeanRow(ship, 32, 32, Bluish);
    const double wingTips = MeanRow(ship, 32, 32, Reddish);
    // MeanRow gives -1 when no pixel passes, and -1 would satisfy the less-than check below, so a
    // ship without a blue cockpit has to be caught here.
    ASSERT_GE(cockpit, 0);
    ASSERT_GE(wingTips, 0);
    // Rows count downwards, so the smaller mean lies nearer the top of the cell.
    EXPECT_LT(cockpit, wingTips);
    // The missile: the exhaust flame trails below the shaft.
    const StoredPicture missile = StoredPicture::Load("Missle.bmp");
    const double flame = MeanRow(missile, 24, 20, Bluish);
    // The flame's own pixels are part of this mean. That does not weaken the check: the flame's
    // mean exceeds the mean of the whole only when it also exceeds the mean of the rest.
    const double whole = MeanRow(missile, 24, 20, [](TColor c) { return c != clBlack; });
    ASSERT_GE(flame, 0);
    EXPECT_GT(flame, whole);
}

TEST(EmbeddedPictures, PointerTipIsTheFirstBluePixelAtColumn3Row1) {
    // The arrow's own deep blue, not its light blue rim.
    const auto deepBlue = [](TColor c) {
        return BlueOf(c) >= 128 && RedOf(c) <= 64 && GreenOf(c) <= 64;
    };
    const StoredPicture pointer = StoredPicture::Load("Pointer.bmp");
    ASSERT_EQ(pointer.width, 15);
    EXPECT_EQ(pointer.At(0, 0), clTeal);
    EXPECT_EQ(pointer.At(14, 14), clTeal);
    // Below zero means not found yet, and both loops stop once firstX is set. The scan goes row by
    // row, so it yields the topmost deep blue pixel, and the leftmost one within that row.
    int firstX = -1, firstY = -1;
    for (int y = 0; y < 15 && firstX < 0; ++y)
        for (int x = 0; x < 15 && firstX < 0; ++x)
            if (deepBlue(pointer.At(x, y))) {
                firstX = x;
                firstY = y;
            }
    EXPECT_EQ(firstX, 3);
    EXPECT_EQ(firstY, 1);
}

} // namespace
