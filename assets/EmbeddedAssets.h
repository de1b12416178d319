#pragma once
// The pictures and sounds under assets/, compiled into the program by the build.

#include <cstdint>
#include <span>
#include <string_view>

namespace assets {

struct EmbeddedAsset {
    std::string_view fileName; // e.g. "Ship1.bmp"
    std::span<const std::uint8_t> bytes;
};

std::span<const EmbeddedAsset> AllEmbedded();

// The bytes of the embedded file with that exact name; empty when there is none.
std::span<const std::uint8_t> FindEmbedded(std::string_view fileName);

} // namespace assets
