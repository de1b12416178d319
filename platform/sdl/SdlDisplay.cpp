#include "platform/sdl/SdlDisplay.h"

#include <algorithm>

namespace {

constexpr int kDisplayIndex = 0;
constexpr int kFallbackRefreshHz = 60;

std::optional<SDL_DisplayMode> FindSdlMode(const DisplayMode& mode) {
    const int count = SDL_GetNumDisplayModes(kDisplayIndex);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode candidate;
        if (SDL_GetDisplayMode(kDisplayIndex, i, &candidate) != 0) continue;
        if (candidate.w == mode.Width && candidate.h == mode.Height &&
            int(SDL_BITSPERPIXEL(candidate.format)) == mode.BitCount)
            return candidate;
    }
    return std::nullopt;
}

} // namespace

std::vector<DisplayMode> SdlDisplay::ListModes() {
    std::vector<DisplayMode> modes;
    const int count = SDL_GetNumDisplayModes(kDisplayIndex);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(kDisplayIndex, i, &mode) != 0) continue;
        DisplayMode listed{mode.w, mode.h, int(SDL_BITSPERPIXEL(mode.format))};
        if (std::find(modes.begin(), modes.end(), listed) == modes.end()) modes.push_back(listed);
    }
    return modes;
}

bool SdlDisplay::SetMode(const DisplayMode& mode, int surfaceWidth, int surfaceHeight) {
    const std::optional<SDL_DisplayMode> sdlMode = FindSdlMode(mode);
    if (!sdlMode) return false;
    surfaceSize_ = {surfaceWidth, surfaceHeight};
    window_.reset(SDL_CreateWindow("GameForm", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   sdlMode->w, sdlMode->h,
                                   SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN));
    if (!window_) return false;
    if (SDL_SetWindowDisplayMode(window_.get(), &*sdlMode) != 0 ||
        SDL_SetWindowFullscreen(window_.get(), SDL_WINDOW_FULLSCREEN) != 0) {
        window_.reset();
        return false;
    }
    const int refresh = sdlMode->refresh_rate > 0 ? sdlMode->refresh_rate : kFallbackRefreshHz;
    pacer_.emplace(1'000'000'000ull / std::uint64_t(refresh));
    // The renderer first: SDL may rebuild the window for it, and a window rebuilt after
    // showing flickers and loses the input focus it was given.
    if (!CreateRenderer()) {
        window_.reset();
        return false;
    }
    SDL_ShowWindow(window_.get());
    SDL_RaiseWindow(window_.get());
    return true;
}

bool SdlDisplay::CreateRenderer() {
    return presenter_.AttachToWindow(*window_, surfaceSize_.x, surfaceSize_.y);
}

void SdlDisplay::Present(const SDL_Surface& surface) {
    if (!presenter_.Attached()) return;
    presenter_.Compose(surface);
    if (pacer_) {
        const double seconds =
            double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency());
        const std::uint64_t wait = pacer_->WaitBeforePresent(std::uint64_t(seconds * 1e9));
        if (wait >= 1'000'000ull) SDL_Delay(Uint32(wait / 1'000'000ull));
    }
    presenter_.Show();
}

bool SdlDisplay::TakeSurfaceLoss() {
    const bool lost = lost_;
    lost_ = false;
    return lost;
}

bool SdlDisplay::Restore() { return window_ && CreateRenderer(); }

void SdlDisplay::SetCursorVisible(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }
