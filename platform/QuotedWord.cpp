/*
 * Escapes unprintable bytes one by one while building the quoted text.
 */
#include "platform/QuotedWord.h"

std::string QuotedWord(std::string_view word, std::size_t most) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string quoted = "'";
    // The limit counts input bytes, though an escaped one prints as four characters.
    for (const char c : word.substr(0, most)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f && c != '\'' && c != '\\') {
            quoted += c;
        } else {
            quoted += "\\x";
            // High digit first: newline gives \x0a.
            quoted += kHex[byte >> 4];
            quoted += kHex[byte & 0xf];
        }
    }
    quoted += '\'';
    if (word.size() > most) quoted += "...";
    return quoted;
}
