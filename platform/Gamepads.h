#pragma once
// Gamepads as plain values: each seat's pad, its buttons and its sticks. The Nth pad connected
// takes seat N (the Nth player); a pad unplugged keeps its seat for when it comes back.

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <string_view>

constexpr int kPadSeats = 4;

// The game-controller layout, in the order and under the names SDL gives it.
enum class PadButton : std::uint8_t {
    A, // the south button
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Misc1,
    Paddle1,
    Paddle2,
    Paddle3,
    Paddle4,
    Touchpad,
};
constexpr int kPadButtonCount = 21;

// Sticks run -32768..32767 (up and left negative), triggers 0..32767.
enum class PadAxis : std::uint8_t { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight };
constexpr int kPadAxisCount = 6;
constexpr int kPadAxisMin = -32768;
constexpr int kPadAxisMax = 32767;

struct PadState {
    bool Connected = false;
    std::bitset<kPadButtonCount> Buttons;
    std::array<std::int16_t, kPadAxisCount> Axes{};

    bool Down(PadButton button) const { return Buttons.test(std::size_t(button)); }
    std::int16_t Axis(PadAxis axis) const { return Axes[std::size_t(axis)]; }
    void Set(PadButton button, bool down) { Buttons.set(std::size_t(button), down); }
    void Set(PadAxis axis, std::int16_t value) { Axes[std::size_t(axis)] = value; }
    friend bool operator==(const PadState&, const PadState&) = default;
};
using PadSeatStates = std::array<PadState, kPadSeats>;

// The machine's pads.
class GamepadDevice {
  public:
    virtual ~GamepadDevice() = default;
    // Every seat's pad as it is now; an empty seat reads as not connected.
    virtual void Read(PadSeatStates& seats) = 0;
};

// SDL's names ("a", "dpleft", "lefttrigger", ...), exactly as SDL spells them.
std::optional<PadButton> PadButtonFromName(std::string_view name);
std::optional<PadAxis> PadAxisFromName(std::string_view name);
const char* PadButtonName(PadButton button);
const char* PadAxisName(PadAxis axis);
