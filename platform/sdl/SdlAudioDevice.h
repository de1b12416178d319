#pragma once
// The sound output over SDL's audio, filled by a callback on SDL's audio thread.

#include <atomic>

#include "platform/AudioDevice.h"

class SdlAudioDevice : public AudioDevice {
  public:
    SdlAudioDevice() = default;
    ~SdlAudioDevice() override { Close(); }
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    bool Open(const SDL_AudioSpec& wanted, SDL_AudioSpec& obtained, MixCallback mix) override;
    void Close() override;
    void Lock() override;
    void Unlock() override;
    bool MixesOnItsOwn() const override { return device_ != 0; }

    // SDL's id of the output we have open, 0 while none is.
    SDL_AudioDeviceID Id() const { return device_; }
    bool IsDevice(SDL_AudioDeviceID id) const { return device_ != 0 && id == device_; }
    // While muted the sounds go on being mixed, so that they end on time, but none is heard:
    // for while another program's window is the active one.
    void SetMuted(bool muted) { muted_.store(muted, std::memory_order_relaxed); }
    bool Muted() const { return muted_.load(std::memory_order_relaxed); }
    // One period of output, as SDL's audio thread asks for it.
    void FillPeriod(Uint8* stream, int length);

  private:
    static void Callback(void* self, Uint8* stream, int length);

    SDL_AudioDeviceID device_ = 0;
    MixCallback mix_;
    std::atomic<bool> muted_ = false;
};
