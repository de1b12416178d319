/*
 * Builds four ship designs, each a list of parts that pair an outline with a material. Coordinates
 * are pixels about the centre line x = 0, with the nose at negative y. Wings, tails and arms are
 * drawn for the right side and mirrored, while trim, stripe and engine colour are cut from those
 * same outlines and so follow any change to them. Detail is added after the shape it lies on.
 */
#include "CraftDesigns.h"
#include "Palette.h"

namespace art {
namespace {

const Material kCanopy{
    .base = kCockpitBlue, .bevelWidth = 2.0, .bevelStrength = 0.55, .shine = 0.9};
const Material kRedTrim{.base = kTrimRed};

Material Tube(Rgb base, double halfWidth) {
    return {.base = base, .bevelWidth = 0.8, .bevelStrength = 0.3, .tubeHalfWidth = halfWidth};
}

Material Panel(Rgb base, Vec2 tilt) {
    return {.base = base, .tilt = tilt};
}

// A right-hand part and its mirror image, each lit as a panel leaning outwards.
void AddPanelPair(Craft& craft, const Shape& right, Rgb base, Vec2 tilt) {
    craft.parts.push_back({right, Panel(base, tilt)});
    // Only x changes sign: a tilt of {0.2, 0.05} becomes {-0.2, 0.05}, so the lean along y stays
    // equal on both sides.
    craft.parts.push_back({Mirrored(right), Panel(base, {-tilt.x, tilt.y})});
}

} // namespace

Craft Ship1Design() {
    const Shape body = SymmetricPolygon(
        {{0, -15}, {0.9, -12}, {1.3, -8}, {2.2, -3}, {2.9, 2}, {2.9, 10}, {2.0, 12.8}, {0, 12.8}});
    const Shape wing = Polygon({{2, -1}, {10.8, 8}, {10.8, 10.2}, {2, 9.5}});
    Craft craft;
    AddPanelPair(craft, wing, {136, 139, 148}, {0.2, 0.05});
    craft.parts.push_back({MirroredPair(Intersect(wing, OutsideAbsX(7.8))), kRedTrim});
    // 2.9 repeats the outline's widest x, so change the two together.
    craft.parts.push_back({body, Tube(kHullGrey, 2.9)});
    craft.parts.push_back({Ellipse({0, -4.5}, {1.45, 3}), kCanopy});
    return craft;
}

Craft Ship2Design() {
    const Shape hull = Polygon({{0, -14.5}, {11.3, 9.6}, {0, 8.0}, {-11.3, 9.6}});
    // -p.x is negative where x is above 0, which keeps the right half.
    const Shape rightHalf = Intersect(hull, [](Vec2 p) { return -p.x; });
    Craft craft;
    AddPanelPair(craft, rightHalf, kHullGrey, {0.3, 0.05});
    // Taken from the whole hull, since the rim of a half would also run down the centre line.
    craft.parts.push_back({Rim(hull, 1.5), kRedTrim});
    craft.parts.push_back({Ellipse({0, -4.6}, {1.5, 2.3}), kCanopy});
    return craft;
}

Craft Ship3Design() {
    const Shape body = SymmetricPolygon(
        {{0, -14.6}, {1.1, -11.5}, {2.1, -7}, {2.5, -2}, {2.5, 9}, {1.8, 12.6}, {0, 13.4}});
    const Shape wing = Polygon({{1.8, -3.5}, {12.3, 1.5}, {12.3, 4.5}, {1.8, 3.5}});
    const Shape tail = Polygon({{1.5, 7.8}, {6.6, 11.4}, {6.6, 13.2}, {1.5, 12}});
    // The body trims the stripe at the nose, where at y = -12 it is only about 0.92 wide each
    // side.
    const Shape stripe = Intersect(body, Polygon({{-1, -12}, {1, -12}, {1, 12}, {-1, 12}}));
    Craft craft;
    AddPanelPair(craft, wing, kPaleHullGrey, {0.18, 0});
    craft.parts.push_back({MirroredPair(Intersect(wing, OutsideAbsX(9.6))), kRedTrim});
    AddPanelPair(craft, tail, kPaleHullGrey, {0.18, 0});
    craft.parts.push_back({MirroredPair(Intersect(tail, OutsideAbsX(4.7))), kRedTrim});
    craft.parts.push_back({body, Tube(kPaleHullGrey, 2.5)});
    craft.parts.push_back({stripe, Tube(kCockpitBlue, 2.5)});
    return craft;
}

Craft Ship4Design() {
    const Shape body = SymmetricPolygon(
        {{0, -15}, {0.9, -11}, {1.6, -5}, {1.9, 2}, {1.9, 11.5}, {1.2, 14}, {0, 14.3}});
    // Runs from (2, 9) beside the body, out through (10, 1), to a thinner tip near (8.3, -3.9).
    const Shape arm = TaperedArc({2, 1}, 8, 90, -38, 3.0, 1.4);
    Craft craft;
    AddPanelPair(craft, arm, kArmYellow, {0.05, 0});
    craft.parts.push_back({body, Tube(kHullGrey, 1.9)});
    craft.parts.push_back({Intersect(body, BelowY(3)), Tube(kEngineBlue, 1.9)});
    return craft;
}

} // namespace art
