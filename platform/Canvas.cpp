/*
 * Draws rectangles, lines, text and bitmaps straight onto the target surface with the current pen,
 * brush and font. Drawing calls and MoveTo mark the canvas bound until Release; measuring text
 * does not. Colours go through Map into the target's pixel format, and bitmaps and text are asked
 * for in that same format.
 */
#include "platform/Canvas.h"

#include <cstdlib>

Uint32 TCanvas::Map(TColor color) const {
    return SDL_MapRGB(target_.format, RedOf(color), GreenOf(color), BlueOf(color));
}

void TCanvas::FillRect(int x, int y, int width, int height, Uint32 pixel) {
    if (width <= 0 || height <= 0) return;
    SDL_Rect area{x, y, width, height};
    SDL_FillRect(&target_, &area, pixel);
}

void TCanvas::Rectangle(int left, int top, int right, int bottom) {
    Bind();
    const int width = right - left;
    const int height = bottom - top;
    if (width <= 0 || height <= 0) return;
    const int pen = Pen.Width < 1 ? 1 : Pen.Width;
    // The pen colour fills the whole box and the brush then covers the inside. A 10 by 4 box with
    // pen 2 has an inside 0 high, which FillRect skips, leaving solid pen colour.
    FillRect(left, top, width, height, Map(Pen.Color));
    FillRect(left + pen, top + pen, width - 2 * pen, height - 2 * pen, Map(Brush.Color));
}

void TCanvas::TextOut(int x, int y, const std::string& text) {
    Bind();
    SDL_Surface* rendered =
        text_.Render(Font.Name, Font.Size, Font.Color, Brush.Color, text, *target_.format);
    if (!rendered) return;
    SDL_Rect at{x, y, 0, 0};
    SDL_BlitSurface(rendered, nullptr, &target_, &at);
}

int TCanvas::TextWidth(const std::string& text) {
    return text_.Measure(Font.Name, Font.Size, text).x;
}

int TCanvas::TextHeight(const std::string& text) {
    return text_.Measure(Font.Name, Font.Size, text).y;
}

void TCanvas::MoveTo(int x, int y) {
    Bind();
    penPos_ = {x, y};
}

void TCanvas::LineTo(int x, int y) {
    Bind();
    const int width = Pen.Width < 1 ? 1 : Pen.Width;
    const int half = width / 2;
    const Uint32 pixel = Map(Pen.Color);
    int px = penPos_.X;
    int py = penPos_.Y;
    penPos_ = {x, y};
    if (py == y) { // The common case (health bars): one span.
        // The end point is left out in both directions: 2 to 5 fills 2, 3, 4, while 5 to 2 starts
        // at 3 and fills 3, 4, 5.
        const int from = px < x ? px : x + 1;
        FillRect(from, py - half, std::abs(x - px), width, pixel);
        return;
    }
    // Bresenham, stamping a pen-sized square at each point but the last.
    const int dx = std::abs(x - px);
    const int dy = -std::abs(y - py);
    const int sx = px < x ? 1 : -1;
    const int sy = py < y ? 1 : -1;
    int error = dx + dy;
    while (px != x || py != y) {
        FillRect(px - half, py - half, width, width, pixel);
        // Both tests use the same doubled error, so one pass can step diagonally: from (0, 0) to
        // (2, 1) it stamps (0, 0) and (1, 1), then stops.
        const int doubled = 2 * error;
        if (doubled >= dy) {
            error += dy;
            px += sx;
        }
        if (doubled <= dx) {
            error += dx;
            py += sy;
        }
    }
}

void TCanvas::Draw(int x, int y, const TBitmap& bitmap) {
    Bind();
    SDL_Surface* prepared = bitmap.PreparedFor(*target_.format);
    if (!prepared) return;
    SDL_Rect at{x, y, 0, 0};
    SDL_BlitSurface(prepared, nullptr, &target_, &at);
}
