#pragma once
// The machine's game controllers through SDL, hot-plugged: a controller is opened when SDL
// announces it and closed when it goes, and sits in the seat PadSeats gives it.

#include <SDL_events.h>

#include <string>
#include <vector>

#include "platform/Gamepads.h"
#include "platform/PadSeats.h"
#include "platform/SdlPtr.h"

class SdlGamepads : public GamepadDevice {
  public:
    // Starts SDL's game-controller subsystem; without it (no joystick support) there are no pads.
    SdlGamepads();
    ~SdlGamepads() override;
    SdlGamepads(const SdlGamepads&) = delete;
    SdlGamepads& operator=(const SdlGamepads&) = delete;

    bool Started() const { return started_; }
    // Takes a controller being plugged in or pulled out; other events pass by untouched.
    void HandleEvent(const SDL_Event& event);
    void Read(PadSeatStates& seats) override;
    // How many controllers are open, seated or not.
    int OpenCount() const { return int(open_.size()); }

    // What a controller is remembered by: its GUID, and its serial number or else its path.
    static std::string IdentityOf(SDL_GameController* controller);

  private:
    struct OpenController {
        GameControllerPtr controller;
        SDL_JoystickID instance = -1;
        std::optional<int> seat;
    };
    void Added(int deviceIndex);
    void Removed(SDL_JoystickID instance);

    bool started_;
    std::vector<OpenController> open_;
    PadSeats seats_;
};
