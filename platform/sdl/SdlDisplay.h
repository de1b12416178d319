#pragma once
// The game's window: full screen with a mode change (or a window, or a desktop-size full
// screen), switched with Alt+Enter, presenting through FramePresenter.

#include <optional>
#include <string>

#include "platform/Devices.h"
#include "platform/FramePacer.h"
#include "platform/PresentPath.h"
#include "platform/ScreenOptions.h"
#include "platform/SdlPtr.h"
#include "platform/sdl/FramePresenter.h"
#include "platform/sdl/PresentProbe.h"

class SdlDisplay : public DisplayDevice {
  public:
    // `probe` answers which present path to take; without one (tests), the software path
    // unless SPACEBATTLE_PRESENT asks for the other.
    explicit SdlDisplay(ScreenOptions options = {}, PresentProbe* probe = nullptr)
        : options_(options), probe_(probe) {}

    std::vector<DisplayMode> ListModes() override;
    bool ChangesMode() const override { return options_.Start == ScreenStart::ModeChange; }
    bool SetMode(const DisplayMode& mode, int surfaceWidth, int surfaceHeight) override;
    std::string SetUpFailure() const override { return failure_; }
    void Present(const SDL_Surface& surface) override;
    bool TakeSurfaceLoss() override;
    bool Restore() override;
    void SetCursorVisible(bool visible) override;
    FramePlacement SurfacePlacement() const override { return presenter_.Placement(); }

    // Called for the renderer's reset events.
    void NoteSurfaceLoss() { lost_ = true; }
    // Called when the window changed size or was uncovered.
    void NoteOutputChanged() { presenter_.OutputChanged(); }
    // Between a window and full screen (Alt+Enter); the surface and the game go on.
    void ToggleFullScreen();
    SDL_Window* Window() const { return window_.get(); }
    PresentPath Path() const { return choice_ ? choice_->Path : PresentPath::Software; }

  private:
    bool OpenWindow(const DisplayMode& mode);
    bool Fail(const std::string& what);
    bool CreatePresenter();
    void SetIcon();
    void MarkFirstFrame();
    void PaceToRefresh();
    SDL_Point WindowSize() const;

    ScreenOptions options_;
    PresentProbe* probe_;
    WindowPtr window_;
    FramePresenter presenter_;
    SDL_Point surfaceSize_{0, 0};
    std::optional<PresentChoice> choice_;
    // The mode set at start, to go back to from a window; none for desktop-size full screen.
    std::optional<SDL_DisplayMode> fullScreenMode_;
    std::optional<FramePacer> pacer_;
    std::string failure_;
    bool lost_ = false;
    bool firstFrameShown_ = false;
};
