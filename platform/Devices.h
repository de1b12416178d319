#pragma once
// The few things the game needs from the machine, each behind an interface so that the
// headless host can stand in for the real SDL bindings.

#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/DisplayMode.h"
#include "platform/FramePlacement.h"
#include "platform/Gamepads.h"

struct SDL_Surface;
class AudioDevice;

// The game's window and its screen.
class DisplayDevice {
  public:
    virtual ~DisplayDevice() = default;
    virtual std::vector<DisplayMode> ListModes() = 0;
    // False for a window or a desktop-size full screen: they keep the screen's mode, so no
    // mode is chosen and SetMode's mode is not used.
    virtual bool ChangesMode() const { return true; }
    // Switches to exclusive full screen in `mode` (or opens the window), to show a drawing
    // surface of the given size; false when the system refuses.
    virtual bool SetMode(const DisplayMode& mode, int surfaceWidth, int surfaceHeight) = 0;
    // After a failed SetMode: why, when something other than the mode failed (the window, the
    // renderer); empty when the system refused the mode.
    virtual std::string SetUpFailure() const { return {}; }
    // Shows `surface` centred on the screen, after the vertical blank.
    virtual void Present(const SDL_Surface& surface) = 0;
    // True once after the screen lost what it showed (the renderer lost its textures).
    virtual bool TakeSurfaceLoss() = 0;
    // Brings the screen back after a loss; false when that failed.
    virtual bool Restore() = 0;
    virtual void SetCursorVisible(bool visible) = 0;
    // Where the drawing surface lies on the screen, and how large it is shown there.
    virtual FramePlacement SurfacePlacement() const = 0;
};

// Windows virtual-key codes, 0..255.
using KeyStates = std::bitset<256>;

class KeyboardDevice {
  public:
    virtual ~KeyboardDevice() = default;
    virtual bool Open() = 0;
    // Whether the game's window is the one in front.
    virtual bool IsForeground() = 0;
    // Reads every key's state under its virtual-key code; false when the read failed.
    virtual bool Read(KeyStates& down) = 0;
};

// Milliseconds since some fixed start.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual std::uint32_t Milliseconds() = 0;
};

// The standard error box.
class ErrorBox {
  public:
    virtual ~ErrorBox() = default;
    virtual void Show(const std::string& message) = 0;
};

// Everything the form is given by the machine it runs on.
struct Host {
    DisplayDevice& Display;
    KeyboardDevice& Keyboard;
    AudioDevice& Audio;
    Clock& Time;
    ErrorBox& Errors;
    // The game controllers; none on a machine that cannot have them.
    GamepadDevice* Pads = nullptr;
};
