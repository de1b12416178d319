#pragma once
// What the sound device tells the catalogues that play on it.

#include <SDL_audio.h>

// Told when the output opens or gets its sound memory back, and when it closes.
class SoundClient {
  public:
    virtual ~SoundClient() = default;
    // Make the master copies for output in `format`; every play copy stops.
    virtual void PrepareMasters(const SDL_AudioSpec& format) = 0;
    // The output is closing: forget every play copy and master copy.
    virtual void ReleaseCopies() = 0;
};
