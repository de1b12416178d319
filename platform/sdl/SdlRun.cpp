#include "platform/sdl/SdlRun.h"

#include <SDL.h>

#include <exception>
#include <iostream>

#include "platform/Application.h"
#include "platform/sdl/SdlAudioDevice.h"
#include "platform/sdl/SdlDevices.h"
#include "platform/sdl/SdlDisplay.h"
#include "platform/sdl/SdlEvents.h"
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

} // namespace

int RunSdlApplication(const FormFactory& makeForm, const ScreenOptions& screen) {
    SdlVideo video;
    if (!video.Started()) {
        std::cerr << "spacebattle: cannot open the display: " << SDL_GetError() << std::endl;
        return 1;
    }
    SdlDisplay display(screen);
    SdlKeyboard keyboard(display);
    SdlAudioDevice audio;
    SdlClock clock;
    SdlErrorBox errors;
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

    SDL_Event event;
    const auto dispatch = [&](const SDL_Event& next) {
        pads.HandleEvent(next);
        DispatchSdlEvent(next, form, display, audio);
    };
    while (!application.Terminated()) {
        const bool active = IsActive(display);
        audio.SetMuted(!active);
        const bool polling = form.WantsIdle() && active;
        // With the timer off or suspended there is nothing to do until something happens.
        if (!polling && SDL_WaitEventTimeout(&event, 100)) dispatch(event);
        while (!application.Terminated() && SDL_PollEvent(&event)) dispatch(event);
        if (application.Terminated()) break;
        // A tick presents on the next refresh; when none was due yet, yield the core.
        if (!application.Idle(IsActive(display)) && polling) SDL_Delay(1);
    }
    const int status = application.ExitCode();
    application.Finish();
    return status;
}
