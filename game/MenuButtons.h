#pragma once
// Every button of the menus, in one table: the screens draw from it, and tests, tools and
// scripts find a button by its caption instead of by typed coordinates.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "game/GameScreen.h"

struct MenuButtonEntry {
    TGameScreen Screen;
    std::string_view Caption;
    std::int32_t Left;
    std::int32_t Top;
    std::int32_t Width;
    std::int32_t Height;

    // The middle of the box, in surface pixels.
    constexpr std::int32_t CentreX() const { return Left + Width / 2; }
    constexpr std::int32_t CentreY() const { return Top + Height / 2; }
};

enum MenuButtonId : std::uint8_t { mbExit, mbStart, mbSettings, mbBack, mbPlayer1 };

// In drawing order within each screen; indexed by MenuButtonId.
inline constexpr std::array<MenuButtonEntry, 5> kMenuButtons{{
    {gsMainMenu, "Exit", 100, 100, 75, 25},
    {gsMainMenu, "Start", 100, 300, 75, 25},
    {gsMainMenu, "Settings", 300, 300, 75, 25},
    {gsSettings, "Back", 100, 100, 75, 25},
    {gsSettings, "Player1", 200, 100, 75, 25},
}};

constexpr const MenuButtonEntry& MenuButton(MenuButtonId id) {
    return kMenuButtons[id];
}

// The button with that caption on any screen; captions are unique.
constexpr std::optional<MenuButtonEntry> FindMenuButton(std::string_view caption) {
    for (const MenuButtonEntry& button : kMenuButtons)
        if (button.Caption == caption) return button;
    return std::nullopt;
}
