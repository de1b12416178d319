#pragma once
// Mixed sound output written as a RIFF WAVE file while it is made: the header first with the
// sizes left open, the samples as they come, the sizes filled in at the end.

#include <SDL_audio.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <stdexcept>

// Takes the mixed output of one frame period after another.
class AudioSink {
  public:
    virtual ~AudioSink() = default;
    virtual void Write(const SDL_AudioSpec& spec, std::span<const std::uint8_t> samples) = 0;
};

class WavError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class WavWriter : public AudioSink {
  public:
    // The most sample bytes a file can hold: its sizes are 32-bit, counted from byte 8.
    static constexpr std::uint64_t kMostDataBytes = 0xFFFFFFFFull - 36;

    // Throws WavError when the file cannot be created. `mostDataBytes` is for tests.
    explicit WavWriter(std::filesystem::path file, std::uint64_t mostDataBytes = kMostDataBytes);

    // Throws WavError when writing fails or the samples would not fit the format.
    void Write(const SDL_AudioSpec& spec, std::span<const std::uint8_t> samples) override;
    // Writes the header with the final sizes (a header for no sound when nothing came) and
    // closes the file; throws WavError when that fails.
    void Finish(const SDL_AudioSpec& spec);
    std::uint64_t DataBytes() const { return dataBytes_; }

  private:
    void WriteHeader(const SDL_AudioSpec& spec);
    void Check(const char* what);

    std::filesystem::path file_;
    std::ofstream out_;
    std::uint64_t mostDataBytes_;
    std::uint64_t dataBytes_ = 0;
    bool headerWritten_ = false;
};
