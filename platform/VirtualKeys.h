/*
 * Names keys by the Windows virtual-key numbering, as one-byte constants that can each index a
 * 256-entry key table directly.
 */
#pragma once
// Names for the virtual-key codes (0..255) the game tests keys by. Letters and digits are
// their upper-case characters: kVkA == 'A', kVk0 == '0'.

#include <cstdint>

constexpr std::uint8_t kVkBackspace = 8;
constexpr std::uint8_t kVkTab = 9;
constexpr std::uint8_t kVkReturn = 13;
// One code for either side's key, here and for Control and Alt; the Windows keys below have one
// for each side.
constexpr std::uint8_t kVkShift = 16;
constexpr std::uint8_t kVkControl = 17;
constexpr std::uint8_t kVkAlt = 18;
constexpr std::uint8_t kVkPause = 19;
constexpr std::uint8_t kVkCapsLock = 20;
constexpr std::uint8_t kVkEscape = 27;
constexpr std::uint8_t kVkSpace = 32;
constexpr std::uint8_t kVkPageUp = 33;
constexpr std::uint8_t kVkPageDown = 34;
constexpr std::uint8_t kVkEnd = 35;
constexpr std::uint8_t kVkHome = 36;
// The arrows run clockwise from the left, 37 to 40. These are key codes, not characters: 37 is
// also '%' in ASCII.
constexpr std::uint8_t kVkLeft = 37;
constexpr std::uint8_t kVkUp = 38;
constexpr std::uint8_t kVkRight = 39;
constexpr std::uint8_t kVkDown = 40;
constexpr std::uint8_t kVkPrintScreen = 44;
constexpr std::uint8_t kVkInsert = 45;
constexpr std::uint8_t kVkDelete = 46;
constexpr std::uint8_t kVk0 = '0';
constexpr std::uint8_t kVk1 = '1';
// Lower-case characters do not work as codes: 'a' is 97, which is kVkNumpad1 here.
constexpr std::uint8_t kVkA = 'A';
constexpr std::uint8_t kVkD = 'D';
constexpr std::uint8_t kVkH = 'H';
constexpr std::uint8_t kVkI = 'I';
constexpr std::uint8_t kVkJ = 'J';
constexpr std::uint8_t kVkK = 'K';
constexpr std::uint8_t kVkL = 'L';
constexpr std::uint8_t kVkS = 'S';
constexpr std::uint8_t kVkW = 'W';
constexpr std::uint8_t kVkLeftWindows = 91;
constexpr std::uint8_t kVkRightWindows = 92;
constexpr std::uint8_t kVkApplications = 93;
// The keypad, by position: Num Lock never changes what these read as.
constexpr std::uint8_t kVkNumpad0 = 96;
// Keypad digit n is 96 + n, so 7 is 103, apart from the main row, where '7' is 55.
constexpr std::uint8_t kVkNumpad1 = 97;
constexpr std::uint8_t kVkNumpad2 = 98;
constexpr std::uint8_t kVkNumpad3 = 99;
constexpr std::uint8_t kVkNumpad4 = 100;
constexpr std::uint8_t kVkNumpad5 = 101;
constexpr std::uint8_t kVkNumpad6 = 102;
constexpr std::uint8_t kVkNumpad7 = 103;
constexpr std::uint8_t kVkNumpad8 = 104;
constexpr std::uint8_t kVkNumpad9 = 105;
constexpr std::uint8_t kVkMultiply = 106;
constexpr std::uint8_t kVkAdd = 107;
// 108 is left out, so the operators are not an unbroken run.
constexpr std::uint8_t kVkSubtract = 109;
constexpr std::uint8_t kVkDecimal = 110;
constexpr std::uint8_t kVkDivide = 111;
constexpr std::uint8_t kVkF1 = 112;
constexpr std::uint8_t kVkNumLock = 144;
constexpr std::uint8_t kVkScrollLock = 145;
// The punctuation keys of a US layout.
constexpr std::uint8_t kVkSemicolon = 186;
// The code stands for the key, not the character typed: with Shift held it is still 187, though
// the key types a plus.
constexpr std::uint8_t kVkEquals = 187;
constexpr std::uint8_t kVkComma = 188;
// Minus, period and slash have keypad counterparts with codes of their own, 109 to 111, so a test
// for one does not catch the other.
constexpr std::uint8_t kVkMinus = 189;
constexpr std::uint8_t kVkPeriod = 190;
constexpr std::uint8_t kVkSlash = 191;
constexpr std::uint8_t kVkGrave = 192;
// The numbering jumps from 192 to 219 here, so the punctuation keys cannot be tested as one range.
constexpr std::uint8_t kVkLeftBracket = 219;
constexpr std::uint8_t kVkBackslash = 220;
constexpr std::uint8_t kVkRightBracket = 221;
constexpr std::uint8_t kVkApostrophe = 222;
constexpr std::uint8_t kVkOem102 = 226; // the extra key left of Z on ISO keyboards
