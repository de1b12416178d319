#pragma once
// The off-screen RGB565 surface every frame is drawn on, with its canvas.

#include <cstdint>
#include <span>

#include "platform/Canvas.h"
#include "platform/SdlPtr.h"

class DrawSurface {
  public:
    DrawSurface(int width, int height);

    int Width() const { return pixels_->w; }
    int Height() const { return pixels_->h; }
    // Writes `raw` into every pixel unchanged.
    void Fill(std::uint32_t raw);
    // The surface's pixel value for a colour.
    std::uint32_t ColorMatch(TColor color) const;
    TCanvas& Canvas() { return canvas_; }
    const TCanvas& Canvas() const { return canvas_; }
    // Row y's pixels as bytes, Width() * 2 of them.
    std::span<const std::uint8_t> RowBytes(int y) const;
    SDL_Surface& Sdl() { return *pixels_; }
    const SDL_Surface& Sdl() const { return *pixels_; }
    std::uint16_t Pixel(int x, int y) const;

  private:
    SurfacePtr pixels_;
    TCanvas canvas_;
};
