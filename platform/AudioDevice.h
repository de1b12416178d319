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
    // True when the device's own thread calls the mix callback, so that a sound started now
    // comes to an end without the caller doing anything. An output that its owner pulls
    // (the headless one) says false.
    virtual bool MixesOnItsOwn() const { return false; }
};

// Holds the device's lock for the scope.
class AudioLock {
  public:
    explicit AudioLock(AudioDevice& device) : device_(device) { device_.Lock(); }
    ~AudioLock() { device_.Unlock(); }
    AudioLock(const AudioLock&) = delete;
    AudioLock& operator=(const AudioLock&) = delete;

  private:
    AudioDevice& device_;
};
