#include "platform/DXDraw.h"

#include <algorithm>
#include <string>

void TDXDraw::Initialize() {
    if (initialized_) return;
    initializing_ = true;
    device_.SetCursorVisible(ShowCursor);
    const std::vector<DisplayMode> modes = device_.ListModes();
    const std::optional<DisplayMode> mode = ChooseDisplayMode(Display, modes);
    if (!mode || !device_.SetMode(*mode, Width, Height)) {
        initializing_ = false;
        throw EDisplayError("Display mode cannot be changed (" + std::to_string(Display.Width) +
                            "x" + std::to_string(Display.Height) + " " +
                            std::to_string(Display.BitCount) + "bit)");
    }
    surface_ = std::make_unique<DrawSurface>(Width, Height);
    surface_->Fill(0);
    initializing_ = false;
    initialized_ = true;
    NotifyReady();
    if (OnInitialize) OnInitialize();
}

void TDXDraw::Finalize() {
    if (!initialized_) return;
    if (OnFinalize) OnFinalize();
    for (DisplayClient* client : clients_) client->SurfacesGone();
    initialized_ = false;
    surface_.reset();
}

bool TDXDraw::CanDraw() {
    if (!initialized_ || initializing_ || !surface_) return false;
    // A loss is remembered until a restore succeeds: the device reports it only once.
    if (device_.TakeSurfaceLoss()) restorePending_ = true;
    if (restorePending_) {
        initializing_ = true;
        const bool restored = device_.Restore();
        initializing_ = false;
        if (!restored) return false;
        restorePending_ = false;
        surface_->Fill(0);
        NotifyReady();
    }
    return true;
}

void TDXDraw::Flip() {
    if (CanDraw()) device_.Present(surface_->Sdl());
}

namespace {

// No screen comes near this many pixels; keeping pointer positions within it leaves the game's
// sums on them (the pointer picture's offset, the buttons' edges) far from overflowing.
constexpr long long kPointerReach = 1 << 20;

int ToSurface(int screen, int offset) {
    return int(std::clamp(static_cast<long long>(screen) - offset, -kPointerReach, kPointerReach));
}

} // namespace

void TDXDraw::MouseMove(int screenX, int screenY) {
    if (OnMouseMove)
        OnMouseMove(ToSurface(screenX, device_.SurfaceOffsetX()),
                    ToSurface(screenY, device_.SurfaceOffsetY()));
}

void TDXDraw::MouseDown(TMouseButton button, int screenX, int screenY) {
    if (OnMouseDown)
        OnMouseDown(button, ToSurface(screenX, device_.SurfaceOffsetX()),
                    ToSurface(screenY, device_.SurfaceOffsetY()));
}

void TDXDraw::MouseUp(TMouseButton button, int screenX, int screenY) {
    if (OnMouseUp)
        OnMouseUp(button, ToSurface(screenX, device_.SurfaceOffsetX()),
                  ToSurface(screenY, device_.SurfaceOffsetY()));
}

void TDXDraw::RemoveClient(DisplayClient& client) {
    clients_.erase(std::remove(clients_.begin(), clients_.end(), &client), clients_.end());
}

void TDXDraw::NotifyReady() {
    for (DisplayClient* client : clients_) client->SurfacesReady();
}
