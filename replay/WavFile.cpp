/*
 * Writes the header twice: the first write puts one with no data size in place, samples are
 * appended behind it, and Finish returns to byte 0 to overwrite it with the final sizes. The
 * header's fixed length is what keeps the samples intact. Callers pass the same spec throughout
 * and must end with Finish, since destroying the writer does not fill in the sizes.
 */
#include "replay/WavFile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string>

namespace {

constexpr std::size_t kHeaderBytes = 44;

// Least significant byte first, as RIFF stores numbers, whatever the machine's own order; at moves
// past what was written. 16 in 4 bytes becomes 10 00 00 00 in hex.
void Put(std::uint8_t*& at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        *at++ = std::uint8_t(value >> (8 * i));
}

void Tag(std::uint8_t*& at, const char* tag) {
    for (int i = 0; i < 4; ++i)
        *at++ = std::uint8_t(tag[i]);
}

std::array<std::uint8_t, kHeaderBytes> Header(const SDL_AudioSpec& spec, std::uint32_t dataBytes) {
    const std::uint32_t bits = SDL_AUDIO_BITSIZE(spec.format);
    // The bytes of one sample for all channels: 16-bit stereo gives 16 / 8 * 2 = 4, and at 48000
    // Hz a byte rate of 192000.
    const std::uint32_t blockAlign = bits / 8 * spec.channels;
    // WAVE's own codes: 3 for floating-point samples, 1 for integer PCM.
    const std::uint32_t formatTag = SDL_AUDIO_ISFLOAT(spec.format) ? 3 : 1;
    std::array<std::uint8_t, kHeaderBytes> header{};
    std::uint8_t* at = header.data();
    Tag(at, "RIFF");
    // Counts what follows the first 8 bytes: the header's other 36 and the samples. kMostDataBytes
    // keeps this sum within 32 bits.
    Put(at, std::uint32_t(36 + dataBytes), 4);
    Tag(at, "WAVE");
    Tag(at, "fmt ");
    Put(at, 16, 4);
    Put(at, formatTag, 2);
    Put(at, spec.channels, 2);
    Put(at, std::uint32_t(spec.freq), 4);
    Put(at, std::uint32_t(spec.freq) * blockAlign, 4);
    Put(at, blockAlign, 2);
    Put(at, bits, 2);
    Tag(at, "data");
    Put(at, dataBytes, 4);
    return header;
}

} // namespace

WavWriter::WavWriter(std::filesystem::path file, std::uint64_t mostDataBytes)
    : file_(std::move(file)), mostDataBytes_(std::min(mostDataBytes, kMostDataBytes)) {
    out_.open(file_, std::ios::binary | std::ios::trunc);
    Check("create");
}

void WavWriter::Write(const SDL_AudioSpec& spec, std::span<const std::uint8_t> samples) {
    if (!headerWritten_) WriteHeader(spec);
    // dataBytes_ never exceeds mostDataBytes_, so the subtraction cannot wrap. A block that would
    // pass the limit is left out whole, not cut to fit.
    if (samples.size() > mostDataBytes_ - dataBytes_) {
        // What fits stays a file that reads back whole.
        Finish(spec);
        throw WavError("cannot write " + file_.string() + ": the sound would pass the " +
                       std::to_string(mostDataBytes_) + " bytes a WAV file can hold");
    }
    out_.write(reinterpret_cast<const char*>(samples.data()), std::streamsize(samples.size()));
    dataBytes_ += samples.size();
    Check("write");
}

void WavWriter::Finish(const SDL_AudioSpec& spec) {
    // Makes a second call harmless, also after Write has finished the file at the limit.
    if (!out_.is_open()) return;
    if (!headerWritten_) WriteHeader(spec);
    const auto header = Header(spec, std::uint32_t(dataBytes_));
    out_.seekp(0);
    out_.write(reinterpret_cast<const char*>(header.data()), std::streamsize(header.size()));
    out_.flush();
    Check("write");
    out_.close();
    Check("close");
}

void WavWriter::WriteHeader(const SDL_AudioSpec& spec) {
    // The sizes are filled in by Finish; a file cut short by a crash reads as empty.
    const auto header = Header(spec, 0);
    out_.write(reinterpret_cast<const char*>(header.data()), std::streamsize(header.size()));
    headerWritten_ = true;
    Check("write");
}

void WavWriter::Check(const char* what) {
    if (out_) return;
    // Read before the string work below, which could change errno.
    const int error = errno;
    throw WavError("cannot " + std::string(what) + " " + file_.string() +
                   (error ? std::string(": ") + std::strerror(error) : std::string()));
}
