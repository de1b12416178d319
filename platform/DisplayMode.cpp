#include "platform/DisplayMode.h"

#include <algorithm>
#include <tuple>
#include <vector>

namespace {

bool Listed(std::span<const DisplayMode> modes, const DisplayMode& mode) {
    return std::find(modes.begin(), modes.end(), mode) != modes.end();
}

std::optional<DisplayMode> Search(const DisplaySettings& wanted,
                                  const std::vector<DisplayMode>& sorted, bool keepRatio) {
    for (const DisplayMode& mode : sorted) {
        // Compare ratios by cross-multiplying, so 1024x768 matches 800x600 exactly.
        if (keepRatio && mode.Width * wanted.Height != mode.Height * wanted.Width) continue;
        if (wanted.FixedSize) {
            if (mode.Width != wanted.Width || mode.Height != wanted.Height) continue;
        } else if (mode.Width < wanted.Width || mode.Height < wanted.Height) {
            continue;
        }
        if (wanted.FixedBitCount ? mode.BitCount != wanted.BitCount : mode.BitCount <= 8)
            continue;
        DisplayMode chosen = mode;
        const DisplayMode sameSizeAtWantedDepth{mode.Width, mode.Height, wanted.BitCount};
        if (Listed(sorted, sameSizeAtWantedDepth)) chosen = sameSizeAtWantedDepth;
        return chosen;
    }
    return std::nullopt;
}

} // namespace

std::optional<DisplayMode> ChooseDisplayMode(const DisplaySettings& wanted,
                                             std::span<const DisplayMode> listed) {
    const DisplayMode exact{wanted.Width, wanted.Height, wanted.BitCount};
    if (Listed(listed, exact)) return exact;

    std::vector<DisplayMode> sorted(listed.begin(), listed.end());
    std::sort(sorted.begin(), sorted.end(), [](const DisplayMode& a, const DisplayMode& b) {
        return std::tie(a.Width, a.Height, a.BitCount) < std::tie(b.Width, b.Height, b.BitCount);
    });
    if (wanted.FixedRatio)
        if (auto mode = Search(wanted, sorted, true)) return mode;
    return Search(wanted, sorted, false);
}
