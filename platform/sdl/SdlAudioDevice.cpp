/*
 * Opens an SDL output whose audio thread asks for each period through Callback, which passes it to
 * FillPeriod and so to the caller's mix function.
 */
#include "platform/sdl/SdlAudioDevice.h"

#include <SDL.h>

bool SdlAudioDevice::Open(const SDL_AudioSpec& wanted, SDL_AudioSpec& obtained, MixCallback mix) {
    // Closing first waits for a running callback to end, so mix_ is not replaced while the old
    // audio thread uses it.
    Close();
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    mix_ = std::move(mix);
    SDL_AudioSpec request = wanted;
    request.callback = &SdlAudioDevice::Callback;
    request.userdata = this;
    // Frequency and channels may differ from the request; the sample format may not, so SDL
    // converts it if needed.
    device_ =
        SDL_OpenAudioDevice(nullptr, 0, &request, &obtained,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (device_ == 0) return false;
    // SDL opens devices paused; callbacks start here.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlAudioDevice::Close() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    device_ = 0;
}

void SdlAudioDevice::Lock() {
    if (device_ != 0) SDL_LockAudioDevice(device_);
}

void SdlAudioDevice::Unlock() {
    if (device_ != 0) SDL_UnlockAudioDevice(device_);
}

void SdlAudioDevice::Callback(void* self, Uint8* stream, int length) {
    static_cast<SdlAudioDevice*>(self)->FillPeriod(stream, length);
}

void SdlAudioDevice::FillPeriod(Uint8* stream, int length) {
    if (mix_) mix_(stream, length);
    // Silence is 0 in the signed 16-bit output we ask for.
    if (!mix_ || Muted()) SDL_memset(stream, 0, std::size_t(length));
}
