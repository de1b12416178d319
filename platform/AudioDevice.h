#pragma once
// The sound output: opened with a callback that fills each period with mixed samples.

#include <SDL_audio.h>

#include <cstdint>
#include <functional>

class AudioDevice {
public:
    using MixCallback = std::function<void(std::uint8_t* stream, int length)>;
    virtual ~AudioDevice() = default;
    // Opens the output; false when there is none. `obtained` receives the format in use.
    virtual bool Open(const SDL_AudioSpec& wanted, SDL_AudioSpec& obtained, MixCallback mix) = 0;
    virtual void Close() = 0;
    // Held while the game thread changes what the callback reads.
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
};
