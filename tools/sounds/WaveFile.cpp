#include "WaveFile.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>
#include <string_view>

namespace sounds {

std::vector<std::uint8_t> Quantise(std::span<const double> levels) {
    std::vector<std::uint8_t> samples;
    samples.reserve(levels.size());
    for (double level : levels) {
        const long value = std::lround(kSilence + level);
        samples.push_back(static_cast<std::uint8_t>(std::clamp(value, 0L, 255L)));
    }
    return samples;
}

namespace {

constexpr std::uint32_t kRate = 11025;

void PutTag(std::vector<std::uint8_t>& out, std::string_view tag) {
    for (char c : tag)
        out.push_back(static_cast<std::uint8_t>(c));
}

void PutLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

} // namespace

std::vector<std::uint8_t> EncodeWave(std::span<const std::uint8_t> samples) {
    const auto dataSize = static_cast<std::uint32_t>(samples.size());
    std::vector<std::uint8_t> out;
    out.reserve(44 + samples.size());
    PutTag(out, "RIFF");
    PutLittleEndian(out, 4 + (8 + 16) + (8 + dataSize), 4);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutLittleEndian(out, 16, 4);
    PutLittleEndian(out, 1, 2);     // PCM
    PutLittleEndian(out, 1, 2);     // mono
    PutLittleEndian(out, kRate, 4); // samples per second
    PutLittleEndian(out, kRate, 4); // bytes per second
    PutLittleEndian(out, 1, 2);     // block align
    PutLittleEndian(out, 8, 2);     // bits per sample
    PutTag(out, "data");
    PutLittleEndian(out, dataSize, 4);
    out.insert(out.end(), samples.begin(), samples.end());
    // No pad byte after an odd-sized data chunk: the file ends with the last sample, as the
    // players we target expect (the header sizes then add up to the file size exactly).
    return out;
}

void WriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) throw std::runtime_error("cannot write " + path.string());
}

} // namespace sounds
