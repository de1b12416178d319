#pragma once
// The replay runner's sound output kept in memory, for tests that listen to it.

#include <cstdint>
#include <vector>

#include "replay/WavFile.h"

struct MemoryAudio : AudioSink {
    std::vector<std::uint8_t> Bytes;
    void Write(const SDL_AudioSpec&, std::span<const std::uint8_t> samples) override {
        Bytes.insert(Bytes.end(), samples.begin(), samples.end());
    }
};
