#pragma once
// The window's icon: the desktop icon's 64-pixel PNG, drawn while building and carried inside
// the program.

#include <cstdint>
#include <span>

std::span<const std::uint8_t> WindowIconPng();
