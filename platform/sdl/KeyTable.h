#pragma once
// Physical keys (SDL scancodes) to the virtual-key codes the game tests.

#include <SDL_scancode.h>

#include <cstdint>

// 0 for keys that have no code.
std::uint8_t VirtualKeyOf(SDL_Scancode scancode);
