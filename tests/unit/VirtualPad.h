#pragma once
// A virtual controller in the game-controller layout, through SDL's virtual joysticks.

#include <SDL.h>

#include <memory>
#include <string>

// Plugged in while it lives.
class VirtualPad {
  public:
    // Pads with the same product number and name are the same pad to SDL.
    explicit VirtualPad(Uint16 product) {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.vendor_id = 0x1209; // a vendor number kept for tests and hobby devices
        desc.product_id = product;
        name_ = "Test pad " + std::to_string(product);
        desc.name = name_.c_str();
        const int index = SDL_JoystickAttachVirtualEx(&desc);
        if (index < 0) return;
        joystick_.reset(SDL_JoystickOpen(index));
        if (!joystick_) return;
        // At rest a trigger reads its lowest value.
        SetAxis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_JOYSTICK_AXIS_MIN);
        SetAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MIN);
    }
    ~VirtualPad() { Unplug(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    bool Attached() const { return joystick_ != nullptr; }
    void SetButton(int button, bool down) {
        SDL_JoystickSetVirtualButton(joystick_.get(), button, down ? SDL_PRESSED : SDL_RELEASED);
    }
    void SetAxis(int axis, Sint16 value) {
        SDL_JoystickSetVirtualAxis(joystick_.get(), axis, value);
    }
    void Unplug() {
        if (!joystick_) return;
        const SDL_JoystickID instance = SDL_JoystickInstanceID(joystick_.get());
        joystick_.reset();
        for (int index = 0; index < SDL_NumJoysticks(); ++index)
            if (SDL_JoystickGetDeviceInstanceID(index) == instance)
                SDL_JoystickDetachVirtual(index);
    }

  private:
    struct JoystickCloser {
        void operator()(SDL_Joystick* joystick) const { SDL_JoystickClose(joystick); }
    };
    std::string name_;
    std::unique_ptr<SDL_Joystick, JoystickCloser> joystick_;
};
