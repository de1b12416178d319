#pragma once
// A picture with an optional see-through colour, drawn through the canvas.

#include <cstdint>
#include <span>

#include "platform/Colors.h"
#include "platform/SdlPtr.h"

class TBitmap {
  public:
    TBitmap() = default;
    TBitmap(const TBitmap& other) { Assign(other); }
    TBitmap& operator=(const TBitmap& other);

    // Reads a BMP file's bytes; throws std::runtime_error when they are not one.
    void LoadFromBytes(std::span<const std::uint8_t> bmp);
    // Copies pixels and transparency settings, never sharing them.
    void Assign(const TBitmap& other);

    int Width() const { return pixels_ ? pixels_->w : 0; }
    int Height() const { return pixels_ ? pixels_->h : 0; }
    bool Empty() const { return !pixels_; }
    // The stored colour of a pixel; black outside the picture.
    TColor Pixel(int x, int y) const;
    const SDL_Surface* Surface() const { return pixels_.get(); }

    TColor TransparentColor() const { return transparentColor_; }
    void SetTransparentColor(TColor color);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool on);

    // The picture in `format`, colour-keyed when transparent, made once and kept until
    // the picture or its transparency changes.
    SDL_Surface* PreparedFor(const SDL_PixelFormat& format) const;

  private:
    SurfacePtr pixels_;
    TColor transparentColor_ = clWhite;
    bool transparent_ = false;
    mutable SurfacePtr prepared_;
    mutable std::uint32_t preparedFormat_ = 0;
};
