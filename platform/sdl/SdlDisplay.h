#pragma once
// The full-screen window: mode switch, present through a streaming RGB565 texture.

#include <optional>

#include "platform/Devices.h"
#include "platform/FramePacer.h"
#include "platform/sdl/FramePresenter.h"
#include "platform/SdlPtr.h"

class SdlDisplay : public DisplayDevice {
public:
    SdlDisplay() = default;

    std::vector<DisplayMode> ListModes() override;
    bool SetMode(const DisplayMode& mode, int surfaceWidth, int surfaceHeight) override;
    void Present(const SDL_Surface& surface) override;
    bool TakeSurfaceLoss() override;
    bool Restore() override;
    void SetCursorVisible(bool visible) override;
    int SurfaceOffsetX() const override { return presenter_.Offset().x; }
    int SurfaceOffsetY() const override { return presenter_.Offset().y; }

    // Called for the renderer's reset events.
    void NoteSurfaceLoss() { lost_ = true; }
    SDL_Window* Window() const { return window_.get(); }

private:
    bool CreateRenderer();

    WindowPtr window_;
    FramePresenter presenter_;
    SDL_Point surfaceSize_{0, 0};
    std::optional<FramePacer> pacer_;
    bool lost_ = false;
};
