/*
 * Keeps a list of open controllers in step with SDL's plug and unplug events, and polls that list
 * for pad states when asked. An added device is opened and seated by its identity; a removed one
 * gives its seat back and is closed. Buttons and axes are not taken from events, so HandleEvent
 * only has to see the device events for Read to be right.
 */
#include "platform/sdl/SdlGamepads.h"

#include <SDL.h>

#include <algorithm>

SdlGamepads::SdlGamepads() : started_(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {}

SdlGamepads::~SdlGamepads() {
    // The controllers close before the subsystem that owns them goes.
    open_.clear();
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

std::string SdlGamepads::IdentityOf(SDL_GameController* controller) {
    char guid[33] = {};
    SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(SDL_GameControllerGetJoystick(controller)), guid,
                              sizeof guid);
    std::string identity = guid;
    // Pads of the same model share a GUID, so the serial number, or failing that the device path,
    // tells them apart.
    if (const char* serial = SDL_GameControllerGetSerial(controller); serial && *serial)
        identity += std::string(" serial ") + serial;
    else if (const char* path = SDL_GameControllerPath(controller); path && *path)
        identity += std::string(" path ") + path;
    return identity;
}

void SdlGamepads::HandleEvent(const SDL_Event& event) {
    if (!started_) return;
    if (event.type == SDL_CONTROLLERDEVICEADDED)
        Added(event.cdevice.which);
    else if (event.type == SDL_CONTROLLERDEVICEREMOVED)
        Removed(event.cdevice.which);
}

void SdlGamepads::Added(int deviceIndex) {
    // The added event carries a device index but the removed event an instance id, so the id is
    // what the list keeps.
    const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // SDL announces the controllers present at start as well; each is opened once.
    const bool known = std::any_of(open_.begin(), open_.end(),
                                   [&](const OpenController& c) { return c.instance == instance; });
    if (instance < 0 || known) return;
    GameControllerPtr controller(SDL_GameControllerOpen(deviceIndex));
    if (!controller) return;
    const std::optional<int> seat = seats_.Connect(IdentityOf(controller.get()));
    // The pad's lights show its player where the controller has them.
    if (seat) SDL_GameControllerSetPlayerIndex(controller.get(), *seat);
    // A controller left without a seat is still kept open; Read passes over it.
    open_.push_back(OpenController{std::move(controller), instance, seat});
}

void SdlGamepads::Removed(SDL_JoystickID instance) {
    const auto found = std::find_if(open_.begin(), open_.end(), [&](const OpenController& c) {
        return c.instance == instance;
    });
    if (found == open_.end()) return;
    // The seat is given back first, because erasing the entry destroys the record of it.
    if (found->seat) seats_.Disconnect(*found->seat);
    open_.erase(found);
}

void SdlGamepads::Read(PadSeatStates& seats) {
    // Starting from blank states keeps a seat that has lost its controller from repeating its last
    // input.
    seats = PadSeatStates{};
    for (const OpenController& open : open_) {
        if (!open.seat) continue;
        SDL_GameController* controller = open.controller.get();
        PadState& state = seats[std::size_t(*open.seat)];
        state.Connected = true;
        // The casts rely on PadButton and PadAxis numbering their values as SDL does.
        for (int n = 0; n < kPadButtonCount; ++n)
            state.Set(PadButton(n),
                      SDL_GameControllerGetButton(controller, SDL_GameControllerButton(n)) != 0);
        for (int n = 0; n < kPadAxisCount; ++n)
            state.Set(PadAxis(n), SDL_GameControllerGetAxis(controller, SDL_GameControllerAxis(n)));
    }
}
