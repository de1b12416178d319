#include "platform/sdl/FramePresenter.h"

#include <algorithm>
#include <vector>

namespace {

// The marks at the field's edges: a dim grey, plain on black yet far from the game's colours.
constexpr Uint8 kEdgeGrey = 56;

// Fills the whole output black and puts the edge marks around the field.
void DrawSurround(SDL_Surface& output, const FramePlacement& placed, int frameWidth,
                  int frameHeight) {
    SDL_FillRect(&output, nullptr, SDL_MapRGB(output.format, 0, 0, 0));
    const Uint32 grey = SDL_MapRGB(output.format, kEdgeGrey, kEdgeGrey, kEdgeGrey);
    for (const PlacedRect& mark : EdgeMarks(placed, output.w, output.h, frameWidth, frameHeight)) {
        const SDL_Rect rect{mark.X, mark.Y, mark.Width, mark.Height};
        SDL_FillRect(&output, &rect, grey);
    }
}

} // namespace

bool FramePresenter::AttachToWindow(SDL_Window& window, int frameWidth, int frameHeight,
                                    PresentPath path) {
    Detach();
    frameWidth_ = frameWidth;
    frameHeight_ = frameHeight;
    if (path == PresentPath::Hardware) return AttachRenderer(window);
    // The window's memory must be the window system's own: left to itself, SDL backs it with
    // an OpenGL texture, which on machines without a GPU costs a quarter of a core.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    window_ = &window;
    if (!Output()) {
        window_ = nullptr;
        return false;
    }
    return true;
}

bool FramePresenter::AttachToSurface(SDL_Surface& output, int frameWidth, int frameHeight) {
    Detach();
    frameWidth_ = frameWidth;
    frameHeight_ = frameHeight;
    surface_ = &output;
    return Output() != nullptr;
}

bool FramePresenter::AttachRenderer(SDL_Window& window) {
    renderer_.reset(
        SDL_CreateRenderer(&window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
    if (!renderer_) return false;
    texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB565,
                                     SDL_TEXTUREACCESS_STREAMING, frameWidth_, frameHeight_));
    if (!texture_) {
        renderer_.reset();
        return false;
    }
    SDL_SetTextureScaleMode(texture_.get(), SDL_ScaleModeNearest);
    SDL_RendererInfo info;
    waitsForBlank_ = SDL_GetRendererInfo(renderer_.get(), &info) == 0 &&
                     (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    window_ = &window;
    return PlaceOnRenderer();
}

void FramePresenter::Detach() {
    enlarged_.reset();
    texture_.reset();
    renderer_.reset();
    window_ = nullptr;
    surface_ = nullptr;
    scalerReady_ = false;
    waitsForBlank_ = false;
    outputKnown_ = false;
    knownOutput_ = nullptr;
}

SDL_Surface* FramePresenter::Output() {
    if (surface_) return surface_;
    if (!window_ || renderer_) return nullptr;
    // SDL hands out a new surface after the window changed size.
    return SDL_GetWindowSurface(window_);
}

void FramePresenter::PlaceOn(SDL_Surface& output) {
    placed_ = PlaceFrame(output.w, output.h, frameWidth_, frameHeight_);
    scalerReady_ =
        scaler_.Prepare(frameWidth_, frameHeight_, placed_.Width, placed_.Height, *output.format);
    DrawSurround(output, placed_, frameWidth_, frameHeight_);
    knownOutput_ = &output;
    outputWidth_ = output.w;
    outputHeight_ = output.h;
    outputKnown_ = true;
    wholeUpdate_ = true;
}

void FramePresenter::Compose(const SDL_Surface& frame) {
    if (renderer_)
        ComposeHardware(frame);
    else
        ComposeSoftware(frame);
}

void FramePresenter::ComposeSoftware(const SDL_Surface& frame) {
    SDL_Surface* output = Output();
    if (!output) return;
    if (!outputKnown_ || output != knownOutput_ || output->w != outputWidth_ ||
        output->h != outputHeight_)
        PlaceOn(*output);
    if (SDL_MUSTLOCK(output) && SDL_LockSurface(output) != 0) return;
    if (scalerReady_) {
        scaler_.Scale(frame, *output, placed_.X, placed_.Y);
    } else {
        // An output format the scaler does not write: SDL's own (nearest) scaled blit.
        SDL_Rect to{placed_.X, placed_.Y, placed_.Width, placed_.Height};
        SDL_BlitScaled(const_cast<SDL_Surface*>(&frame), nullptr, output, &to);
    }
    if (SDL_MUSTLOCK(output)) SDL_UnlockSurface(output);
}

bool FramePresenter::PlaceOnRenderer() {
    int width = 0;
    int height = 0;
    if (SDL_GetRendererOutputSize(renderer_.get(), &width, &height) != 0) return false;
    placed_ = PlaceFrame(width, height, frameWidth_, frameHeight_);
    outputWidth_ = width;
    outputHeight_ = height;
    outputKnown_ = true;
    enlarged_.reset();
    if (placed_.Width == frameWidth_ && placed_.Height == frameHeight_) return true;
    // Enlarged by the whole number at or above the final size, so that the linear step only
    // ever shrinks a little: each seam it mixes is one pixel wide.
    const int factor = std::max((placed_.Width + frameWidth_ - 1) / frameWidth_,
                                (placed_.Height + frameHeight_ - 1) / frameHeight_);
    enlarged_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB888,
                                      SDL_TEXTUREACCESS_TARGET, frameWidth_ * factor,
                                      frameHeight_ * factor));
    // Without render targets the frame is drawn straight at its size, nearest neighbour.
    if (enlarged_) SDL_SetTextureScaleMode(enlarged_.get(), SDL_ScaleModeLinear);
    return true;
}

void FramePresenter::ComposeHardware(const SDL_Surface& frame) {
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer_.get(), &width, &height);
    if (!outputKnown_ || width != outputWidth_ || height != outputHeight_) PlaceOnRenderer();
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_.get(), nullptr, &pixels, &pitch) != 0) return;
    const auto* from = static_cast<const Uint8*>(frame.pixels);
    auto* to = static_cast<Uint8*>(pixels);
    const int rows = std::min(frame.h, frameHeight_);
    const std::size_t length = std::size_t(std::min(frame.w, frameWidth_)) * 2;
    if (pitch == frame.pitch)
        SDL_memcpy(to, from, std::size_t(pitch) * std::size_t(rows));
    else
        for (int row = 0; row < rows; ++row)
            SDL_memcpy(to + row * pitch, from + row * frame.pitch, length);
    SDL_UnlockTexture(texture_.get());

    SDL_Renderer* renderer = renderer_.get();
    const SDL_Texture* shown = texture_.get();
    if (enlarged_) {
        SDL_SetRenderTarget(renderer, enlarged_.get());
        SDL_RenderCopy(renderer, texture_.get(), nullptr, nullptr);
        SDL_SetRenderTarget(renderer, nullptr);
        shown = enlarged_.get();
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    const SDL_Rect at{placed_.X, placed_.Y, placed_.Width, placed_.Height};
    SDL_RenderCopy(renderer, const_cast<SDL_Texture*>(shown), nullptr, &at);
    SDL_SetRenderDrawColor(renderer, kEdgeGrey, kEdgeGrey, kEdgeGrey, 255);
    for (const PlacedRect& mark :
         EdgeMarks(placed_, outputWidth_, outputHeight_, frameWidth_, frameHeight_)) {
        const SDL_Rect rect{mark.X, mark.Y, mark.Width, mark.Height};
        SDL_RenderFillRect(renderer, &rect);
    }
}

void FramePresenter::Show() {
    if (renderer_)
        SDL_RenderPresent(renderer_.get());
    else if (window_ && wholeUpdate_)
        wholeUpdate_ = SDL_UpdateWindowSurface(window_) != 0;
    else if (window_) {
        // The black around the field stays as it was sent: only the field goes out again.
        const SDL_Rect field{placed_.X, placed_.Y, placed_.Width, placed_.Height};
        SDL_UpdateWindowSurfaceRects(window_, &field, 1);
    }
}
