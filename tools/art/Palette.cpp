/*
 * Builds one 256-entry colour table on first use and maps free colours onto it by weighted
 * distance. Craft and fire lookups share the same search but hand it different index ranges, so
 * neither can land on a see-through entry. The 16-colour table is separate and is matched exactly
 * instead of by distance.
 */
#include "Palette.h"

#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "Tone.h"

namespace art {
namespace {

// Used both to build the fire ramp and to bound its search, so the two stay in step.
constexpr int kFireSteps = 49;

struct Layout {
    std::vector<Rgb> colours;
    int fireFirst = 0;
};

// Spreads the tones evenly with both ends included; steps must be at least 2 because of the
// division by steps - 1.
void AddToneRamp(std::vector<Rgb>& out, Rgb base, double darkest, double lightest, int steps) {
    for (int i = 0; i < steps; ++i)
        out.push_back(ToRgb(Tone(base, darkest + (lightest - darkest) * i / (steps - 1))));
}

// The order sets the indices: black must come first and white last. The sizes add up as 1 + 54 +
// 38 + 32 + 30 + 24 + 49 + 14 + 13 + 1 = 256, so lengthening one ramp means shortening another.
Layout BuildShared() {
    Layout layout;
    auto& c = layout.colours;
    c.push_back(kBlack);
    // Cool greys, from the darkest that still reads on black up to almost white.
    for (int i = 0; i < 54; ++i) {
        // Whole-number division: i = 0 gives 66, i = 1 gives 69 and i = 53 gives 242.
        const int v = 66 + i * (242 - 66) / 53;
        c.push_back(ToRgb({double(v), double(v + 1), double(v + 5)}));
    }
    AddToneRamp(c, kCockpitBlue, 0.35, 1.85, 38);
    AddToneRamp(c, kTrimRed, 0.40, 1.70, 32);
    AddToneRamp(c, kArmYellow, 0.40, 1.70, 30);
    AddToneRamp(c, Rgb{240, 130, 30}, 0.40, 1.60, 24);
    // Comes to 179, so the fire ramp fills entries 179 to 227.
    layout.fireFirst = int(c.size());
    for (int i = 0; i < kFireSteps; ++i)
        c.push_back(ToRgb(FireColour(double(i) / (kFireSteps - 1))));
    // Where a blue or red part meets the grey hull, pixels take a colour in between.
    AddToneRamp(c, ToRgb(Mix(ToColour(kHullGrey), ToColour(kCockpitBlue), 0.5)), 0.5, 1.6, 14);
    AddToneRamp(c, ToRgb(Mix(ToColour(kHullGrey), ToColour(kTrimRed), 0.5)), 0.5, 1.6, 13);
    c.push_back(kWhite);
    if (c.size() != 256) throw std::logic_error("shared colour table must have 256 entries");
    return layout;
}

const Layout& Shared() {
    static const Layout layout = BuildShared();
    return layout;
}

// Squared distance with green weighing most and blue least; without a root it is fit only for
// comparing.
double Distance(Colour a, Rgb b) {
    const double dr = a.r - b.r;
    const double dg = a.g - b.g;
    const double db = a.b - b.b;
    return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

// Both ends are included, and on a tie the lower index wins.
std::uint8_t Nearest(Colour c, int first, int last) {
    const auto& table = Shared().colours;
    int best = first;
    double bestDistance = std::numeric_limits<double>::max();
    for (int i = first; i <= last; ++i) {
        const double d = Distance(c, table[i]);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return static_cast<std::uint8_t>(best);
}

} // namespace

const std::vector<Rgb>& SharedPalette() {
    return Shared().colours;
}

std::uint8_t NearestCraftIndex(Colour c) {
    // Entries 0 and 255 are the see-through black and white, so a drawn pixel must not get them.
    return Nearest(c, 1, 254);
}

std::uint8_t NearestFireIndex(Colour c) {
    return Nearest(c, Shared().fireFirst, Shared().fireFirst + kFireSteps - 1);
}

Colour FireColour(double heat) {
    struct Key {
        double heat;
        Colour colour;
    };
    static constexpr std::array<Key, 8> keys{{
        {0.00, {72, 12, 8}},
        {0.15, {122, 20, 10}},
        {0.30, {182, 36, 15}},
        {0.45, {226, 82, 20}},
        {0.60, {246, 136, 30}},
        {0.75, {252, 190, 56}},
        {0.88, {255, 226, 112}},
        {1.00, {255, 244, 192}},
    }};
    const double h = std::clamp(heat, 0.0, 1.0);
    for (std::size_t i = 1; i < keys.size(); ++i)
        if (h <= keys[i].heat) {
            // Heat 0.525 falls between the keys 0.45 and 0.60, giving t = 0.5. Keys must rise
            // strictly, or this could divide by zero.
            const double t = (h - keys[i - 1].heat) / (keys[i].heat - keys[i - 1].heat);
            return Mix(keys[i - 1].colour, keys[i].colour, t);
        }
    return keys.back().colour;
}

const std::vector<Rgb>& SixteenColourPalette() {
    static const std::vector<Rgb> table{
        {0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
        {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
        {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
        {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
    };
    return table;
}

// Takes exact table colours only; a near miss throws rather than being rounded.
std::uint8_t SixteenColourIndex(Rgb c) {
    const auto& table = SixteenColourPalette();
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i] == c) return static_cast<std::uint8_t>(i);
    throw std::logic_error("colour is not in the 16-colour table");
}

} // namespace art
