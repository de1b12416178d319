#include "replay/WavFile.h"

#include <fstream>
#include <stdexcept>
#include <string>

namespace {

void Put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(std::uint8_t(value >> (8 * i)));
}

void Tag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(tag[i]));
}

} // namespace

std::vector<std::uint8_t> EncodeWav(const SDL_AudioSpec& spec, const std::vector<std::uint8_t>& data) {
    const std::uint32_t bits = SDL_AUDIO_BITSIZE(spec.format);
    const std::uint32_t blockAlign = bits / 8 * spec.channels;
    const std::uint32_t formatTag = SDL_AUDIO_ISFLOAT(spec.format) ? 3 : 1;
    std::vector<std::uint8_t> out;
    Tag(out, "RIFF");
    Put(out, std::uint32_t(36 + data.size()), 4);
    Tag(out, "WAVE");
    Tag(out, "fmt ");
    Put(out, 16, 4);
    Put(out, formatTag, 2);
    Put(out, spec.channels, 2);
    Put(out, std::uint32_t(spec.freq), 4);
    Put(out, std::uint32_t(spec.freq) * blockAlign, 4);
    Put(out, blockAlign, 2);
    Put(out, bits, 2);
    Tag(out, "data");
    Put(out, std::uint32_t(data.size()), 4);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

void WriteWav(const std::filesystem::path& file, const SDL_AudioSpec& spec,
              const std::vector<std::uint8_t>& data) {
    const std::vector<std::uint8_t> bytes = EncodeWav(spec, data);
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error("Cannot write " + file.string());
}
