/*
 * Brings up the screen and the drawing surface, keeps clients told of both, and turns pointer
 * positions into surface pixels. Initialize sets a mode, makes the surface, tells the clients and
 * then raises OnInitialize; Finalize goes the other way. Between them, CanDraw gates each Flip and
 * repairs a lost screen on the way. The initializing_ flag makes CanDraw answer false while a
 * set-up or restore is still running.
 */
#include "platform/DXDraw.h"

#include <algorithm>
#include <string>

void TDXDraw::Initialize() {
    if (initialized_) return;
    initializing_ = true;
    device_.SetCursorVisible(ShowCursor);
    if (!SetUpScreen()) {
        initializing_ = false;
        const std::string failure = device_.SetUpFailure();
        if (!failure.empty()) throw EDisplayError(failure);
        throw EDisplayError("Display mode cannot be changed (" + std::to_string(Display.Width) +
                            "x" + std::to_string(Display.Height) + " " +
                            std::to_string(Display.BitCount) + "bit)");
    }
    surface_ = std::make_unique<DrawSurface>(Width, Height);
    surface_->Fill(0);
    initializing_ = false;
    initialized_ = true;
    // The surface and the initialized_ flag come first because a client such as the image list
    // reads the surface's format here, and CanDraw can already be true inside OnInitialize.
    NotifyReady();
    if (OnInitialize) OnInitialize();
}

bool TDXDraw::SetUpScreen() {
    // A device that keeps its mode gets a single request at the control's own size; the width and
    // height in Display pick a mode only where it can change.
    if (!device_.ChangesMode())
        return device_.SetMode(DisplayMode{Width, Height, Display.BitCount}, Width, Height);
    const std::vector<DisplayMode> modes = device_.ListModes();
    for (const DisplayMode& mode : DisplayModeCandidates(Display, modes)) {
        if (device_.SetMode(mode, Width, Height)) return true;
        // Only a refused mode makes the next one worth asking for.
        if (!device_.SetUpFailure().empty()) return false;
    }
    return false;
}

void TDXDraw::Finalize() {
    if (!initialized_) return;
    // OnFinalize and the clients run while the surface still exists, so they can use it one last
    // time.
    if (OnFinalize) OnFinalize();
    for (DisplayClient* client : clients_)
        client->SurfacesGone();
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
constexpr int kPointerReach = 1 << 20;

int ToSurface(int screen, int placedAt, int placedSize, int surfaceSize) {
    // Clamped to plus or minus 1048576, so a position computed as 3000000 comes back as 1048576.
    return std::clamp(OutputToFrame(screen, placedAt, placedSize, surfaceSize), -kPointerReach,
                      kPointerReach);
}

} // namespace

SDL_Point TDXDraw::ScreenToSurface(int screenX, int screenY) const {
    const FramePlacement placed = device_.SurfacePlacement();
    return {ToSurface(screenX, placed.X, placed.Width, Width),
            ToSurface(screenY, placed.Y, placed.Height, Height)};
}

void TDXDraw::MouseMove(int screenX, int screenY) {
    const SDL_Point at = ScreenToSurface(screenX, screenY);
    if (OnMouseMove) OnMouseMove(at.x, at.y);
}

void TDXDraw::MouseDown(TMouseButton button, int screenX, int screenY) {
    const SDL_Point at = ScreenToSurface(screenX, screenY);
    if (OnMouseDown) OnMouseDown(button, at.x, at.y);
}

void TDXDraw::MouseUp(TMouseButton button, int screenX, int screenY) {
    const SDL_Point at = ScreenToSurface(screenX, screenY);
    if (OnMouseUp) OnMouseUp(button, at.x, at.y);
}

void TDXDraw::RemoveClient(DisplayClient& client) {
    clients_.erase(std::remove(clients_.begin(), clients_.end(), &client), clients_.end());
}

void TDXDraw::NotifyReady() {
    // Walks clients_ directly, so a client must not add or remove one from inside the call.
    for (DisplayClient* client : clients_)
        client->SurfacesReady();
}
