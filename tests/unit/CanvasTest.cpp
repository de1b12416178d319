// The canvas on the drawing surface: rectangles, text, lines and bitmaps, and its settings.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

#include "platform/DrawSurface.h"

namespace {

// Draws on a small 64 by 48 surface through its canvas and reads the raw pixels back. The fixture
// first fills the surface with a ground value; a test then sets the brush, pen or font, draws, and
// compares pixels with colours mapped by the same surface. Pixels outside the expected region must
// still hold the ground, which catches drawing that spills over. Pictures for the bitmap tests are
// built in memory as BMP bytes and go through TBitmap's own loader.
constexpr std::uint32_t kGround = 0x1234; // a raw value no test colour maps to

// GoogleTest builds a new fixture object for each test, so each begins with a new surface. Raw and
// At both work in the surface's own pixel format, so a colour that loses precision in the mapping
// still compares equal.
class CanvasTest : public ::testing::Test {
  protected:
    CanvasTest() : surface(64, 48) { surface.Fill(kGround); }

    std::uint32_t Raw(TColor color) const { return surface.ColorMatch(color); }
    std::uint32_t At(int x, int y) const { return surface.Pixel(x, y); }
    TCanvas& Canvas() { return surface.Canvas(); }

    // The points of a region that hold `raw`.
    int CountIn(int left, int top, int right, int bottom, std::uint32_t raw) const {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                count += At(x, y) == raw ? 1 : 0;
        return count;
    }
    // Every changed pixel lies inside [left, right) x [top, bottom).
    void ExpectUntouchedOutside(int left, int top, int right, int bottom) const {
        // An empty region such as 0, 0, 0, 0 excludes no pixel, so passing it demands that the
        // whole surface is untouched.
        for (int y = 0; y < surface.Height(); ++y)
            for (int x = 0; x < surface.Width(); ++x) {
                if (x >= left && x < right && y >= top && y < bottom) continue;
                // A failed ASSERT_EQ leaves only this helper, after the first bad pixel; the
                // calling test goes on.
                ASSERT_EQ(At(x, y), kGround) << "at (" << x << ", " << y << ")";
            }
    }

    DrawSurface surface;
};

// A BMP picture of `width` by `height`, each pixel's colour given by `colourAt`.
TBitmap MakeBitmap(int width, int height, const std::function<TColor(int, int)>& colourAt) {
    // With 24 bits a pixel there is no palette and no alpha, so each colour is stored exactly and
    // teal can be matched later as the see-through colour.
    SurfacePtr pixels(SDL_CreateRGBSurfaceWithFormat(0, width, height, 24, SDL_PIXELFORMAT_BGR24));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const TColor c = colourAt(x, y);
            // Filling a one by one rectangle sets a single pixel and leaves row pitch and byte
            // order to SDL.
            SDL_Rect one{x, y, 1, 1};
            SDL_FillRect(pixels.get(), &one,
                         SDL_MapRGB(pixels->format, RedOf(c), GreenOf(c), BlueOf(c)));
        }
    // Room for the headers and four bytes a pixel, which covers 24-bit rows padded to a multiple
    // of four. A 6 by 4 picture gets 1024 + 96 bytes, while its rows take 20 * 4 = 80.
    std::vector<std::uint8_t> bytes(std::size_t(1024 + 4 * width * height));
    SDL_RWops* out = SDL_RWFromMem(bytes.data(), int(bytes.size()));
    // The last 0 tells SDL not to close the stream, whose position is still needed to learn how
    // much was written.
    EXPECT_EQ(SDL_SaveBMP_RW(pixels.get(), out, 0), 0) << SDL_GetError();
    bytes.resize(std::size_t(SDL_RWtell(out)));
    // Frees the stream only; the memory belongs to the vector.
    SDL_RWclose(out);
    TBitmap bitmap;
    bitmap.LoadFromBytes(bytes);
    return bitmap;
}

TEST_F(CanvasTest, StartsWithWhiteBrushBlackPenAndDefaultFont) {
    EXPECT_EQ(Canvas().Brush.Color, clWhite);
    EXPECT_EQ(Canvas().Pen.Color, clBlack);
    EXPECT_EQ(Canvas().Pen.Width, 1);
    EXPECT_EQ(Canvas().Font.Color, clBlack);
    EXPECT_EQ(Canvas().Font.Size, 8);
    EXPECT_FALSE(Canvas().Font.Name.empty());

    // Drawing with nothing set shows that the defaults reach the pixels, not just the fields.
    Canvas().Rectangle(2, 2, 10, 8);
    EXPECT_EQ(At(2, 2), Raw(clBlack));
    EXPECT_EQ(At(5, 5), Raw(clWhite));
}

TEST_F(CanvasTest, RectangleHasPenOutlineBrushInsideAndExclusiveRightAndBottom) {
    Canvas().Pen.Color = clRed;
    Canvas().Brush.Color = clSilver;
    // Covers x 10 to 16 and y 20 to 24, seven by five pixels; the outline takes one on each side
    // and leaves five by three for the brush.
    Canvas().Rectangle(10, 20, 17, 25);

    ExpectUntouchedOutside(10, 20, 17, 25);
    for (int x = 10; x < 17; ++x) {
        EXPECT_EQ(At(x, 20), Raw(clRed)) << x;
        EXPECT_EQ(At(x, 24), Raw(clRed)) << x;
    }
    for (int y = 20; y < 25; ++y) {
        EXPECT_EQ(At(10, y), Raw(clRed)) << y;
        EXPECT_EQ(At(16, y), Raw(clRed)) << y;
    }
    EXPECT_EQ(CountIn(11, 21, 16, 24, Raw(clSilver)), 5 * 3);
}

// The outline uses up both columns and both rows, so no silver may appear.
TEST_F(CanvasTest, RectangleOfTwoByTwoIsAllOutline) {
    Canvas().Brush.Color = clSilver;
    Canvas().Rectangle(3, 3, 5, 5);
    ExpectUntouchedOutside(3, 3, 5, 5);
    EXPECT_EQ(CountIn(3, 3, 5, 5, Raw(clBlack)), 4);
}

TEST_F(CanvasTest, SettingsStayAcrossReleasesUntilSetAgain) {
    TCanvas& canvas = Canvas();
    canvas.Brush.Color = clGreen;
    canvas.Pen.Color = clGray;
    canvas.Pen.Width = 3;
    canvas.Font.Name = "Moderne";
    canvas.Font.Color = clRed;
    canvas.Rectangle(0, 0, 8, 8);
    EXPECT_TRUE(canvas.Bound());
    // Drawing binds the canvas and Release unbinds it; the next drawing call binds it again by
    // itself, and the settings have to outlast that cycle.
    canvas.Release();
    EXPECT_FALSE(canvas.Bound());

    // The next frame draws with what the last one set.
    surface.Fill(kGround);
    canvas.Rectangle(0, 0, 8, 8);
    EXPECT_TRUE(canvas.Bound());
    EXPECT_EQ(At(0, 0), Raw(clGray));
    EXPECT_EQ(At(2, 2), Raw(clGray)); // three pixels of pen
    EXPECT_EQ(At(3, 3), Raw(clGreen));
    EXPECT_EQ(canvas.Font.Name, "Moderne");
    EXPECT_EQ(canvas.Font.Color, clRed);

    // The brush changes while the canvas is bound and nothing is drawn before the release, so the
    // new colour must be kept without a drawing call to carry it over.
    canvas.Brush.Color = clSilver;
    canvas.Release();
    canvas.Rectangle(0, 0, 8, 8);
    EXPECT_EQ(At(3, 3), Raw(clSilver));
    EXPECT_EQ(At(0, 0), Raw(clGray));
}

TEST_F(CanvasTest, TextIsInkOnAnOpaqueGroundOfTheMeasuredSize) {
    TCanvas& canvas = Canvas();
    canvas.Brush.Color = clSilver;
    canvas.Font.Color = clRed;
    const std::string text = "Hi";
    // Measured before drawing, so that the painted cell is held to what TextWidth and TextHeight
    // promise.
    const int width = canvas.TextWidth(text);
    const int height = canvas.TextHeight(text);
    ASSERT_GT(width, 0);
    ASSERT_GT(height, 0);

    canvas.TextOut(7, 9, text);

    ExpectUntouchedOutside(7, 9, 7 + width, 9 + height);
    // The cell's corners are ground, and full-strength ink shows somewhere inside.
    EXPECT_EQ(At(7, 9), Raw(clSilver));
    EXPECT_EQ(At(7 + width - 1, 9 + height - 1), Raw(clSilver));
    EXPECT_GT(CountIn(7, 9, 7 + width, 9 + height, Raw(clRed)), 0);
    // Nothing else shows through the cell: every pixel is painted.
    EXPECT_EQ(CountIn(7, 9, 7 + width, 9 + height, kGround), 0);
}

TEST_F(CanvasTest, TextTakesTheBrushColourOfTheMomentAsItsGround) {
    TCanvas& canvas = Canvas();
    canvas.Font.Color = clBlack;
    canvas.Brush.Color = clGreen;
    canvas.TextOut(0, 0, "A");
    // Changing the brush must not affect text already drawn: the first cell stays green.
    canvas.Brush.Color = clRed;
    canvas.TextOut(0, 20, "A");
    EXPECT_EQ(At(0, 0), Raw(clGreen));
    EXPECT_EQ(At(0, 20), Raw(clRed));
    EXPECT_GT(CountIn(0, 0, 20, 20, Raw(clBlack)), 0);
}

TEST_F(CanvasTest, TextMeasuresGrowWithTheTextButNotTheLineHeight) {
    TCanvas& canvas = Canvas();
    EXPECT_EQ(canvas.TextWidth(""), 0);
    EXPECT_LT(canvas.TextWidth("i"), canvas.TextWidth("iii"));
    EXPECT_LT(canvas.TextWidth("Set"), canvas.TextWidth("Settings"));
    // The height is that of a line, not of the glyphs: a low letter alone measures the same as
    // text that reaches above and below it.
    EXPECT_EQ(canvas.TextHeight("a"), canvas.TextHeight("Ag,|"));
}

// Empty text is 0 wide, so there is no cell to paint, not even its ground.
TEST_F(CanvasTest, EmptyTextDrawsNothing) {
    Canvas().TextOut(5, 5, "");
    ExpectUntouchedOutside(0, 0, 0, 0);
}

struct LineCase {
    const char* name;
    TPoint from;
    TPoint to;
    std::vector<TPoint> drawn; // among the pixels the line must cover
};
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

class CanvasLineTest : public CanvasTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(CanvasLineTest, RunsFromThePenUpToButNotIncludingTheEnd) {
    const LineCase& c = GetParam();
    TCanvas& canvas = Canvas();
    canvas.Pen.Color = clGreen;
    canvas.MoveTo(c.from.X, c.from.Y);
    canvas.LineTo(c.to.X, c.to.Y);

    // The pen moves to the end point although that pixel stays undrawn, so a line that follows on
    // can start there without a gap.
    EXPECT_EQ(canvas.PenPos(), c.to);
    EXPECT_EQ(At(c.to.X, c.to.Y), kGround);
    for (const TPoint& p : c.drawn)
        EXPECT_EQ(At(p.X, p.Y), Raw(clGreen)) << p.X << "," << p.Y;
    // Taking the smaller and larger ends keeps the region in order for lines that run left or up;
    // the + 1 is there because its right and bottom are exclusive.
    const int left = std::min(c.from.X, c.to.X);
    const int top = std::min(c.from.Y, c.to.Y);
    ExpectUntouchedOutside(left, top, std::max(c.from.X, c.to.X) + 1,
                           std::max(c.from.Y, c.to.Y) + 1);
    // A one-pixel line is one pixel per step along its longer axis.
    const int steps = std::max(std::abs(c.to.X - c.from.X), std::abs(c.to.Y - c.from.Y));
    // Rightwards goes from x 10 to 20 and gives 10 pixels, columns 10 to 19; Diagonal takes 8
    // steps and gives 8.
    EXPECT_EQ(CountIn(0, 0, surface.Width(), surface.Height(), Raw(clGreen)), steps);
}

// Steep goes 3 across and 10 up, so it must have 10 pixels. Only its start is listed, since the
// columns in between depend on how the line is rounded.
INSTANTIATE_TEST_SUITE_P(
    Lines, CanvasLineTest,
    ::testing::Values(LineCase{"Rightwards", {10, 5}, {20, 5}, {{10, 5}, {15, 5}, {19, 5}}},
                      LineCase{"Leftwards", {20, 5}, {10, 5}, {{20, 5}, {11, 5}}},
                      LineCase{"Downwards", {3, 2}, {3, 12}, {{3, 2}, {3, 11}}},
                      LineCase{"Upwards", {3, 12}, {3, 2}, {{3, 12}, {3, 3}}},
                      LineCase{"Diagonal", {0, 0}, {8, 8}, {{0, 0}, {4, 4}, {7, 7}}},
                      LineCase{"Steep", {30, 40}, {33, 30}, {{30, 40}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CanvasTest, WidePenDrawsAThickLineCentredOnItsPath) {
    TCanvas& canvas = Canvas();
    canvas.Pen.Color = clRed;
    canvas.Pen.Width = 3;
    canvas.MoveTo(10, 20);
    canvas.LineTo(30, 20);
    // Three pixels of pen cover row 20 and one row on either side, 19 to 21. The ends are flat:
    // nothing before x 10 or after x 29, which gives 60 pixels.
    ExpectUntouchedOutside(10, 19, 30, 22);
    EXPECT_EQ(CountIn(10, 19, 30, 22, Raw(clRed)), 20 * 3);
}

TEST_F(CanvasTest, LinesFollowOnFromWhereThePenStopped) {
    TCanvas& canvas = Canvas();
    canvas.Pen.Color = clRed;
    canvas.MoveTo(5, 5);
    canvas.LineTo(15, 5);
    canvas.LineTo(15, 10);
    EXPECT_EQ(At(14, 5), Raw(clRed));
    EXPECT_EQ(At(15, 5), Raw(clRed)); // the second line starts where the first stopped
    EXPECT_EQ(At(15, 9), Raw(clRed));
    // Only the end of the last line in a chain stays undrawn.
    EXPECT_EQ(At(15, 10), kGround);
    EXPECT_EQ(canvas.PenPos(), (TPoint{15, 10}));
    canvas.MoveTo(40, 40);
    EXPECT_EQ(canvas.PenPos(), (TPoint{40, 40}));
    EXPECT_EQ(At(40, 40), kGround); // moving draws nothing
}

// A 6 by 4 picture: teal at its left column, the rest blue with a white top row.
TColor PictureColour(int x, int y) {
    if (x == 0) return clTeal;
    return y == 0 ? clWhite : clBlue;
}

TEST_F(CanvasTest, BitmapLeavesOutItsSeeThroughColour) {
    TBitmap picture = MakeBitmap(6, 4, PictureColour);
    picture.SetTransparentColor(clTeal);
    picture.SetTransparent(true);
    Canvas().Draw(20, 10, picture);

    // The region starts at 21, not 20, because the picture's teal left column must leave the
    // ground showing.
    ExpectUntouchedOutside(21, 10, 26, 14);
    for (int y = 0; y < 4; ++y)
        for (int x = 1; x < 6; ++x)
            EXPECT_EQ(At(20 + x, 10 + y), Raw(PictureColour(x, y))) << x << "," << y;
}

// Without SetTransparent the teal column is drawn like the others, so the changed region starts
// one column earlier, at 20.
TEST_F(CanvasTest, OpaqueBitmapDrawsEveryPixel) {
    TBitmap picture = MakeBitmap(6, 4, PictureColour);
    Canvas().Draw(20, 10, picture);
    ExpectUntouchedOutside(20, 10, 26, 14);
    EXPECT_EQ(At(20, 10), Raw(clTeal));
}

struct ClipCase {
    const char* name;
    TPoint at;
};
void PrintTo(const ClipCase& c, std::ostream* os) {
    *os << c.name;
}

class CanvasClipTest : public CanvasTest, public ::testing::WithParamInterface<ClipCase> {};

// Goes over the whole surface, not just the picture's place, so it also catches clipped pixels
// that turn up at another edge.
TEST_P(CanvasClipTest, BitmapIsClippedAtTheSurfaceEdges) {
    const TPoint at = GetParam().at;
    TBitmap picture = MakeBitmap(6, 4, PictureColour);
    picture.SetTransparentColor(clTeal);
    picture.SetTransparent(true);
    Canvas().Draw(at.X, at.Y, picture);

    for (int y = 0; y < surface.Height(); ++y)
        for (int x = 0; x < surface.Width(); ++x) {
            // Turns a surface point into a picture point. Drawn at (-3, -1), surface pixel (0, 0)
            // shows picture pixel (3, 1), which is blue.
            const int px = x - at.X;
            const int py = y - at.Y;
            const bool inside = px >= 0 && px < 6 && py >= 0 && py < 4;
            const std::uint32_t expected =
                inside && PictureColour(px, py) != clTeal ? Raw(PictureColour(px, py)) : kGround;
            ASSERT_EQ(At(x, y), expected) << "at (" << x << ", " << y << ")";
        }
}

// On the 64 by 48 surface, BottomRight leaves three columns and two rows in view, the first column
// teal. Left keeps only the picture's last column, Bottom only its top row, and WhollyOff nothing,
// as its last column falls at x -1.
INSTANTIATE_TEST_SUITE_P(Edges, CanvasClipTest,
                         ::testing::Values(ClipCase{"TopLeft", {-3, -1}},
                                           ClipCase{"BottomRight", {61, 46}},
                                           ClipCase{"Left", {-5, 20}}, ClipCase{"Bottom", {30, 47}},
                                           ClipCase{"WhollyOff", {-6, 60}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A TBitmap that was never loaded must be accepted by Draw and change no pixel.
TEST_F(CanvasTest, EmptyBitmapDrawsNothing) {
    Canvas().Draw(0, 0, TBitmap{});
    ExpectUntouchedOutside(0, 0, 0, 0);
}

} // namespace
