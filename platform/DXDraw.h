#pragma once
// The full-screen display: mode set-up, the drawing surface, the can-draw test and present.

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/Devices.h"
#include "platform/DrawSurface.h"

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

// Told when the display's surfaces become ready (again) and when they go away.
class DisplayClient {
  public:
    virtual ~DisplayClient() = default;
    virtual void SurfacesReady() = 0;
    virtual void SurfacesGone() = 0;
};

class EDisplayError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class TDXDraw {
  public:
    explicit TDXDraw(DisplayDevice& device) : device_(device) {}
    ~TDXDraw() { Finalize(); }
    TDXDraw(const TDXDraw&) = delete;
    TDXDraw& operator=(const TDXDraw&) = delete;

    // The control's size; the drawing surface takes it at set-up.
    int Width = 320;
    int Height = 240;
    DisplaySettings Display;
    bool ShowCursor = true;

    std::function<void()> OnInitialize;
    std::function<void()> OnFinalize;
    std::function<void(int x, int y)> OnMouseMove;
    std::function<void(TMouseButton, int x, int y)> OnMouseDown;
    std::function<void(TMouseButton, int x, int y)> OnMouseUp;

    // Sets up full screen and the drawing surface, then raises OnInitialize.
    // Throws EDisplayError when no mode can be set.
    void Initialize();
    // Takes the display down, raising OnFinalize; nothing when it was not set up.
    void Finalize();
    bool Initialized() const { return initialized_; }

    // True when frames can be drawn; restores lost surfaces (cleared to black) first.
    bool CanDraw();
    DrawSurface& Surface() { return *surface_; }
    const DrawSurface& Surface() const { return *surface_; }
    // False before the display is first set up.
    bool HasSurface() const { return surface_ != nullptr; }
    // Shows the drawing surface, centred, after the vertical blank.
    void Flip();

    // Pointer events in screen pixels, turned into surface pixels through the placement the
    // screen shows the surface at.
    SDL_Point ScreenToSurface(int screenX, int screenY) const;
    void MouseMove(int screenX, int screenY);
    void MouseDown(TMouseButton button, int screenX, int screenY);
    void MouseUp(TMouseButton button, int screenX, int screenY);

    void AddClient(DisplayClient& client) { clients_.push_back(&client); }
    void RemoveClient(DisplayClient& client);

  private:
    bool SetUpScreen();
    void NotifyReady();

    DisplayDevice& device_;
    std::unique_ptr<DrawSurface> surface_;
    std::vector<DisplayClient*> clients_;
    bool initialized_ = false;
    bool initializing_ = false;
    bool restorePending_ = false;
};
