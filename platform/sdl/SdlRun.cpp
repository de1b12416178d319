#include "platform/sdl/SdlRun.h"

#include <SDL.h>

#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>

#include "platform/Application.h"
#include "platform/sdl/PresentProbe.h"
#include "platform/sdl/SdlAudioDevice.h"
#include "platform/sdl/SdlDevices.h"
#include "platform/sdl/SdlDisplay.h"
#include "platform/sdl/SdlEvents.h"
#include "platform/sdl/SdlFaultGuard.h"
#include "platform/sdl/SdlGamepads.h"

namespace {

// Drivers SDL falls back to when there is no screen at all.
bool IsScreenless(const char* driver) {
    return driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
}

class SdlVideo {
  public:
    SdlVideo() : started_(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) {
        if (started_ && IsScreenless(SDL_GetCurrentVideoDriver())) {
            SDL_SetError("no X11 or Wayland display found (is DISPLAY set?)");
            started_ = false;
        }
    }
    ~SdlVideo() { SDL_Quit(); }
    SdlVideo(const SdlVideo&) = delete;
    SdlVideo& operator=(const SdlVideo&) = delete;
    bool Started() const { return started_; }

  private:
    bool started_;
};

bool IsActive(const SdlDisplay& display) {
    SDL_Window* window = display.Window();
    if (!window) return false;
    const Uint32 flags = SDL_GetWindowFlags(window);
    return (flags & SDL_WINDOW_INPUT_FOCUS) != 0 && (flags & SDL_WINDOW_MINIMIZED) == 0;
}

// The exit status once the loop has ended: a signal that cut a failure short, or the window
// lost, is never a success.
int ExitStatus(const TApplication& application, const SdlFaultGuard& guard) {
    if (const std::string lost = guard.DisplayLost(); !lost.empty()) {
        std::cerr << "spacebattle: " << lost << std::endl;
        return 1;
    }
    const int signal = guard.Signal();
    if (signal != 0 && (application.ExitCode() != 0 || guard.InterruptedABox()))
        return 128 + signal;
    return application.ExitCode();
}

// The frame shown last, for a test comparing it with a replay's.
void WriteLastFrame(TDXForm& form) {
    const char* file = SDL_getenv("SPACEBATTLE_LAST_FRAME");
    if (!file || !*file || !form.FormDisplay().HasSurface()) return;
    if (SDL_SaveBMP(&form.FormDisplay().Surface().Sdl(), file) != 0)
        std::cerr << "spacebattle: cannot write " << file << ": " << SDL_GetError() << std::endl;
}

} // namespace

int RunSdlApplication(const FormFactory& makeForm, const ScreenOptions& screen,
                      RunObserver* observer) {
    // Before anything else, so that the child starts clean and works while we set up.
    PresentProbe probe;
    SdlFaultGuard guard;
    SdlVideo video;
    if (!video.Started()) {
        std::cerr << "spacebattle: cannot open the display: " << SDL_GetError() << std::endl;
        return 1;
    }
    guard.WatchX();
    SdlDisplay display(screen, &probe);
    SdlKeyboard keyboard(display);
    SdlAudioDevice audio;
    SdlClock clock;
    SdlErrorBox errors([&guard] { return guard.MustEnd(); });
    SdlGamepads pads;
    Host host{display, keyboard, audio, clock, errors, &pads};

    TApplication application(errors);
    try {
        application.CreateForm(makeForm(host));
    } catch (const std::exception& error) {
        application.ShowException(error);
        return 1;
    }
    application.ShowMainForm();
    TDXForm& form = *application.MainForm();
    guard.WatchWindow(display.Window());

    SDL_Event event;
    const auto dispatch = [&](const SDL_Event& next) {
        pads.HandleEvent(next);
        DispatchSdlEvent(next, form, display, audio);
        if (observer) ObserveSdlEvent(next, form.FormDisplay(), *observer);
    };
    auto running = [&] { return !application.Terminated() && !guard.MustEnd(); };
    while (running()) {
        const bool active = IsActive(display);
        audio.SetMuted(!active);
        const bool polling = form.WantsIdle(active);
        // With the timer off or suspended there is nothing to do until something happens.
        if (!polling && SDL_WaitEventTimeout(&event, 100)) dispatch(event);
        while (running() && SDL_PollEvent(&event))
            dispatch(event);
        if (!running()) break;
        // A tick presents on the next refresh; when none was due yet, yield the core.
        const bool activeNow = IsActive(display);
        const bool ticked = application.Idle(activeNow);
        if (observer) observer->Idled(activeNow, ticked, keyboard, &pads);
        if (!ticked && polling) SDL_Delay(1);
    }
    if (guard.DisplayLost().empty()) WriteLastFrame(form);
    const int status = ExitStatus(application, guard);
    if (!guard.DisplayLost().empty()) {
        // The window is gone from under SDL and the renderer, whose clean-up can only run into
        // more X errors or wait on them: put the screen back through our own connection and go.
        guard.RestoreScreen();
        std::cerr.flush();
        std::_Exit(status);
    }
    application.Finish();
    return status;
}
