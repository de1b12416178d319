#pragma once
// The keyboard reader: samples every key at once, tested by virtual-key code.

#include "platform/Devices.h"

class TDXInput {
  public:
    // Opens the keyboard, as the reader does when the form loads.
    explicit TDXInput(KeyboardDevice& device);

    bool ActiveOnly = true;

    // Takes a fresh sample of the whole keyboard.
    void Update();
    // Whether key `code` was down at the last sample; only 1..255 can be.
    bool KeyDown(int code) const { return code >= 1 && code <= 255 && down_[std::size_t(code)]; }
    bool Opened() const { return opened_; }

  private:
    KeyboardDevice& device_;
    bool opened_ = false;
    KeyStates down_;
};
