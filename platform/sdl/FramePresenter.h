#pragma once
// Puts finished 16-bit frames on an output of any size, placed as large as fits with their
// shape kept, centred on black, with thin dim marks just outside the field.
//
// Software path: our sharp scaler writes straight into the window's own memory
// (SDL_GetWindowSurface), which SDL_UpdateWindowSurface then shows; the caller paces.
// Hardware path: SDL's accelerated renderer with vsync; the frame is enlarged by a whole
// number with nearest-neighbour sampling into a target texture, and that is drawn at the final
// size with linear filtering, so only the seams between pixels are mixed.

#include <SDL.h>

#include "platform/FramePlacement.h"
#include "platform/PresentPath.h"
#include "platform/SdlPtr.h"
#include "platform/SharpScaler.h"

class FramePresenter {
  public:
    // Onto a window, by the given path; false (with SDL's reason in SDL_GetError) on failure.
    bool AttachToWindow(SDL_Window& window, int frameWidth, int frameHeight, PresentPath path);
    // Onto a surface that stands in for a window's (the benchmark's output), software path.
    bool AttachToSurface(SDL_Surface& output, int frameWidth, int frameHeight);
    void Detach();
    bool Attached() const { return window_ != nullptr || surface_ != nullptr; }

    // Puts `frame` on the output at its placement.
    void Compose(const SDL_Surface& frame);
    // Shows what was composed; on the hardware path this waits for the vertical blank.
    void Show();
    // Whether Show waits for the blank itself, so that no one else need pace.
    bool WaitsForBlank() const { return waitsForBlank_; }
    // Where the frame lies on the output as last composed.
    FramePlacement Placement() const { return placed_; }
    // The output changed size, was rebuilt or uncovered: place and draw the borders afresh.
    void OutputChanged() { outputKnown_ = false; }

  private:
    bool AttachRenderer(SDL_Window& window);
    SDL_Surface* Output();
    void PlaceOn(SDL_Surface& output);
    void ComposeSoftware(const SDL_Surface& frame);
    void ComposeHardware(const SDL_Surface& frame);
    bool PlaceOnRenderer();

    int frameWidth_ = 0;
    int frameHeight_ = 0;
    SDL_Window* window_ = nullptr;   // the software path's window
    SDL_Surface* surface_ = nullptr; // a stand-in output
    SharpScaler scaler_;
    bool scalerReady_ = false;

    RendererPtr renderer_; // the hardware path
    TexturePtr texture_;   // the frame as uploaded
    TexturePtr enlarged_;  // the frame enlarged by a whole number
    bool waitsForBlank_ = false;

    FramePlacement placed_;
    bool outputKnown_ = false;
    bool wholeUpdate_ = false; // the next show sends the borders too
    SDL_Surface* knownOutput_ = nullptr;
    int outputWidth_ = 0;
    int outputHeight_ = 0;
};
