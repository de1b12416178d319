/*
 * Turns font names and strings into sizes and finished surfaces, keeping the results of each.
 * Measure and Render look for a kept answer first and, on a miss, ask Font for an open face. Font
 * takes the file fontconfig picks or, when that fails, the fallback bytes. Sizes and surfaces are
 * dropped all at once when their cache is full, while opened fonts stay until the renderer is
 * destroyed.
 */
#include "platform/TextRenderer.h"

#include <fontconfig/fontconfig.h>

#include <climits>
#include <iostream>
#include <stdexcept>

namespace {

// Text drawn at 96 dots per inch, as on the desktop the game was designed for.
constexpr unsigned kDotsPerInch = 96;
// Enough for every caption and name many times over; a flood of distinct strings
// starts the cache afresh instead of growing it without end.
constexpr std::size_t kMaxRenderedTexts = 512;

} // namespace

TextRenderer::TextRenderer() {
    if (TTF_Init() != 0)
        throw std::runtime_error(std::string("Cannot start text: ") + TTF_GetError());
    ttfStarted_ = true;
}

TextRenderer::~TextRenderer() {
    rendered_.clear();
    measured_.clear();
    // Fonts must be closed before TTF_Quit; left to the member destructors, they would be closed
    // after it.
    fonts_.clear();
    if (ttfStarted_) TTF_Quit();
}

std::string TextRenderer::ResolveFontFile(const std::string& fontName) {
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) throw std::runtime_error("Cannot read the font configuration");
    std::string file;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(fontName.c_str()));
    if (pattern) {
        // A preference, not a filter: FcFontMatch returns the nearest font it has, so an unknown
        // name usually still yields a file.
        FcPatternAddString(pattern, FC_FONTFORMAT, reinterpret_cast<const FcChar8*>("TrueType"));
        // Both substitutions must come before the match: they fill in the configured aliases and
        // the defaults it compares by.
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
            FcChar8* path = nullptr;
            // The path belongs to the match, so it is copied into the string before the match is
            // destroyed.
            if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
                file = reinterpret_cast<const char*>(path);
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
    }
    FcConfigDestroy(config);
    if (file.empty()) throw std::runtime_error("No font found for '" + fontName + "'");
    return file;
}

TTF_Font& TextRenderer::Font(const std::string& fontName, int points) {
    auto key = std::make_pair(fontName, points);
    auto found = fonts_.find(key);
    if (found != fonts_.end()) return *found->second;
    FontPtr font;
    std::string reason;
    try {
        const std::string file = ResolveFontFile(fontName);
        font.reset(TTF_OpenFontDPI(file.c_str(), points, kDotsPerInch, kDotsPerInch));
        if (!font) reason = "Cannot open font " + file + ": " + TTF_GetError();
    } catch (const std::runtime_error& error) {
        reason = error.what();
    }
    // The fallback is kept under the name that was asked for, so the failed lookup is not
    // repeated. If OpenFallback throws, nothing is kept and the next call tries again.
    if (!font) font = OpenFallback(points, reason);
    return *fonts_.emplace(key, std::move(font)).first->second;
}

TextRenderer::FontPtr TextRenderer::OpenFallback(int points, const std::string& reason) {
    // SDL takes the size as an int, hence the upper limit. With no usable bytes the error reports
    // why the named font failed.
    if (fallback_.empty() || fallback_.size() > std::size_t(INT_MAX))
        throw std::runtime_error(reason);
    SDL_RWops* bytes = SDL_RWFromConstMem(fallback_.data(), int(fallback_.size()));
    // The 1 hands the stream to SDL_ttf, which closes it with the font or when opening fails.
    FontPtr font(TTF_OpenFontDPIRW(bytes, 1, points, kDotsPerInch, kDotsPerInch));
    if (!font)
        throw std::runtime_error(reason + "; the built-in font failed too: " + TTF_GetError());
    // Said once: the menus look a little different, but nothing is wrong with the game.
    if (!usedFallback_)
        std::cerr << "spacebattle: " << reason << "; using the built-in font" << std::endl;
    usedFallback_ = true;
    return font;
}

SDL_Point TextRenderer::Measure(const std::string& fontName, int points, const std::string& text) {
    // The ships measure their names every frame; shaping the text each time would cost more
    // than drawing it.
    SizeKey key{fontName, points, text};
    const auto found = measured_.find(key);
    if (found != measured_.end()) return found->second;
    TTF_Font& font = Font(fontName, points);
    int width = 0;
    int height = 0;
    // Only the width is used from here; taking the font's own height keeps lines equal whatever
    // letters they hold, and gives an empty text a full line.
    if (!text.empty()) TTF_SizeUTF8(&font, text.c_str(), &width, &height);
    const SDL_Point size{width, TTF_FontHeight(&font)};
    if (measured_.size() >= kMaxRenderedTexts) measured_.clear();
    measured_.emplace(std::move(key), size);
    return size;
}

SDL_Surface* TextRenderer::Render(const std::string& fontName, int points, TColor ink,
                                  TColor ground, const std::string& text,
                                  const SDL_PixelFormat& format) {
    if (text.empty()) return nullptr;
    // The pixel format is part of the key, so a change of output format makes a new surface
    // instead of returning one in the old layout.
    TextKey key{fontName, points, ink, ground, text, format.format};
    auto found = rendered_.find(key);
    if (found != rendered_.end()) return found->second.get();

    TTF_Font& font = Font(fontName, points);
    const SDL_Color fg{RedOf(ink), GreenOf(ink), BlueOf(ink), 255};
    const SDL_Color bg{RedOf(ground), GreenOf(ground), BlueOf(ground), 255};
    SurfacePtr shaded(TTF_RenderUTF8_Shaded(&font, text.c_str(), fg, bg));
    if (!shaded) throw std::runtime_error(std::string("Cannot render text: ") + TTF_GetError());
    SurfacePtr converted(SDL_ConvertSurface(shaded.get(), &format, 0));
    if (!converted) throw std::runtime_error(std::string("Cannot convert text: ") + SDL_GetError());
    // The ground is part of the picture, so a blit copies every pixel as it is.
    SDL_SetSurfaceBlendMode(converted.get(), SDL_BLENDMODE_NONE);

    // At 512 texts this frees every surface handed out so far, so a caller should finish with its
    // pointer before rendering another text. Mere additions leave earlier pointers valid, since a
    // map does not move its entries.
    if (rendered_.size() >= kMaxRenderedTexts) rendered_.clear();
    return rendered_.emplace(std::move(key), std::move(converted)).first->second.get();
}
