#pragma once
// Text for the canvas: font names resolved through fontconfig, faces opened with SDL_ttf,
// and rendered strings kept, since the same captions and names are drawn every frame.

#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <tuple>

#include "platform/Colors.h"
#include "platform/SdlPtr.h"

class TextRenderer {
  public:
    TextRenderer();
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // Width and height of `text` in the font; the height is the font's line height.
    SDL_Point Measure(const std::string& fontName, int points, const std::string& text);
    // `text` on an opaque ground, in `format`; null for an empty text. Owned by the cache.
    SDL_Surface* Render(const std::string& fontName, int points, TColor ink, TColor ground,
                        const std::string& text, const SDL_PixelFormat& format);
    // The font file that a name resolves to on this machine.
    static std::string ResolveFontFile(const std::string& fontName);
    // A font file in memory for names that resolve to nothing usable; the bytes must outlive
    // this renderer. Without one, such a name is an error.
    void SetFallbackFont(std::span<const std::uint8_t> bytes) { fallback_ = bytes; }
    // Whether a name was given the fallback font.
    bool UsedFallback() const { return usedFallback_; }

  private:
    struct FontDeleter {
        void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
    };
    using FontPtr = std::unique_ptr<TTF_Font, FontDeleter>;
    using TextKey = std::tuple<std::string, int, TColor, TColor, std::string, std::uint32_t>;
    using SizeKey = std::tuple<std::string, int, std::string>;

    TTF_Font& Font(const std::string& fontName, int points);
    FontPtr OpenFallback(int points, const std::string& reason);

    bool ttfStarted_ = false;
    std::span<const std::uint8_t> fallback_;
    bool usedFallback_ = false;
    std::map<std::pair<std::string, int>, FontPtr> fonts_;
    std::map<TextKey, SurfacePtr> rendered_;
    std::map<SizeKey, SDL_Point> measured_;
};
