#pragma once
// Unsigned 8-bit mono RIFF WAVE at 11025 samples per second: quantising and writing.

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace sounds {

inline constexpr int kSilence = 128;

// Values are distances from silence in sample steps; rounded, then clamped to 0..255.
std::vector<std::uint8_t> Quantise(std::span<const double> levels);

// The whole file: "RIFF", "WAVE", a 16-byte "fmt " chunk and the "data" chunk, nothing else.
std::vector<std::uint8_t> EncodeWave(std::span<const std::uint8_t> samples);

// Throws std::runtime_error when the file cannot be written completely.
void WriteFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

} // namespace sounds
