#pragma once
// The floor under a battle frame: the least work that puts the same pictures on the screen.
// Every step is one plain SDL call: fill, colour-keyed blits of ready-cut frames, blits of text
// rendered once, filled spans for the bars, and the upload of the finished frame to the
// streaming texture.

#include <SDL_ttf.h>

#include <memory>
#include <string_view>
#include <vector>

#include "platform/SdlPtr.h"

// A picture from the game's embedded files cut into colour-keyed RGB565 frames with SDL alone.
std::vector<SurfacePtr> CutPlainFrames(std::string_view fileName, int frameWidth, int frameHeight,
                                       SDL_Color key);

// Where the benchmarks put sprite n of 40, the same for every measure.
SDL_Point SpritePlace(int n);

class PlainBattleFrame {
  public:
    PlainBattleFrame();
    ~PlainBattleFrame();
    PlainBattleFrame(const PlainBattleFrame&) = delete;
    PlainBattleFrame& operator=(const PlainBattleFrame&) = delete;

    void Draw();
    SDL_Surface& Surface() { return *surface_; }

  private:
    struct FontDeleter {
        void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
    };

    SurfacePtr surface_;
    std::vector<std::vector<SurfacePtr>> ships_;
    std::vector<SurfacePtr> missile_;
    std::unique_ptr<TTF_Font, FontDeleter> font_;
    std::vector<SurfacePtr> names_;
    SurfacePtr output_;
    RendererPtr renderer_;
    TexturePtr texture_;
};
