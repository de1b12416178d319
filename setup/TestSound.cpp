/*
 * Plays the embedded gun shot at a chosen volume. Each Play decodes the recording, converts it to
 * 16-bit samples, scales them and queues them on a device that stays open between calls. The
 * result is an empty string on success and a message otherwise. The destructor closes the device,
 * so the object must go before SDL_Quit.
 */
#include "setup/TestSound.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "assets/EmbeddedAssets.h"

namespace setup {

void ScaleSamples(Sint16* samples, std::size_t count, int volume) {
    volume = std::clamp(volume, 0, 100);
    if (volume == 100) return;
    // The product is taken in int, where it fits, and the result is never larger than the sample:
    // 32767 at volume 50 becomes 16383.
    for (std::size_t n = 0; n < count; ++n)
        samples[n] = Sint16(int(samples[n]) * volume / 100);
}

TestSound::~TestSound() {
    if (device_) SDL_CloseAudioDevice(device_);
}

std::string TestSound::Play(int volume) {
    const auto bytes = assets::FindEmbedded("GunShot.wav");
    if (bytes.empty()) return "the gun shot is missing";
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return std::string("no sound: ") + SDL_GetError();

    SDL_AudioSpec spec{};
    Uint8* raw = nullptr;
    Uint32 length = 0;
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    // The 1 has SDL close the source, whether or not the loading works.
    if (!source || !SDL_LoadWAV_RW(source, 1, &spec, &raw, &length))
        return std::string("cannot read the gun shot: ") + SDL_GetError();
    const std::unique_ptr<Uint8, decltype(&SDL_FreeWAV)> wave(raw, &SDL_FreeWAV);
    // Whatever the recording's format, the device gets 16-bit samples, which are scaled.
    SDL_AudioCVT convert;
    if (SDL_BuildAudioCVT(&convert, spec.format, spec.channels, spec.freq, AUDIO_S16SYS,
                          spec.channels, spec.freq) < 0)
        return std::string("cannot convert the gun shot: ") + SDL_GetError();
    // SDL converts in place, so the buffer needs room for the largest stage, len_mult times the
    // input.
    std::vector<Uint8> bytes16(std::size_t(length) * std::size_t(std::max(convert.len_mult, 1)));
    SDL_memcpy(bytes16.data(), wave.get(), length);
    convert.buf = bytes16.data();
    convert.len = int(length);
    if (convert.needed && SDL_ConvertAudio(&convert) < 0)
        return std::string("cannot convert the gun shot: ") + SDL_GetError();
    const std::size_t converted = convert.needed ? std::size_t(convert.len_cvt) : length;
    spec.format = AUDIO_S16SYS;

    // The format is not compared, as it is the same 16-bit one at each opening.
    if (device_ && (spec.freq != spec_.freq || spec.channels != spec_.channels)) {
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    if (!device_) {
        device_ = SDL_OpenAudioDevice(nullptr, 0, &spec, &spec_, 0);
        if (!device_) return std::string("no sound: ") + SDL_GetError();
    }
    std::vector<Sint16> samples(converted / sizeof(Sint16));
    SDL_memcpy(samples.data(), bytes16.data(), samples.size() * sizeof(Sint16));
    ScaleSamples(samples.data(), samples.size(), volume);
    // Drops what is left of the previous shot, so quick presses restart the sound instead of
    // lining up.
    SDL_ClearQueuedAudio(device_);
    if (SDL_QueueAudio(device_, samples.data(), Uint32(samples.size() * sizeof(Sint16))) != 0)
        return std::string("no sound: ") + SDL_GetError();
    // A newly opened device is paused; on one already playing this changes nothing.
    SDL_PauseAudioDevice(device_, 0);
    return "";
}

} // namespace setup
