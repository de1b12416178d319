/*
 * Holds the RGB565 surface with the canvas bound to it, and gives access to its pixels as raw
 * values.
 */
#include "platform/DrawSurface.h"

// canvas_ is built from *pixels_, so pixels_ must stay declared before it.
DrawSurface::DrawSurface(int width, int height)
    : pixels_(MakeRgb565Surface(width, height)), canvas_(*pixels_) {}

void DrawSurface::Fill(std::uint32_t raw) {
    SDL_FillRect(pixels_.get(), nullptr, raw);
}

std::uint32_t DrawSurface::ColorMatch(TColor color) const {
    return SDL_MapRGB(pixels_->format, RedOf(color), GreenOf(color), BlueOf(color));
}

std::uint16_t DrawSurface::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= pixels_->w || y >= pixels_->h) return 0;
    const auto* row = static_cast<const std::uint8_t*>(pixels_->pixels) + y * pixels_->pitch;
    return reinterpret_cast<const std::uint16_t*>(row)[x];
}

std::span<const std::uint8_t> DrawSurface::RowBytes(int y) const {
    // Rows lie pitch bytes apart, which may exceed Width() * 2; the span leaves such padding out.
    const auto* row =
        static_cast<const std::uint8_t*>(pixels_->pixels) + std::ptrdiff_t(y) * pixels_->pitch;
    return {row, std::size_t(pixels_->w) * 2};
}
