#pragma once
// Puts finished 16-bit frames on an output through SDL's software renderer: the frame is
// uploaded to a streaming RGB565 texture and copied centred onto the output.

#include <SDL.h>

#include "platform/SdlPtr.h"

class FramePresenter {
  public:
    // Onto a window, or onto a surface that stands in for one (the benchmark's output).
    bool AttachToWindow(SDL_Window& window, int frameWidth, int frameHeight);
    bool AttachToSurface(SDL_Surface& output, int frameWidth, int frameHeight);
    void Detach();
    bool Attached() const { return renderer_ && texture_; }

    // Uploads `frame` and places it on the output, centred; the borders stay black.
    void Compose(const SDL_Surface& frame);
    // Shows what was composed.
    void Show();
    // Where the frame's top-left pixel lies on the output.
    SDL_Point Offset() const { return offset_; }

  private:
    bool Attach(RendererPtr renderer, int frameWidth, int frameHeight);
    void Upload(const SDL_Surface& frame);

    RendererPtr renderer_;
    TexturePtr texture_;
    SDL_Rect placed_{0, 0, 0, 0};
    SDL_Point offset_{0, 0};
    bool coversOutput_ = false;
};
