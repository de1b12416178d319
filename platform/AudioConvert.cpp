#include "platform/AudioConvert.h"

#include <SDL.h>

#include <cstring>
#include <stdexcept>
#include <string>

// The whole recording goes through SDL's converter in one piece: it is short, and resampling
// a complete buffer leaves no seams. (SDL 2.26's audio stream also drops samples when handed
// more than a few hundred bytes at once.)
SoundSamples ConvertForOutput(const TWave& wave, const SDL_AudioSpec& output) {
    if (output.format != AUDIO_S16SYS) throw std::runtime_error("Sound output is not 16-bit");
    const std::span<const std::uint8_t> recorded = wave.Samples();
    if (recorded.empty()) return {};
    const SDL_AudioSpec& from = wave.Format();
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, from.format, from.channels, from.freq, AUDIO_S16SYS,
                          output.channels, output.freq) < 0)
        throw std::runtime_error(std::string("Cannot convert sound: ") + SDL_GetError());
    // The converter works in place and needs room for its widest stage.
    const std::size_t room = recorded.size() * std::size_t(cvt.len_mult);
    SoundSamples samples((room + sizeof(std::int16_t) - 1) / sizeof(std::int16_t));
    std::memcpy(samples.data(), recorded.data(), recorded.size());
    cvt.buf = reinterpret_cast<Uint8*>(samples.data());
    cvt.len = int(recorded.size());
    if (SDL_ConvertAudio(&cvt) != 0)
        throw std::runtime_error(std::string("Cannot convert sound: ") + SDL_GetError());
    samples.resize(std::size_t(cvt.len_cvt) / sizeof(std::int16_t));
    samples.shrink_to_fit();
    return samples;
}
