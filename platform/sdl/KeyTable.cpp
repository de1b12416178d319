/*
 * Translates SDL scancodes to virtual-key codes through one array indexed by scancode. The array
 * is filled at compile time, from loops for the letters, digits and function keys and from a list
 * for the rest, so a lookup is a range check and one read and needs no start-up call. Scancodes
 * that nothing fills stay 0, the answer for a key without a code.
 */
#include "platform/sdl/KeyTable.h"

#include <array>

#include "platform/VirtualKeys.h"

namespace {

// One scancode and the code it reads as. Several scancodes may share a code: both Shift keys give
// kVkShift, so callers can't tell left from right, and a search back from code to key has more
// than one match.
struct KeyCode {
    SDL_Scancode scancode;
    std::uint8_t code;
};

// Keypad keys are listed by position, so Num Lock never changes what they read as.
constexpr KeyCode kNamedKeys[] = {
    {SDL_SCANCODE_BACKSPACE, kVkBackspace},
    {SDL_SCANCODE_TAB, kVkTab},
    {SDL_SCANCODE_RETURN, kVkReturn},
    {SDL_SCANCODE_LSHIFT, kVkShift},
    {SDL_SCANCODE_RSHIFT, kVkShift},
    {SDL_SCANCODE_LCTRL, kVkControl},
    {SDL_SCANCODE_RCTRL, kVkControl},
    {SDL_SCANCODE_LALT, kVkAlt},
    {SDL_SCANCODE_RALT, kVkAlt},
    {SDL_SCANCODE_PAUSE, kVkPause},
    {SDL_SCANCODE_CAPSLOCK, kVkCapsLock},
    {SDL_SCANCODE_ESCAPE, kVkEscape},
    {SDL_SCANCODE_SPACE, kVkSpace},
    {SDL_SCANCODE_PAGEUP, kVkPageUp},
    {SDL_SCANCODE_PAGEDOWN, kVkPageDown},
    {SDL_SCANCODE_END, kVkEnd},
    {SDL_SCANCODE_HOME, kVkHome},
    {SDL_SCANCODE_LEFT, kVkLeft},
    {SDL_SCANCODE_UP, kVkUp},
    {SDL_SCANCODE_RIGHT, kVkRight},
    {SDL_SCANCODE_DOWN, kVkDown},
    {SDL_SCANCODE_PRINTSCREEN, kVkPrintScreen},
    {SDL_SCANCODE_INSERT, kVkInsert},
    {SDL_SCANCODE_DELETE, kVkDelete},
    {SDL_SCANCODE_LGUI, kVkLeftWindows},
    {SDL_SCANCODE_RGUI, kVkRightWindows},
    {SDL_SCANCODE_APPLICATION, kVkApplications},
    {SDL_SCANCODE_KP_0, kVkNumpad0},
    {SDL_SCANCODE_KP_1, kVkNumpad1},
    {SDL_SCANCODE_KP_2, kVkNumpad2},
    {SDL_SCANCODE_KP_3, kVkNumpad3},
    {SDL_SCANCODE_KP_4, kVkNumpad4},
    {SDL_SCANCODE_KP_5, kVkNumpad5},
    {SDL_SCANCODE_KP_6, kVkNumpad6},
    {SDL_SCANCODE_KP_7, kVkNumpad7},
    {SDL_SCANCODE_KP_8, kVkNumpad8},
    {SDL_SCANCODE_KP_9, kVkNumpad9},
    {SDL_SCANCODE_KP_MULTIPLY, kVkMultiply},
    {SDL_SCANCODE_KP_PLUS, kVkAdd},
    {SDL_SCANCODE_KP_MINUS, kVkSubtract},
    {SDL_SCANCODE_KP_PERIOD, kVkDecimal},
    {SDL_SCANCODE_KP_DIVIDE, kVkDivide},
    {SDL_SCANCODE_KP_ENTER, kVkReturn},
    {SDL_SCANCODE_NUMLOCKCLEAR, kVkNumLock},
    {SDL_SCANCODE_SCROLLLOCK, kVkScrollLock},
    {SDL_SCANCODE_SEMICOLON, kVkSemicolon},
    {SDL_SCANCODE_EQUALS, kVkEquals},
    {SDL_SCANCODE_COMMA, kVkComma},
    {SDL_SCANCODE_MINUS, kVkMinus},
    {SDL_SCANCODE_PERIOD, kVkPeriod},
    {SDL_SCANCODE_SLASH, kVkSlash},
    {SDL_SCANCODE_GRAVE, kVkGrave},
    {SDL_SCANCODE_LEFTBRACKET, kVkLeftBracket},
    {SDL_SCANCODE_BACKSLASH, kVkBackslash},
    {SDL_SCANCODE_RIGHTBRACKET, kVkRightBracket},
    {SDL_SCANCODE_APOSTROPHE, kVkApostrophe},
    {SDL_SCANCODE_NONUSBACKSLASH, kVkOem102},
};

constexpr std::array<std::uint8_t, SDL_NUM_SCANCODES> BuildTable() {
    std::array<std::uint8_t, SDL_NUM_SCANCODES> table{};
    // Relies on the letters running in the same order in both numberings: i = 2 puts kVkA + 2 at
    // SDL_SCANCODE_A + 2, the C key.
    for (int i = 0; i < 26; ++i)
        table[SDL_SCANCODE_A + i] = std::uint8_t(kVkA + i);
    // SDL numbers the digit row 1..9 then 0.
    for (int i = 0; i < 9; ++i)
        table[SDL_SCANCODE_1 + i] = std::uint8_t(kVk1 + i);
    // Set apart from the loop because SDL places 0 after 9, so it can't be reached by counting
    // from 1.
    table[SDL_SCANCODE_0] = kVk0;
    // Covers F1 to F12; higher function keys keep 0.
    for (int i = 0; i < 12; ++i)
        table[SDL_SCANCODE_F1 + i] = std::uint8_t(kVkF1 + i);
    // Runs last, so a listed key would replace a code set by the loops above, and of two rows for
    // the same scancode the later would win.
    for (const KeyCode& key : kNamedKeys)
        table[key.scancode] = key.code;
    return table;
}

constexpr std::array<std::uint8_t, SDL_NUM_SCANCODES> kTable = BuildTable();

} // namespace

std::uint8_t VirtualKeyOf(SDL_Scancode scancode) {
    // The array's index operator does not check its range, so a value outside 0 to
    // SDL_NUM_SCANCODES - 1 must be turned away before the read.
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return 0;
    return kTable[scancode];
}
