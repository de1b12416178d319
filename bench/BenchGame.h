#pragma once
// The real game form on a host that never waits, whose display presents every frame through
// SDL's software renderer, as the game's window does, onto a 16-bit surface that stands in for
// the window of an 800x600x16 screen.

#include <memory>
#include <string_view>
#include <vector>

#include "game/GameForm.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/sdl/FramePresenter.h"
#include "replay/HeadlessGame.h"

class SoftwarePresentDisplay : public DisplayDevice {
  public:
    std::vector<DisplayMode> ListModes() override { return {{800, 600, 16}}; }
    bool SetMode(const DisplayMode& mode, int surfaceWidth, int surfaceHeight) override;
    void Present(const SDL_Surface& surface) override;
    bool TakeSurfaceLoss() override { return false; }
    bool Restore() override { return true; }
    void SetCursorVisible(bool) override {}
    FramePlacement SurfacePlacement() const override { return presenter_.Placement(); }

    int PresentCount = 0;

  private:
    SurfacePtr output_;
    FramePresenter presenter_;
};

class BenchGame {
  public:
    BenchGame();
    ~BenchGame();

    TGameForm& Form() { return *form_; }
    // One frame period; false when no tick ran.
    bool Tick();
    // A click in the middle of the menu button with that caption.
    void ClickButton(std::string_view caption) { game_.ClickButton(caption); }
    // From the menu into a battle, then up to the most the game allows: 4 ships and 36 missiles,
    // all on the field, none touching another.
    void FillBattle();
    // Puts every sprite back on its place with the same age, so that nothing moves, hits or
    // expires however many frames run.
    void Pin();
    int PresentCount() const { return display_.PresentCount; }

  private:
    struct Pinned {
        double x;
        double y;
        std::int32_t age;
    };

    SoftwarePresentDisplay display_;
    HeadlessKeyboard keyboard_;
    HeadlessAudio audio_;
    ManualClock clock_;
    RecordingErrorBox errors_;
    Host host_{display_, keyboard_, audio_, clock_, errors_};
    HeadlessGame game_{host_, clock_};
    TGameForm* form_ = nullptr;
    std::vector<Pinned> pinned_;
};
