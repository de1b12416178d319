#include "platform/sdl/FramePresenter.h"

#include <algorithm>

bool FramePresenter::AttachToWindow(SDL_Window& window, int frameWidth, int frameHeight) {
    // The software renderer uploads a 16-bit frame far faster than the OpenGL one does on
    // machines without a GPU; it cannot wait for the blank, so the display paces itself.
    // Its window surface must then be the window system's own memory: left to itself, SDL
    // backs it with an OpenGL texture, which on such machines costs a quarter of a core.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return Attach(RendererPtr(SDL_CreateRenderer(&window, -1, SDL_RENDERER_SOFTWARE)), frameWidth,
                  frameHeight);
}

bool FramePresenter::AttachToSurface(SDL_Surface& output, int frameWidth, int frameHeight) {
    return Attach(RendererPtr(SDL_CreateSoftwareRenderer(&output)), frameWidth, frameHeight);
}

bool FramePresenter::Attach(RendererPtr renderer, int frameWidth, int frameHeight) {
    Detach();
    if (!renderer) return false;
    TexturePtr texture(SDL_CreateTexture(renderer.get(), SDL_PIXELFORMAT_RGB565,
                                         SDL_TEXTUREACCESS_STREAMING, frameWidth, frameHeight));
    if (!texture) return false;
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer.get(), &width, &height);
    offset_ = {(width - frameWidth) / 2, (height - frameHeight) / 2};
    placed_ = {offset_.x, offset_.y, frameWidth, frameHeight};
    coversOutput_ = offset_.x <= 0 && offset_.y <= 0;
    renderer_ = std::move(renderer);
    texture_ = std::move(texture);
    return true;
}

void FramePresenter::Detach() {
    texture_.reset();
    renderer_.reset();
}

void FramePresenter::Compose(const SDL_Surface& frame) {
    if (!Attached()) return;
    Upload(frame);
    // Clearing an output that the frame covers anyway would cost a second full-screen pass.
    if (!coversOutput_) {
        SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
        SDL_RenderClear(renderer_.get());
    }
    SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, &placed_);
}

void FramePresenter::Upload(const SDL_Surface& frame) {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_.get(), nullptr, &pixels, &pitch) != 0) return;
    // One copy of the whole frame rather than SDL_UpdateTexture's copy per row: measured at
    // half the time, as the row copies stall on source and target rows 4 KiB apart.
    const auto* from = static_cast<const Uint8*>(frame.pixels);
    auto* to = static_cast<Uint8*>(pixels);
    const int rows = std::min(frame.h, placed_.h);
    if (pitch == frame.pitch) {
        SDL_memcpy(to, from, std::size_t(pitch) * std::size_t(rows));
    } else {
        const std::size_t length =
            std::size_t(std::min(frame.w, placed_.w)) * frame.format->BytesPerPixel;
        for (int row = 0; row < rows; ++row)
            SDL_memcpy(to + row * pitch, from + row * frame.pitch, length);
    }
    SDL_UnlockTexture(texture_.get());
}

void FramePresenter::Show() {
    if (Attached()) SDL_RenderPresent(renderer_.get());
}
