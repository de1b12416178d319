/*
 * Decodes a RIFF WAVE image in memory through SDL, keeping both the original bytes and the decoded
 * samples. The members change only after the decode succeeds, so a load that throws leaves the
 * previous recording in place.
 */
#include "platform/Wave.h"

#include <SDL.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace {

struct WavBufferDeleter {
    void operator()(Uint8* buffer) const { SDL_FreeWAV(buffer); }
};

} // namespace

void TWave::LoadFromBytes(std::span<const std::uint8_t> riff) {
    SDL_RWops* stream = SDL_RWFromConstMem(riff.data(), int(riff.size()));
    SDL_AudioSpec format{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // The 1 has SDL close the stream, whether or not the decode succeeds.
    if (!stream || !SDL_LoadWAV_RW(stream, 1, &format, &buffer, &length))
        throw std::runtime_error(std::string("Bad wave: ") + SDL_GetError());
    const std::unique_ptr<Uint8, WavBufferDeleter> owned(buffer);
    bytes_.assign(riff.begin(), riff.end());
    samples_.assign(buffer, buffer + length);
    format_ = format;
}

std::size_t TWave::FrameCount() const {
    // 16-bit stereo gives 16 / 8 * 2 = 4 bytes a frame; before the first load the zeroed format
    // gives 0.
    const std::size_t frameBytes =
        std::size_t(SDL_AUDIO_BITSIZE(format_.format) / 8) * format_.channels;
    return frameBytes == 0 ? 0 : samples_.size() / frameBytes;
}
