#pragma once
// The keys' names as people write them (SDL's names: "Left Shift", "Keypad 0", "W"), to and from
// the virtual-key codes the game tests. Needs no SDL start-up.

#include <cstdint>
#include <string>
#include <string_view>

// 0 for a name SDL does not know or a key the game has no code for. Letter case is ignored.
std::uint8_t VirtualKeyNamed(std::string_view name);
// The name of the first key that reads as `code`; empty for a code no key gives.
std::string VirtualKeyName(std::uint8_t code);
