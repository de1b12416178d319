#pragma once
// FNV-1a, 64 bits: a short, stable fingerprint of logs and frames for comparing runs.

#include <SDL.h>

#include <cstdint>
#include <string_view>

constexpr std::uint64_t kFnvOffset = 14695981039346656037ull;

constexpr std::uint64_t Fnv1a64(const void* data, std::size_t size,
                                std::uint64_t hash = kFnvOffset) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

inline std::uint64_t Fnv1a64(std::string_view text) {
    return Fnv1a64(text.data(), text.size());
}

// The pixels of a frame, row by row, leaving out any padding at the rows' ends.
inline std::uint64_t FrameHash(const SDL_Surface& frame) {
    std::uint64_t hash = kFnvOffset;
    const auto* row = static_cast<const std::uint8_t*>(frame.pixels);
    const std::size_t used = std::size_t(frame.w) * frame.format->BytesPerPixel;
    for (int y = 0; y < frame.h; ++y, row += frame.pitch)
        hash = Fnv1a64(row, used, hash);
    return hash;
}
