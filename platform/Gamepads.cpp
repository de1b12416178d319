/*
 * Converts buttons and axes to and from SDL's names by plain casts between the two sets of enums,
 * accepting a name only if SDL would write it back identically.
 */
#include "platform/Gamepads.h"

#include <SDL_gamecontroller.h>

#include <string>

// The casts below need equal numbering, so an SDL header that differs in these values stops the
// build.
static_assert(int(PadButton::A) == SDL_CONTROLLER_BUTTON_A);
static_assert(int(PadButton::DpadRight) == SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
static_assert(int(PadButton::Touchpad) == SDL_CONTROLLER_BUTTON_TOUCHPAD);
static_assert(kPadButtonCount == SDL_CONTROLLER_BUTTON_MAX);
static_assert(int(PadAxis::LeftX) == SDL_CONTROLLER_AXIS_LEFTX);
static_assert(int(PadAxis::TriggerRight) == SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
static_assert(kPadAxisCount == SDL_CONTROLLER_AXIS_MAX);

// SDL's look-ups forgive case and a leading sign; a script or recording must spell the name
// as SDL writes it, so that every file has one spelling.
std::optional<PadButton> PadButtonFromName(std::string_view name) {
    // SDL needs a terminated string, which a string_view need not be.
    const std::string text(name);
    const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(text.c_str());
    // Checked first because SDL has no name for this value and returns null, which must not reach
    // the comparison.
    if (button == SDL_CONTROLLER_BUTTON_INVALID) return std::nullopt;
    if (text != SDL_GameControllerGetStringForButton(button)) return std::nullopt;
    return PadButton(button);
}

std::optional<PadAxis> PadAxisFromName(std::string_view name) {
    const std::string text(name);
    const SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(text.c_str());
    if (axis == SDL_CONTROLLER_AXIS_INVALID) return std::nullopt;
    // "+leftx" finds LeftX, but SDL's own name is "leftx", so it is refused.
    if (text != SDL_GameControllerGetStringForAxis(axis)) return std::nullopt;
    return PadAxis(axis);
}

const char* PadButtonName(PadButton button) {
    return SDL_GameControllerGetStringForButton(SDL_GameControllerButton(button));
}

const char* PadAxisName(PadAxis axis) {
    return SDL_GameControllerGetStringForAxis(SDL_GameControllerAxis(axis));
}
