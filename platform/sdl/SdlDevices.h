#pragma once
// Keyboard, clock and error box over SDL.

#include <functional>

#include "platform/Devices.h"
#include "platform/sdl/SdlDisplay.h"

class SdlKeyboard : public KeyboardDevice {
  public:
    explicit SdlKeyboard(const SdlDisplay& display) : display_(display) {}
    bool Open() override;
    bool IsForeground() override;
    bool Read(KeyStates& down) override;

  private:
    const SdlDisplay& display_;
};

class SdlClock : public Clock {
  public:
    std::uint32_t Milliseconds() override;
};

// An SDL message box, with a copy on standard error for logs and for machines that
// cannot show one.
class SdlErrorBox : public ErrorBox {
  public:
    // `ending` tells when the program is being ended from outside: then no box waits for a click.
    explicit SdlErrorBox(std::function<bool()> ending) : ending_(std::move(ending)) {}
    void Show(const std::string& message) override;

  private:
    std::function<bool()> ending_;
};
