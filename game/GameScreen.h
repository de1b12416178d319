/*
 * Gives the form's screens their values, with gsNone for no screen, and turns a value into its
 * enumerator's text, or "?" for any other value.
 */
#pragma once

#include <cstdint>
#include <string_view>

enum TGameScreen : std::uint8_t { gsMainMenu = 0, gsBattle = 1, gsSettings = 2, gsNone = 3 };

constexpr std::string_view GameScreenName(TGameScreen screen) {
    switch (screen) {
    case gsMainMenu:
        return "gsMainMenu";
    case gsBattle:
        return "gsBattle";
    case gsSettings:
        return "gsSettings";
    case gsNone:
        return "gsNone";
    }
    return "?";
}
