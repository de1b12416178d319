#pragma once
// The window's icon: the desktop icon drawn at 64 pixels while building, as RGBA bytes (top
// row first) carried inside the program.

#include <cstdint>
#include <span>

inline constexpr int kWindowIconSize = 64;
std::span<const std::uint8_t> WindowIconRgba();
