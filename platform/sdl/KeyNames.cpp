#include "platform/sdl/KeyNames.h"

#include <SDL_keyboard.h>

#include "platform/sdl/KeyTable.h"

std::uint8_t VirtualKeyNamed(std::string_view name) {
    // SDL wants a terminated string; a name longer than any key's is no key.
    if (name.empty() || name.size() > 64) return 0;
    const std::string terminated(name);
    const SDL_Scancode scancode = SDL_GetScancodeFromName(terminated.c_str());
    if (scancode == SDL_SCANCODE_UNKNOWN) return 0;
    return VirtualKeyOf(scancode);
}

std::string VirtualKeyName(std::uint8_t code) {
    if (code == 0) return {};
    for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode)
        if (VirtualKeyOf(SDL_Scancode(scancode)) == code)
            return SDL_GetScancodeName(SDL_Scancode(scancode));
    return {};
}
