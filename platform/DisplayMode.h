#pragma once
// Which full-screen mode to ask for, decided from the modes the system lists.

#include <optional>
#include <span>
#include <vector>

struct DisplayMode {
    int Width = 0;
    int Height = 0;
    int BitCount = 0;
    friend bool operator==(const DisplayMode&, const DisplayMode&) = default;
};

struct DisplaySettings {
    int Width = 800;
    int Height = 600;
    int BitCount = 16;
    bool FixedRatio = true;
    bool FixedSize = false;
    bool FixedBitCount = false;
};

// The modes to ask for, in the order the choice goes: the wanted mode itself when listed, then
// every listed mode of the wanted ratio that is large enough, then every large enough mode of
// any ratio; each once. The next is tried when the system refuses one.
std::vector<DisplayMode> DisplayModeCandidates(const DisplaySettings& wanted,
                                               std::span<const DisplayMode> listed);

// The first candidate: the mode to set, or nothing when no listed mode will do. `listed` need not
// be sorted.
std::optional<DisplayMode> ChooseDisplayMode(const DisplaySettings& wanted,
                                             std::span<const DisplayMode> listed);
