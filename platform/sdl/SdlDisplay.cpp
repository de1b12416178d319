/*
 * Opens the game's window, attaches the presenter to it and sends out frames at the screen's pace.
 * SetMode() drives the set-up: it settles the present path once, then opens the window, sets the
 * icon, attaches the presenter and shows the window, in that order. A false return with an empty
 * failure_ means that this mode could not be had, while Fail() records an error and drops the
 * window. Present(), Restore() and ToggleFullScreen() then work on the window and presenter left
 * by that set-up.
 */
#include "platform/sdl/SdlDisplay.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <iostream>

#include "platform/sdl/PresentProbe.h"

namespace {

constexpr int kDisplayIndex = 0;
constexpr int kFallbackRefreshHz = 60;
// The form's caption, the window's title.
constexpr const char* kTitle = "GameForm";

// SDL lists modes of one size and format by falling refresh rate, so the first match has the
// highest rate for its format.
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
        // Bits are counted as in FindSdlMode(), so a mode listed here is found again when
        // SetMode() is given it. SDL counts only the used bits: a 32-bit pixel with 8 unused bits
        // gives 24.
        DisplayMode listed{mode.w, mode.h, int(SDL_BITSPERPIXEL(mode.format))};
        // Refresh rates are not part of a listed mode: 1920x1080 at 144 Hz and at 60 Hz become one
        // entry.
        if (std::find(modes.begin(), modes.end(), listed) == modes.end()) modes.push_back(listed);
    }
    return modes;
}

bool SdlDisplay::Fail(const std::string& what) {
    // The error text is read before the clean-up, whose own SDL calls could overwrite it. The
    // presenter lets go of the window before the window is destroyed.
    failure_ = what + ": " + SDL_GetError();
    presenter_.Detach();
    window_.reset();
    return false;
}

SDL_Point SdlDisplay::WindowSize() const {
    if (options_.WindowWidth > 0 && options_.WindowHeight > 0)
        return {options_.WindowWidth, options_.WindowHeight};
    // The surface size is the starting value, used if neither query fills in the bounds.
    SDL_Rect usable{0, 0, surfaceSize_.x, surfaceSize_.y};
    if (SDL_GetDisplayUsableBounds(kDisplayIndex, &usable) != 0)
        SDL_GetDisplayBounds(kDisplayIndex, &usable);
    const OutputSize size = StartWindowSize(usable.w, usable.h, surfaceSize_.x, surfaceSize_.y);
    return {size.Width, size.Height};
}

bool SdlDisplay::OpenWindow(const DisplayMode& mode) {
    if (options_.Start == ScreenStart::Window) {
        const SDL_Point size = WindowSize();
        window_.reset(SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       size.x, size.y, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN));
        return window_ != nullptr || Fail("Cannot create the game window");
    }
    if (options_.Start == ScreenStart::Desktop) {
        SDL_Rect bounds{0, 0, surfaceSize_.x, surfaceSize_.y};
        SDL_GetDisplayBounds(kDisplayIndex, &bounds);
        window_.reset(SDL_CreateWindow(kTitle, bounds.x, bounds.y, bounds.w, bounds.h,
                                       SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_HIDDEN));
        return window_ != nullptr || Fail("Cannot create the game window");
    }
    const std::optional<SDL_DisplayMode> sdlMode = FindSdlMode(mode);
    // Returns without Fail(), so SetUpFailure() stays empty and an unavailable mode does not count
    // as a broken display.
    if (!sdlMode) return false;
    SDL_DisplayMode current;
    // The refresh rate is left out of the comparison: a desktop at 60 Hz counts as the same mode
    // as a 144 Hz entry of equal size and depth.
    if (SDL_GetDesktopDisplayMode(kDisplayIndex, &current) == 0 && current.w == sdlMode->w &&
        current.h == sdlMode->h &&
        SDL_BITSPERPIXEL(current.format) == SDL_BITSPERPIXEL(sdlMode->format)) {
        // The screen is in that mode already: full screen without switching to it again, which
        // would only blank the screen and hold back the window's focus (SDL waits out a mode
        // change before it believes a focus event), and with it the first frame.
        window_.reset(SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       current.w, current.h,
                                       SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_HIDDEN));
        return window_ != nullptr || Fail("Cannot create the game window");
    }
    window_.reset(SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   sdlMode->w, sdlMode->h,
                                   SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN));
    if (!window_) return Fail("Cannot create the game window");
    if (SDL_SetWindowDisplayMode(window_.get(), &*sdlMode) != 0 ||
        SDL_SetWindowFullscreen(window_.get(), SDL_WINDOW_FULLSCREEN) != 0) {
        // Refused: the next candidate mode may do.
        window_.reset();
        return false;
    }
    // Noted only once the switch has worked; ToggleFullScreen() goes back to it. The other ways of
    // opening leave it alone.
    fullScreenMode_ = sdlMode;
    return true;
}

bool SdlDisplay::SetMode(const DisplayMode& mode, int surfaceWidth, int surfaceHeight) {
    failure_.clear();
    surfaceSize_ = {surfaceWidth, surfaceHeight};
    // Settled on the first call and kept for later ones, so trying several modes waits for the
    // probe at most once and a fall back to software lasts.
    if (!choice_) {
        if (probe_) {
            choice_ = probe_->Result();
        } else {
            const char* variable = SDL_getenv(kPresentPathVariable);
            choice_ = ChoosePresentPath(variable ? variable : "", "", "");
        }
        if (choice_->OverrideIgnored)
            std::cerr << "spacebattle: " << kPresentPathVariable
                      << " is neither software nor hardware; left aside" << std::endl;
    }
    if (!OpenWindow(mode)) return false;
    SetIcon();
    // The presenter first: SDL may rebuild the window for a renderer, and a window rebuilt
    // after showing flickers and loses the input focus it was given.
    if (!CreatePresenter()) return false;
    SDL_ShowWindow(window_.get());
    SDL_RaiseWindow(window_.get());
    return true;
}

void SdlDisplay::SetIcon() {
    const int size = options_.IconSize;
    // Four bytes a pixel, with no padding: a 32 by 32 icon must have exactly 4096 bytes.
    if (size <= 0 || options_.IconRgba.size() != std::size_t(size) * std::size_t(size) * 4) return;
    // The surface borrows the pixels of options_.IconRgba, and SDL makes its own copy for the
    // window, so the surface can go at the end of this method.
    SurfacePtr icon(
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(options_.IconRgba.data()),
                                           size, size, 32, size * 4, SDL_PIXELFORMAT_RGBA32));
    // Without it the desktop shows its default: nothing to tell the player.
    if (icon) SDL_SetWindowIcon(window_.get(), icon.get());
}

bool SdlDisplay::CreatePresenter() {
    if (presenter_.AttachToWindow(*window_, surfaceSize_.x, surfaceSize_.y, Path())) {
        PaceToRefresh();
        return true;
    }
    if (Path() == PresentPath::Hardware) {
        // No accelerated renderer after all: the software path always works.
        std::cerr << "spacebattle: no accelerated renderer (" << SDL_GetError()
                  << "); presenting in software" << std::endl;
        // Path() reads choice_, so this turns the second attempt below, and later calls of
        // Restore(), to software.
        choice_ = PresentChoice{PresentPath::Software, "the accelerated renderer failed"};
        if (presenter_.AttachToWindow(*window_, surfaceSize_.x, surfaceSize_.y, Path())) {
            PaceToRefresh();
            return true;
        }
    }
    return Fail("Cannot present frames on the game window");
}

// Chooses what holds frames back: the presenter's own wait for the blank, or a timer at the
// refresh rate. With both, a frame could be delayed twice.
void SdlDisplay::PaceToRefresh() {
    if (presenter_.WaitsForBlank()) {
        pacer_.reset();
        return;
    }
    SDL_DisplayMode current;
    int refresh = 0;
    if (SDL_GetWindowDisplayMode(window_.get(), &current) == 0) refresh = current.refresh_rate;
    // SDL reports 0 when the rate is unknown, which would also divide by zero below.
    if (refresh <= 0) refresh = kFallbackRefreshHz;
    // The interval in nanoseconds: at 60 Hz, 1,000,000,000 / 60 gives 16,666,666.
    pacer_.emplace(1'000'000'000ull / std::uint64_t(refresh));
}

void SdlDisplay::Present(const SDL_Surface& surface) {
    if (!presenter_.Attached()) return;
    // Composed before the wait is worked out, so the time it takes comes out of the wait instead
    // of adding to it.
    presenter_.Compose(surface);
    if (pacer_) {
        const double seconds =
            double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency());
        const std::uint64_t wait = pacer_->WaitBeforePresent(std::uint64_t(seconds * 1e9));
        // SDL_Delay takes whole milliseconds, so the wait is rounded down: 3.7 ms asks for 3, and
        // less than 1 ms is skipped.
        if (wait >= 1'000'000ull) SDL_Delay(Uint32(wait / 1'000'000ull));
    }
    presenter_.Show();
    if (!firstFrameShown_) {
        firstFrameShown_ = true;
        MarkFirstFrame();
    }
}

void SdlDisplay::MarkFirstFrame() {
    // The start-up benchmark's finish line: when the first frame went out, in nanoseconds of
    // the machine's monotonic clock, which the benchmark read before it started us.
    const char* file = SDL_getenv("SPACEBATTLE_FIRST_FRAME_MARK");
    if (!file || !*file) return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (std::FILE* out = std::fopen(file, "w")) {
        std::fprintf(out, "%lld\n",
                     static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        std::fclose(out);
    }
}

void SdlDisplay::ToggleFullScreen() {
    SDL_Window* window = window_.get();
    if (!window) return;
    // SDL_WINDOW_FULLSCREEN_DESKTOP includes this bit, so the test catches both kinds of full
    // screen.
    if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0) {
        // Full screen is left first because SDL does not change the border or resizability of a
        // full-screen window. Both are set since a window opened for a mode change is borderless
        // and of fixed size.
        SDL_SetWindowFullscreen(window, 0);
        SDL_SetWindowBordered(window, SDL_TRUE);
        SDL_SetWindowResizable(window, SDL_TRUE);
        const SDL_Point size = WindowSize();
        SDL_SetWindowSize(window, size.x, size.y);
        SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    } else if (fullScreenMode_ && SDL_SetWindowDisplayMode(window, &*fullScreenMode_) == 0 &&
               SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) == 0) {
        // Back to the mode the game started in.
    } else {
        // Reached when no mode was noted at start, or when switching to it failed.
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    SDL_RaiseWindow(window);
    presenter_.OutputChanged();
}

// Reading clears the flag, so one or more losses noted since the last call are reported once.
bool SdlDisplay::TakeSurfaceLoss() {
    const bool lost = lost_;
    lost_ = false;
    return lost;
}

bool SdlDisplay::Restore() {
    if (!window_ || !presenter_.AttachToWindow(*window_, surfaceSize_.x, surfaceSize_.y, Path()))
        return false;
    // The new attachment may differ in whether it waits for the blank, so the pacing is chosen
    // again.
    PaceToRefresh();
    return true;
}

void SdlDisplay::SetCursorVisible(bool visible) {
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}
