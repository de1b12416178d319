#include "platform/sdl/SdlRun.h"

#include <SDL.h>

#include <exception>
#include <iostream>

#include "platform/Application.h"
#include "platform/sdl/SdlAudioDevice.h"
#include "platform/sdl/SdlDevices.h"
#include "platform/sdl/SdlDisplay.h"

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

std::optional<TMouseButton> ButtonOf(Uint8 sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return TMouseButton::mbLeft;
    case SDL_BUTTON_RIGHT: return TMouseButton::mbRight;
    case SDL_BUTTON_MIDDLE: return TMouseButton::mbMiddle;
    default: return std::nullopt;
    }
}

void Dispatch(const SDL_Event& event, TDXForm& form, SdlDisplay& display) {
    TDXDraw& draw = form.FormDisplay();
    switch (event.type) {
    case SDL_QUIT: form.Close(); break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) form.Close();
        break;
    case SDL_MOUSEMOTION: draw.MouseMove(event.motion.x, event.motion.y); break;
    case SDL_MOUSEBUTTONDOWN:
        if (auto button = ButtonOf(event.button.button))
            draw.MouseDown(*button, event.button.x, event.button.y);
        break;
    case SDL_MOUSEBUTTONUP:
        if (auto button = ButtonOf(event.button.button))
            draw.MouseUp(*button, event.button.x, event.button.y);
        break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET: display.NoteSurfaceLoss(); break;
    default: break;
    }
}

bool IsActive(const SdlDisplay& display) {
    SDL_Window* window = display.Window();
    if (!window) return false;
    const Uint32 flags = SDL_GetWindowFlags(window);
    return (flags & SDL_WINDOW_INPUT_FOCUS) != 0 && (flags & SDL_WINDOW_MINIMIZED) == 0;
}

} // namespace

int RunSdlApplication(const FormFactory& makeForm) {
    SdlVideo video;
    if (!video.Started()) {
        std::cerr << "spacebattle: cannot open the display: " << SDL_GetError() << std::endl;
        return 1;
    }
    SdlDisplay display;
    SdlKeyboard keyboard(display);
    SdlAudioDevice audio;
    SdlClock clock;
    SdlErrorBox errors;
    Host host{display, keyboard, audio, clock, errors};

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
    while (!application.Terminated()) {
        const bool polling = form.WantsIdle() && IsActive(display);
        // With the timer off or suspended there is nothing to do until something happens.
        if (!polling && SDL_WaitEventTimeout(&event, 100)) Dispatch(event, form, display);
        while (!application.Terminated() && SDL_PollEvent(&event)) Dispatch(event, form, display);
        if (application.Terminated()) break;
        // A tick presents on the next refresh; when none was due yet, yield the core.
        if (!application.Idle(IsActive(display)) && polling) SDL_Delay(1);
    }
    const int status = application.ExitCode();
    application.Finish();
    return status;
}
