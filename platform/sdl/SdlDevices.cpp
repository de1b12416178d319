/*
 * Answers the keyboard, clock and error box calls from SDL's own state.
 */
#include "platform/sdl/SdlDevices.h"

#include <SDL.h>

#include <iostream>

#include "platform/sdl/KeyTable.h"

bool SdlKeyboard::Open() {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

bool SdlKeyboard::IsForeground() {
    SDL_Window* window = display_.Window();
    // The window test matters: with no window and no focus, both pointers would be null and
    // compare equal.
    return window && SDL_GetKeyboardFocus() == window;
}

bool SdlKeyboard::Read(KeyStates& down) {
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    if (!state) return false;
    down.reset();
    for (int scancode = 0; scancode < count; ++scancode) {
        if (!state[scancode]) continue;
        const std::uint8_t code = VirtualKeyOf(SDL_Scancode(scancode));
        // Code 0 marks a key without a virtual key code.
        if (code != 0) down.set(code);
    }
    return true;
}

std::uint32_t SdlClock::Milliseconds() {
    return SDL_GetTicks();
}

void SdlErrorBox::Show(const std::string& message) {
    std::cerr << "spacebattle: " << message << std::endl;
    // Checked after the copy to standard error, so the message is kept even when no box appears.
    if (ending_ && ending_()) return;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Space Battle", message.c_str(), nullptr);
}
