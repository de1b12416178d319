#pragma once
// Stand-ins for the machine, for tests and the replay runner: nothing waits for real time.

#include <optional>
#include <string>
#include <vector>

#include "platform/AudioDevice.h"
#include "platform/Devices.h"
#include "platform/SdlPtr.h"
#include "platform/headless/HeadlessPads.h"

// A screen that keeps what was presented.
class HeadlessDisplay : public DisplayDevice {
  public:
    std::vector<DisplayMode> Modes{{800, 600, 16}};
    bool RestoreSucceeds = true;

    std::vector<DisplayMode> ListModes() override { return Modes; }
    bool SetMode(const DisplayMode& mode, int surfaceWidth, int surfaceHeight) override;
    void Present(const SDL_Surface& surface) override;
    bool TakeSurfaceLoss() override;
    bool Restore() override { return RestoreSucceeds; }
    void SetCursorVisible(bool visible) override { CursorVisible = visible; }
    FramePlacement SurfacePlacement() const override { return Placement; }

    // Makes the next can-draw test find the screen lost.
    void LoseSurfaces() { lost_ = true; }

    // Modes listed but refused when asked for, and the reason SetMode gives for anything else.
    std::vector<DisplayMode> RefusedModes;
    std::string Failure;
    // Where the surface is shown: 1:1 from the mode set on, unless a test places it.
    FramePlacement Placement;
    std::string SetUpFailure() const override { return Failure; }

    std::optional<DisplayMode> ModeSet;
    std::vector<DisplayMode> ModesAsked;
    bool CursorVisible = true;
    int PresentCount = 0;
    // A copy of the last presented frame, or null before the first.
    SurfacePtr LastFrame;

  private:
    bool lost_ = false;
};

// A keyboard whose keys the caller holds and releases, by virtual-key code.
class HeadlessKeyboard : public KeyboardDevice {
  public:
    KeyStates Keys;
    bool Foreground = true;
    bool CanOpen = true;
    // How many of the next reads fail, as when another program holds the keyboard.
    int FailingReads = 0;

    bool Open() override { return CanOpen; }
    bool IsForeground() override { return Foreground; }
    bool Read(KeyStates& down) override;
};

class ManualClock : public Clock {
  public:
    std::uint32_t Now = 0;
    std::uint32_t Milliseconds() override { return Now; }
    void Advance(std::uint32_t ms) { Now += ms; }
};

class RecordingErrorBox : public ErrorBox {
  public:
    std::vector<std::string> Messages;
    bool EchoToStderr = true;
    void Show(const std::string& message) override;
};

// Sound output without a device: absent by default, or opened and pulled by the caller.
class HeadlessAudio : public AudioDevice {
  public:
    bool Present = false;

    bool Open(const SDL_AudioSpec& wanted, SDL_AudioSpec& obtained, MixCallback mix) override;
    void Close() override;
    void Lock() override {}
    void Unlock() override {}

    bool IsOpen() const { return open_; }
    const SDL_AudioSpec& Spec() const { return spec_; }
    // Runs the callback for `bytes` bytes of output, as the device would, and returns them.
    std::vector<std::uint8_t> Pull(int bytes);

  private:
    bool open_ = false;
    SDL_AudioSpec spec_{};
    MixCallback mix_;
};

struct HeadlessHost {
    HeadlessDisplay Display;
    HeadlessKeyboard Keyboard;
    HeadlessAudio Audio;
    ManualClock Time;
    RecordingErrorBox Errors;
    HeadlessPads Pads;
    Host Devices{Display, Keyboard, Audio, Time, Errors, &Pads};
};
