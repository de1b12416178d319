#pragma once
// A recording as stored: the RIFF WAVE bytes, and its samples as they came out of them.

#include <SDL_audio.h>

#include <cstdint>
#include <span>
#include <vector>

class TWave {
  public:
    // Reads a RIFF WAVE file's bytes; throws std::runtime_error when they are not one.
    void LoadFromBytes(std::span<const std::uint8_t> riff);

    bool Empty() const { return bytes_.empty(); }
    std::span<const std::uint8_t> Bytes() const { return bytes_; }
    // Rate, sample format and channel count of the recording.
    const SDL_AudioSpec& Format() const { return format_; }
    // The data chunk, in the recording's own sample format.
    std::span<const std::uint8_t> Samples() const { return samples_; }
    // Sample frames (one sample per channel) in the recording.
    std::size_t FrameCount() const;

  private:
    std::vector<std::uint8_t> bytes_;
    std::vector<std::uint8_t> samples_;
    SDL_AudioSpec format_{};
};
