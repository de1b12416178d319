/*
 * Turns the listed modes into an ordered list of candidates without touching the display. The
 * exact mode goes in first, then Search appends to the same list, once for the wanted ratio if
 * FixedRatio is set and once for any ratio, so earlier finds keep their rank. ChooseDisplayMode
 * takes the front.
 */
#include "platform/DisplayMode.h"

#include <algorithm>
#include <tuple>
#include <vector>

namespace {

bool Listed(std::span<const DisplayMode> modes, const DisplayMode& mode) {
    return std::find(modes.begin(), modes.end(), mode) != modes.end();
}

// Every listed mode that passes one step of the choice, in the order the step goes through them.
void Search(const DisplaySettings& wanted, const std::vector<DisplayMode>& sorted, bool keepRatio,
            std::vector<DisplayMode>& found) {
    for (const DisplayMode& mode : sorted) {
        // Compare ratios by cross-multiplying, so 1024x768 matches 800x600 exactly.
        if (keepRatio && mode.Width * wanted.Height != mode.Height * wanted.Width) continue;
        if (wanted.FixedSize) {
            if (mode.Width != wanted.Width || mode.Height != wanted.Height) continue;
        } else if (mode.Width < wanted.Width || mode.Height < wanted.Height) {
            continue;
        }
        // Without FixedBitCount, depths of 8 bits or less are passed over; with it, only the
        // wanted depth passes.
        if (wanted.FixedBitCount ? mode.BitCount != wanted.BitCount : mode.BitCount <= 8) continue;
        DisplayMode chosen = mode;
        const DisplayMode sameSizeAtWantedDepth{mode.Width, mode.Height, wanted.BitCount};
        // Prefers the wanted depth at this size: wanting 16 bits, 1024x768x32 becomes 1024x768x16
        // if that is listed.
        if (Listed(sorted, sameSizeAtWantedDepth)) chosen = sameSizeAtWantedDepth;
        // The swap can give one mode twice, and the second Search meets the first one's finds
        // again.
        if (!Listed(found, chosen)) found.push_back(chosen);
    }
}

} // namespace

std::vector<DisplayMode> DisplayModeCandidates(const DisplaySettings& wanted,
                                               std::span<const DisplayMode> listed) {
    std::vector<DisplayMode> candidates;
    const DisplayMode exact{wanted.Width, wanted.Height, wanted.BitCount};
    if (Listed(listed, exact)) candidates.push_back(exact);

    std::vector<DisplayMode> sorted(listed.begin(), listed.end());
    // Ascending order puts the narrowest sufficient mode first: for 800x600, 1024x768 comes before
    // 1280x960.
    std::sort(sorted.begin(), sorted.end(), [](const DisplayMode& a, const DisplayMode& b) {
        return std::tie(a.Width, a.Height, a.BitCount) < std::tie(b.Width, b.Height, b.BitCount);
    });
    if (wanted.FixedRatio) Search(wanted, sorted, true, candidates);
    Search(wanted, sorted, false, candidates);
    return candidates;
}

std::optional<DisplayMode> ChooseDisplayMode(const DisplaySettings& wanted,
                                             std::span<const DisplayMode> listed) {
    const std::vector<DisplayMode> candidates = DisplayModeCandidates(wanted, listed);
    if (candidates.empty()) return std::nullopt;
    return candidates.front();
}
