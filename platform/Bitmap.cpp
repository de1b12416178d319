/*
 * Holds a picture as it was loaded and, beside it, one copy converted for drawing. Loading,
 * assigning or changing the transparency drops that copy, and PreparedFor builds it again on the
 * next request. The colour key is put on the copy alone, so Pixel still reads the stored colours.
 */
#include "platform/Bitmap.h"

#include <stdexcept>
#include <string>

SurfacePtr MakeRgb565Surface(int width, int height) {
    SurfacePtr surface(
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 16, SDL_PIXELFORMAT_RGB565));
    if (!surface) throw std::runtime_error(std::string("Cannot create surface: ") + SDL_GetError());
    return surface;
}

TBitmap& TBitmap::operator=(const TBitmap& other) {
    if (this != &other) Assign(other);
    return *this;
}

void TBitmap::LoadFromBytes(std::span<const std::uint8_t> bmp) {
    SDL_RWops* stream = SDL_RWFromConstMem(bmp.data(), int(bmp.size()));
    // The 1 makes SDL close the stream, also when loading fails. The result goes into a local
    // first, so bad bytes throw with the old picture still in place.
    SurfacePtr loaded(stream ? SDL_LoadBMP_RW(stream, 1) : nullptr);
    if (!loaded) throw std::runtime_error(std::string("Bad bitmap: ") + SDL_GetError());
    pixels_ = std::move(loaded);
    prepared_.reset();
}

void TBitmap::Assign(const TBitmap& other) {
    pixels_.reset(other.pixels_ ? SDL_DuplicateSurface(other.pixels_.get()) : nullptr);
    if (other.pixels_ && !pixels_)
        throw std::runtime_error(std::string("Cannot copy bitmap: ") + SDL_GetError());
    transparentColor_ = other.transparentColor_;
    transparent_ = other.transparent_;
    prepared_.reset();
}

TColor TBitmap::Pixel(int x, int y) const {
    if (!pixels_ || x < 0 || y < 0 || x >= pixels_->w || y >= pixels_->h) return clBlack;
    // Blitting into a 1x1 32-bit surface lets SDL unpack whatever format the picture has, palettes
    // included. Blending is off so that alpha cannot mix the colour with the black ground.
    SurfacePtr one(SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGB888));
    if (!one) return clBlack;
    SDL_Rect from{x, y, 1, 1};
    SDL_SetSurfaceBlendMode(pixels_.get(), SDL_BLENDMODE_NONE);
    SDL_BlitSurface(pixels_.get(), &from, one.get(), nullptr);
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(*static_cast<Uint32*>(one->pixels), one->format, &r, &g, &b);
    return RGBColor(r, g, b);
}

void TBitmap::SetTransparentColor(TColor color) {
    transparentColor_ = color;
    prepared_.reset();
}

void TBitmap::SetTransparent(bool on) {
    transparent_ = on;
    prepared_.reset();
}

SDL_Surface* TBitmap::PreparedFor(const SDL_PixelFormat& format) const {
    if (!pixels_) return nullptr;
    // One format is cached at a time; asking for another replaces the copy, so a pointer returned
    // earlier is then dead.
    if (prepared_ && preparedFormat_ == format.format) return prepared_.get();
    prepared_.reset(SDL_ConvertSurface(pixels_.get(), &format, 0));
    if (!prepared_) return nullptr;
    preparedFormat_ = format.format;
    SDL_SetSurfaceBlendMode(prepared_.get(), SDL_BLENDMODE_NONE);
    // The key is compared after conversion, so colours the display cannot tell from the
    // see-through colour vanish too.
    if (transparent_)
        SDL_SetColorKey(prepared_.get(), SDL_TRUE,
                        SDL_MapRGB(&format, RedOf(transparentColor_), GreenOf(transparentColor_),
                                   BlueOf(transparentColor_)));
    return prepared_.get();
}
