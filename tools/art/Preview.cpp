/*
 * Renders review images as BMP files: one enlarged sheet per picture, and a mock battle at single
 * and triple size. Drawing goes through Put, directly or by way of FillRect, onto a 24-bit canvas;
 * only Enlarged writes pixels itself. Sheets show the stored colours unchanged, while the battle
 * skips see-through pixels and reduces the others to 16-bit depth, so a fault in keying shows up
 * there.
 */
#include "Preview.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "BmpWriter.h"
#include "TinyFont.h"

namespace art {
namespace {

constexpr Rgb kSheetBackground{48, 48, 58};
constexpr Rgb kLabelInk{255, 220, 90};

// The fill doubles as the see-through colour. The helper makes a 32-bit picture, so the depth is
// set to 24 afterwards; the pixel storage is the same for both.
Picture Canvas(std::string name, int width, int height, Rgb fill) {
    Picture c = TrueColourPicture(std::move(name), width, height, fill, fill);
    c.bitsPerPixel = 24;
    return c;
}

// Clips silently, so callers may place things partly off the canvas, as the missile at y = -8 in
// the battle is.
void Put(Picture& c, int x, int y, Rgb colour) {
    if (x >= 0 && y >= 0 && x < c.width && y < c.height)
        c.pixels[std::size_t(y) * c.width + x] = colour;
}

void FillRect(Picture& c, int x, int y, int w, int h, Rgb colour) {
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            Put(c, x + i, y + j, colour);
}

void DrawText(Picture& c, int x, int y, const std::string& text, int scale, Rgb ink) {
    for (char ch : text) {
        const auto rows = GlyphRows(ch);
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col)
                if (rows[row] & (4 >> col))
                    FillRect(c, x + col * scale, y + row * scale, scale, scale, ink);
        // Three columns of glyph and one blank, so at scale 3 a character takes 12 pixels.
        x += 4 * scale;
    }
}

// Returns a reference into the caller's list, so it is good only while that list stays unchanged.
// An unknown name throws.
const Picture& Find(const std::vector<Picture>& pictures, const std::string& name) {
    for (const Picture& p : pictures)
        if (p.name == name) return p;
    throw std::logic_error("no picture " + name);
}

// Rounds down to whole frames; the frame width must not be zero.
int FrameColumns(const Picture& p) {
    return p.width / p.frameWidth;
}
int FrameCount(const Picture& p) {
    return FrameColumns(p) * (p.height / p.frameHeight);
}

// What the 16-bit display makes of a colour.
Rgb ThroughDisplay(Rgb c) {
    // Copying the top bits into the emptied low ones keeps full range, so 255 stays 255 and 0
    // stays 0. A red of 200 becomes 25 in five bits and comes back as 200 + 6 = 206.
    const int r = c.r >> 3, g = c.g >> 2, b = c.b >> 3;
    return {std::uint8_t((r << 3) | (r >> 2)), std::uint8_t((g << 2) | (g >> 4)),
            std::uint8_t((b << 3) | (b >> 2))};
}

void WriteSheet(const Picture& p, const std::filesystem::path& folder) {
    constexpr int kScale = 4;
    constexpr int kGap = 8;
    constexpr int kLabel = 14;
    constexpr int kTitle = 28;
    const int columns = FrameColumns(p);
    const int rows = p.height / p.frameHeight;
    const int cellW = p.frameWidth * kScale;
    const int cellH = p.frameHeight * kScale;
    // A ship sheet needs 8 + 6 * (128 + 8) = 824 pixels. The second figure widens the sheet for a
    // narrow picture whose title would otherwise be cut off; it allows 16 pixels a character where
    // the title uses 12.
    const int width = std::max(kGap + columns * (cellW + kGap), 16 * int(p.name.size()) + 2 * kGap);
    const int height = kTitle + rows * (kLabel + cellH + kGap);
    Picture sheet = Canvas("sheet", width, height, kSheetBackground);
    DrawText(sheet, kGap, 6, p.name, 3, {230, 230, 240});
    for (int k = 0; k < FrameCount(p); ++k) {
        const int cellX = kGap + (k % columns) * (cellW + kGap);
        // The cell starts below its label strip. The number sits 12 pixels higher and is 10 tall,
        // which leaves a gap of 2.
        const int cellY = kTitle + (k / columns) * (kLabel + cellH + kGap) + kLabel;
        DrawText(sheet, cellX, cellY - 12, std::to_string(k), 2, kLabelInk);
        const int left = (k % columns) * p.frameWidth;
        const int top = (k / columns) * p.frameHeight;
        // See-through pixels are drawn as well, so the frame's full cell stands out from the
        // sheet's background.
        for (int y = 0; y < p.frameHeight; ++y)
            for (int x = 0; x < p.frameWidth; ++x)
                FillRect(sheet, cellX + x * kScale, cellY + y * kScale, kScale, kScale,
                         p.At(left + x, top + y));
    }
    WriteFileBytes(folder / ("sheet-" + p.name + ".bmp"), EncodeBmp(sheet));
}

// Draws one frame the way the game does: pixels that match the see-through colour at
// 16 bits are skipped, the rest pass through the display's colour depth.
void DrawFrame(Picture& scene, const Picture& p, int frame, int x, int y) {
    // Frame 9 of a ship, with six columns, is column 3 of row 1: left = 96, top = 32.
    const int left = (frame % FrameColumns(p)) * p.frameWidth;
    const int top = (frame / FrameColumns(p)) * p.frameHeight;
    for (int j = 0; j < p.frameHeight; ++j)
        for (int i = 0; i < p.frameWidth; ++i) {
            const Rgb c = p.At(left + i, top + j);
            if (To565(c) != To565(p.transparent)) Put(scene, x + i, y + j, ThroughDisplay(c));
        }
}

void DrawShipWithLabel(Picture& scene, const Picture& ship, int frame, int x, int y,
                       const std::string& name, int health) {
    // Centres the name over the 32-pixel ship: half of 4 pixels a character is 2, so THREE starts
    // at x + 6.
    DrawText(scene, x + 16 - 2 * int(name.size()), y - 8, name, 1, {0, 200, 0});
    FillRect(scene, x, y + 34, 32, 3, {128, 0, 0});
    // Green covers the dark red from the left. Whole-number division rounds down, so a health of
    // 80 fills 25 of 32 pixels.
    FillRect(scene, x, y + 34, 32 * health / 100, 3, {0, 200, 0});
    DrawFrame(scene, ship, frame, x, y);
}

// Later drawing covers earlier, so missiles lie over ships and explosions over both. A missing
// picture throws.
Picture BattleScene(const std::vector<Picture>& pictures) {
    Picture scene = Canvas("scene", 400, 240, kBlack);
    const Picture& missile = Find(pictures, "Missle");
    const Picture& explosion = Find(pictures, "Explosion");
    struct Placed {
        const char* ship;
        int frame;
        int x, y;
        const char* name;
        int health;
    };
    const Placed ships[] = {
        {"Ship1", 0, 30, 30, "RED", 100},     {"Ship2", 9, 120, 24, "BLUE", 80},
        {"Ship3", 18, 220, 36, "ACE", 60},    {"Ship4", 27, 320, 30, "ZED", 90},
        {"Ship1", 5, 40, 150, "ONE", 40},     {"Ship2", 22, 130, 160, "TWO", 100},
        {"Ship3", 31, 230, 150, "THREE", 70}, {"Ship4", 13, 330, 160, "FOUR", 20},
    };
    for (const Placed& s : ships)
        DrawShipWithLabel(scene, Find(pictures, s.ship), s.frame, s.x, s.y, s.name, s.health);
    // Frame, x and y. The frames follow the order of the ships above, so each missile has its
    // ship's heading.
    const int missiles[][3] = {{0, 36, -8},  {9, 160, 30},   {18, 226, 80},  {27, 290, 36},
                               {5, 80, 130}, {22, 140, 210}, {31, 262, 136}, {13, 372, 178}};
    for (const auto& m : missiles)
        DrawFrame(scene, missile, m[0], m[1], m[2]);
    DrawFrame(scene, explosion, 2, 90, 96);
    DrawFrame(scene, explosion, 4, 180, 96);
    DrawFrame(scene, explosion, 6, 270, 96);
    DrawFrame(scene, Find(pictures, "Pointer"), 0, 380, 220);
    return scene;
}

Picture Enlarged(const Picture& p, int scale) {
    Picture big = Canvas(p.name, p.width * scale, p.height * scale, kBlack);
    // Walks the large picture and divides back, so at scale 3 the columns 0, 1 and 2 all read
    // source column 0.
    for (int y = 0; y < big.height; ++y)
        for (int x = 0; x < big.width; ++x)
            big.pixels[std::size_t(y) * big.width + x] = p.At(x / scale, y / scale);
    return big;
}

} // namespace

void WritePreviews(const std::vector<Picture>& pictures, const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    for (const Picture& p : pictures)
        WriteSheet(p, folder);
    // Built after the sheets, so if a needed picture is missing, the sheets are already on disk
    // when this throws.
    const Picture scene = BattleScene(pictures);
    WriteFileBytes(folder / "battle-1x.bmp", EncodeBmp(scene));
    WriteFileBytes(folder / "battle-3x.bmp", EncodeBmp(Enlarged(scene, 3)));
}

} // namespace art
