#pragma once
// What a flying ship shows beside it in a frame: its player's name above it and its health bar
// below, as they stood when the ship moved (a hit later in the same tick shows next frame).

#include <cstdint>
#include <string>

struct ShipLabel {
    std::string PlayerName;
    double X = 0.0; // the ship's top left
    double Y = 0.0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::int32_t Health = 0;
    std::int32_t MaxHealth = 0;
};
