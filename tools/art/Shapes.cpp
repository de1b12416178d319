/*
 * Describes shapes as functions from a point to a signed distance: negative inside, zero on the
 * edge, positive outside, with y growing downwards. Basic shapes compute the distance, and the
 * combining functions wrap others and adjust the point or the result. Each shape owns copies of
 * what it needs, so it can outlive its inputs.
 */
#include "Shapes.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace art {

// Takes the distance to the nearest edge and flips the sign for each edge crossed, so winding
// direction does not matter. There must be corners, and neighbours must differ, or an edge of
// length zero divides by zero.
Shape Polygon(std::vector<Vec2> corners) {
    return [v = std::move(corners)](Vec2 p) {
        double nearest = Dot(p - v[0], p - v[0]);
        double sign = 1.0;
        for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
            const Vec2 edge = v[j] - v[i];
            const Vec2 w = p - v[i];
            const double t = std::clamp(Dot(w, edge) / Dot(edge, edge), 0.0, 1.0);
            const Vec2 offset = w - edge * t;
            nearest = std::min(nearest, Dot(offset, offset));
            const bool above = p.y >= v[i].y;
            const bool below = p.y < v[j].y;
            const bool left = edge.x * w.y > edge.y * w.x;
            if ((above && below && left) || (!above && !below && !left)) sign = -sign;
        }
        return sign * std::sqrt(nearest);
    };
}

Shape SymmetricPolygon(const std::vector<Vec2>& rightHalf) {
    std::vector<Vec2> outline = rightHalf;
    // Walks back up the left side. Corners on the axis are skipped, since repeating them would
    // make edges of length zero.
    for (auto it = rightHalf.rbegin(); it != rightHalf.rend(); ++it)
        if (it->x != 0.0) outline.push_back({-it->x, it->y});
    return Polygon(std::move(outline));
}

Shape Ellipse(Vec2 centre, Vec2 radii) {
    return [=](Vec2 p) {
        const Vec2 q = p - centre;
        const double k0 = std::hypot(q.x / radii.x, q.y / radii.y);
        const double k1 = std::hypot(q.x / (radii.x * radii.x), q.y / (radii.y * radii.y));
        // At the centre the formula would be 0 / 0.
        if (k1 == 0.0) return -std::min(radii.x, radii.y);
        return k0 * (k0 - 1.0) / k1;
    };
}

// The two ends must differ, or the projection divides by zero.
Shape Capsule(Vec2 from, Vec2 to, double radius) {
    return [=](Vec2 p) {
        const Vec2 along = to - from;
        const Vec2 w = p - from;
        const double t = std::clamp(Dot(w, along) / Dot(along, along), 0.0, 1.0);
        return Length(w - along * t) - radius;
    };
}

Shape TaperedArc(Vec2 centre, double radius, double fromDegrees, double toDegrees, double fromWidth,
                 double toWidth) {
    constexpr int kSteps = 48;
    std::vector<Vec2> outer;
    std::vector<Vec2> inner;
    for (int i = 0; i <= kSteps; ++i) {
        const double t = double(i) / kSteps;
        const double a = (fromDegrees + (toDegrees - fromDegrees) * t) * kPi / 180.0;
        const double half = (fromWidth + (toWidth - fromWidth) * t) / 2.0;
        const Vec2 dir{std::cos(a), std::sin(a)};
        outer.push_back(centre + dir * (radius + half));
        inner.push_back(centre + dir * (radius - half));
    }
    std::vector<Vec2> outline = outer;
    // The inner side is added backwards so that the outline runs round the band without crossing
    // itself.
    outline.insert(outline.end(), inner.rbegin(), inner.rend());
    return Polygon(std::move(outline));
}

Shape Union(Shape a, Shape b) {
    return [a = std::move(a), b = std::move(b)](Vec2 p) { return std::min(a(p), b(p)); };
}

Shape Intersect(Shape a, Shape b) {
    return [a = std::move(a), b = std::move(b)](Vec2 p) { return std::max(a(p), b(p)); };
}

// Negating b turns it inside out, so this keeps what is in a but not in b.
Shape Subtract(Shape a, Shape b) {
    return [a = std::move(a), b = std::move(b)](Vec2 p) { return std::max(a(p), -b(p)); };
}

Shape Mirrored(Shape shape) {
    return [s = std::move(shape)](Vec2 p) { return s({-p.x, p.y}); };
}

// Folds the left half onto the right, so any part of the shape at negative x is never seen.
Shape MirroredPair(Shape rightSide) {
    return [s = std::move(rightSide)](Vec2 p) { return s({std::abs(p.x), p.y}); };
}

Shape Rim(Shape shape, double width) {
    return [s = std::move(shape), width](Vec2 p) {
        const double d = s(p);
        // Keeps the band from the edge to width inside it: with width 1, a depth of 0.5 gives
        // -0.5, inside, and a depth of 3 gives 2, outside.
        return std::max(d, -(d + width));
    };
}

Shape OutsideAbsX(double x0) {
    return [x0](Vec2 p) { return x0 - std::abs(p.x); };
}

// A half-plane for cutting other shapes: negative where y is greater than y0.
Shape BelowY(double y0) {
    return [y0](Vec2 p) { return y0 - p.y; };
}

Shape AboveY(double y0) {
    return [y0](Vec2 p) { return p.y - y0; };
}

} // namespace art
