#pragma once
// Writes mixed sound output as a RIFF WAVE file.

#include <SDL_audio.h>

#include <cstdint>
#include <filesystem>
#include <vector>

std::vector<std::uint8_t> EncodeWav(const SDL_AudioSpec& spec, const std::vector<std::uint8_t>& data);
void WriteWav(const std::filesystem::path& file, const SDL_AudioSpec& spec,
              const std::vector<std::uint8_t>& data);
