#include "CraftDesigns.h"
#include "Palette.h"

namespace art {
namespace {

const Material kHull{kHullGrey};
const Material kPaleHull{kPaleHullGrey};
const Material kCanopy{kCockpitBlue, 2.0, 0.55, 0.9};
const Material kRedTrim{kTrimRed};

} // namespace

Craft Ship1Design() {
    const Shape body = SymmetricPolygon({{0, -15}, {0.9, -12}, {1.3, -8}, {2.2, -3}, {2.9, 2},
                                         {2.9, 10}, {2.0, 12.8}, {0, 12.8}});
    const Shape wings = MirroredPair(Polygon({{2, -1}, {10.8, 8}, {10.8, 10.2}, {2, 9.5}}));
    return Craft{{
        {wings, kHull},
        {Intersect(wings, OutsideAbsX(7.8)), kRedTrim},
        {body, kHull},
        {Ellipse({0, -4.5}, {1.45, 3}), kCanopy},
    }};
}

Craft Ship2Design() {
    const Shape hull = Polygon({{0, -14.5}, {11.3, 9.6}, {0, 8.0}, {-11.3, 9.6}});
    const Shape spine = SymmetricPolygon({{0, -11}, {1.6, 2}, {1.2, 6}, {0, 6.5}});
    return Craft{{
        {hull, kHull},
        {Rim(hull, 1.5), kRedTrim},
        {spine, kPaleHull},
        {Ellipse({0, -6}, {1.5, 2.4}), kCanopy},
    }};
}

Craft Ship3Design() {
    const Shape body = SymmetricPolygon({{0, -14.6}, {1.1, -11.5}, {2.1, -7}, {2.5, -2},
                                         {2.5, 9}, {1.8, 12.6}, {0, 13.4}});
    const Shape wings = MirroredPair(Polygon({{1.8, -3.5}, {12.3, 1.5}, {12.3, 4.5}, {1.8, 3.5}}));
    const Shape tail = MirroredPair(Polygon({{1.5, 7.8}, {6.6, 11.4}, {6.6, 13.2}, {1.5, 12}}));
    const Shape stripe = Intersect(body, Polygon({{-1, -12}, {1, -12}, {1, 12}, {-1, 12}}));
    return Craft{{
        {wings, kPaleHull},
        {Intersect(wings, OutsideAbsX(9.6)), kRedTrim},
        {tail, kPaleHull},
        {Intersect(tail, OutsideAbsX(4.7)), kRedTrim},
        {body, kPaleHull},
        {stripe, Material{kCockpitBlue, 0.8, 0.4}},
    }};
}

Craft Ship4Design() {
    const Shape body = SymmetricPolygon({{0, -15}, {0.9, -11}, {1.6, -5}, {1.9, 2}, {1.9, 11.5},
                                         {1.2, 14}, {0, 14.3}});
    const Shape arms = MirroredPair(TaperedArc({1.2, 3.5}, 7.8, 112, -62, 2.8, 0.9));
    return Craft{{
        {arms, Material{kArmYellow}},
        {body, kHull},
        {Intersect(body, BelowY(3)), Material{kEngineBlue}},
    }};
}

} // namespace art
