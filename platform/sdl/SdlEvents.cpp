/*
 * Routes SDL events to the form, its drawing surface or the display, and reports pointer events to
 * an observer. DispatchSdlEvent() acts on an event, and ObserveSdlEvent() only describes it, with
 * the position converted to surface pixels. Both filter buttons through ButtonOf(), so a button
 * that the form is not given is not observed either.
 */
#include "platform/sdl/SdlEvents.h"

#include <optional>

#include "platform/DXForm.h"
#include "platform/RunObserver.h"
#include "platform/sdl/SdlAudioDevice.h"
#include "platform/sdl/SdlDisplay.h"

namespace {

std::optional<TMouseButton> ButtonOf(Uint8 sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT:
        return TMouseButton::mbLeft;
    case SDL_BUTTON_RIGHT:
        return TMouseButton::mbRight;
    case SDL_BUTTON_MIDDLE:
        return TMouseButton::mbMiddle;
    // Extra buttons, such as the side ones, have no counterpart and are dropped by the callers.
    default:
        return std::nullopt;
    }
}

} // namespace

void DispatchSdlEvent(const SDL_Event& event, TDXForm& form, SdlDisplay& display,
                      const SdlAudioDevice& audio) {
    TDXDraw& draw = form.FormDisplay();
    switch (event.type) {
    case SDL_QUIT:
        form.Close();
        break;
    case SDL_WINDOWEVENT:
        // SDL normally follows the closing of the last window with SDL_QUIT, so one click can
        // reach form.Close() twice.
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) form.Close();
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            event.window.event == SDL_WINDOWEVENT_EXPOSED)
            display.NoteOutputChanged();
        break;
    case SDL_KEYDOWN:
        // Alt+Enter: a window or full screen, at any time.
        if (event.key.keysym.sym == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT) != 0 &&
            event.key.repeat == 0)
            display.ToggleFullScreen();
        break;
    case SDL_MOUSEMOTION:
        draw.MouseMove(event.motion.x, event.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (auto button = ButtonOf(event.button.button))
            draw.MouseDown(*button, event.button.x, event.button.y);
        break;
    case SDL_MOUSEBUTTONUP:
        if (auto button = ButtonOf(event.button.button))
            draw.MouseUp(*button, event.button.x, event.button.y);
        break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        display.NoteSurfaceLoss();
        break;
    // For a removed output, `which` is the id of an opened device, so it can be compared with
    // ours. Capture devices are passed over.
    case SDL_AUDIODEVICEREMOVED:
        // Ours stops calling back once gone, and its plays would never end.
        if (!event.adevice.iscapture && audio.IsDevice(event.adevice.which))
            form.SoundOutputChanged();
        break;
    // Here `which` is a device index, not an id, so the test is whether we have an output open at
    // all.
    case SDL_AUDIODEVICEADDED:
        // SDL also announces every output present at start; only one we lack matters.
        if (!event.adevice.iscapture && !audio.MixesOnItsOwn()) form.SoundOutputChanged();
        break;
    default:
        break;
    }
}

void ObserveSdlEvent(const SDL_Event& event, const TDXDraw& draw, RunObserver& observer) {
    switch (event.type) {
    case SDL_MOUSEMOTION: {
        const SDL_Point at = draw.ScreenToSurface(event.motion.x, event.motion.y);
        observer.PointerMoved(at.x, at.y);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (auto button = ButtonOf(event.button.button)) {
            const SDL_Point at = draw.ScreenToSurface(event.button.x, event.button.y);
            // The second argument is true for a press and false for a release.
            observer.PointerButton(*button, event.type == SDL_MOUSEBUTTONDOWN, at.x, at.y);
        }
        break;
    default:
        break;
    }
}
