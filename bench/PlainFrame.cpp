/*
 * Builds one battle picture with direct SDL calls. The constructor does the slow work once: it
 * cuts the sprite sheets, renders the names and creates a software renderer with its texture. Draw
 * then composes everything in surface_ and uploads it to texture_, without presenting it.
 */
#include "PlainFrame.h"

#include <stdexcept>
#include <string>

#include "assets/EmbeddedAssets.h"
#include "platform/TextRenderer.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

// Serves the font calls too, since SDL_ttf reports through SDL's error string.
[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error(what + ": " + SDL_GetError());
}

} // namespace

std::vector<SurfacePtr> CutPlainFrames(std::string_view fileName, int frameWidth, int frameHeight,
                                       SDL_Color key) {
    const auto bytes = assets::FindEmbedded(fileName);
    SurfacePtr loaded(SDL_LoadBMP_RW(SDL_RWFromConstMem(bytes.data(), int(bytes.size())), 1));
    if (!loaded) Fail(std::string(fileName));
    SurfacePtr whole(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGB565, 0));
    if (!whole) Fail(std::string(fileName));
    SDL_SetSurfaceBlendMode(whole.get(), SDL_BLENDMODE_NONE);
    // Mapped in the converted format, so the key compares equal to the RGB565 pixels in the
    // frames.
    const Uint32 keyed = SDL_MapRGB(whole->format, key.r, key.g, key.b);
    std::vector<SurfacePtr> frames;
    // Frames are numbered left to right, then down. A remainder too small for a whole cell is
    // dropped: width 100 with 32-pixel frames gives x = 0, 32 and 64. Both sizes must be positive,
    // or the loops never advance.
    for (int y = 0; y + frameHeight <= whole->h; y += frameHeight) {
        for (int x = 0; x + frameWidth <= whole->w; x += frameWidth) {
            SurfacePtr frame(SDL_CreateRGBSurfaceWithFormat(0, frameWidth, frameHeight, 16,
                                                            SDL_PIXELFORMAT_RGB565));
            if (!frame) Fail("frame");
            SDL_Rect cell{x, y, frameWidth, frameHeight};
            SDL_BlitSurface(whole.get(), &cell, frame.get(), nullptr);
            SDL_SetColorKey(frame.get(), SDL_TRUE, keyed);
            frames.push_back(std::move(frame));
        }
    }
    return frames;
}

// Eight places to a row: sprite 39 lands at 730, 520, still inside the 800x600 surface.
SDL_Point SpritePlace(int n) {
    return {n % 8 * 100 + 30, n / 8 * 120 + 40};
}

PlainBattleFrame::PlainBattleFrame() {
    surface_.reset(SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 16, SDL_PIXELFORMAT_RGB565));
    if (!surface_) Fail("surface");
    for (const char* ship : {"Ship1.bmp", "Ship2.bmp", "Ship3.bmp", "Ship4.bmp"})
        ships_.push_back(CutPlainFrames(ship, 32, 32, SDL_Color{0, 0, 0, 255}));
    missile_ = CutPlainFrames("Missle.bmp", 24, 20, SDL_Color{0, 0, 0, 255});

    if (TTF_Init() != 0) Fail("fonts");
    font_.reset(TTF_OpenFontDPI(TextRenderer::ResolveFontFile("Sans").c_str(), 8, 96, 96));
    if (!font_) Fail("font");
    for (const char* name : {"Player1", "Player2", "Player3", "Player4"}) {
        // Shaded text is an opaque 8-bit surface; converting it once leaves Draw a same-format
        // copy.
        SurfacePtr shaded(TTF_RenderUTF8_Shaded(font_.get(), name, SDL_Color{0, 128, 0, 255},
                                                SDL_Color{0, 0, 0, 255}));
        if (!shaded) Fail("text");
        SurfacePtr text(SDL_ConvertSurfaceFormat(shaded.get(), SDL_PIXELFORMAT_RGB565, 0));
        if (!text) Fail("text");
        names_.push_back(std::move(text));
    }

    output_.reset(SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 16, SDL_PIXELFORMAT_RGB565));
    if (!output_) Fail("output");
    renderer_.reset(SDL_CreateSoftwareRenderer(output_.get()));
    if (!renderer_) Fail("renderer");
    texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB565,
                                     SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight));
    if (!texture_) Fail("texture");
}

// Members are destroyed only after this body, so the font is closed by hand before TTF_Quit.
PlainBattleFrame::~PlainBattleFrame() {
    names_.clear();
    font_.reset();
    TTF_Quit();
}

void PlainBattleFrame::Draw() {
    SDL_FillRect(surface_.get(), nullptr, 0);
    for (int n = 0; n < 40; ++n) {
        const SDL_Point at = SpritePlace(n);
        SDL_Rect to{at.x, at.y, 0, 0};
        // Sprites 0 to 3 take ship frames 0, 9, 18 and 27, so the fourth sheet must yield at least
        // 28 frames. The missile sheet must yield 36.
        SDL_Surface* frame = n < 4 ? ships_[std::size_t(n)][std::size_t(n * 9)].get()
                                   : missile_[std::size_t(n % 36)].get();
        SDL_BlitSurface(frame, nullptr, surface_.get(), &to);
    }
    const Uint32 red = SDL_MapRGB(surface_->format, 255, 0, 0);
    const Uint32 green = SDL_MapRGB(surface_->format, 0, 128, 0);
    for (int n = 0; n < 4; ++n) {
        const SDL_Point at = SpritePlace(n);
        SDL_Rect label{at.x, at.y - 16, 0, 0};
        SDL_BlitSurface(names_[std::size_t(n)].get(), nullptr, surface_.get(), &label);
        SDL_Rect bar{at.x, at.y + 33, 32, 2};
        SDL_FillRect(surface_.get(), &bar, red);
        SDL_FillRect(surface_.get(), &bar, green);
    }
    SDL_UpdateTexture(texture_.get(), nullptr, surface_->pixels, surface_->pitch);
}
