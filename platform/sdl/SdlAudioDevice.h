#pragma once
// The sound output over SDL's audio, filled by a callback on SDL's audio thread.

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

private:
    static void Callback(void* self, Uint8* stream, int length);

    SDL_AudioDeviceID device_ = 0;
    MixCallback mix_;
};
