#pragma once
// The setup program's test sound: the game's gun shot at the chosen volume.

#include <SDL.h>

#include <string>

namespace setup {

// Scales 16-bit samples to `volume` percent (0..100), as the game's mixer does after its
// limiter; 100 leaves them as they are.
void ScaleSamples(Sint16* samples, std::size_t count, int volume);

class TestSound {
  public:
    TestSound() = default;
    ~TestSound();
    TestSound(const TestSound&) = delete;
    TestSound& operator=(const TestSound&) = delete;

    // Plays the shot; returns an error message, or "" when it plays.
    std::string Play(int volume);

  private:
    SDL_AudioDeviceID device_ = 0;
    SDL_AudioSpec spec_{};
};

} // namespace setup
