#pragma once
// Craft outlines as signed distance functions: negative inside, distance to the edge in pixels.
// Distances give both the inside test for supersampling and the edge normal for shading.

#include <functional>
#include <vector>

#include "Geometry.h"

namespace art {

using Shape = std::function<double(Vec2)>;

Shape Polygon(std::vector<Vec2> corners);
// A shape symmetric about x = 0, given by its right half's outline from the top down;
// the points on x = 0 at the ends are included once.
Shape SymmetricPolygon(const std::vector<Vec2>& rightHalf);
Shape Ellipse(Vec2 centre, Vec2 radii);
Shape Capsule(Vec2 from, Vec2 to, double radius);
// A curved arm along a circle from one angle to another (degrees, clockwise from +x),
// its width changing evenly from one end to the other.
Shape TaperedArc(Vec2 centre, double radius, double fromDegrees, double toDegrees, double fromWidth,
                 double toWidth);

Shape Union(Shape a, Shape b);
Shape Intersect(Shape a, Shape b);
Shape Subtract(Shape a, Shape b);
// The shape's mirror image in x = 0, and the shape together with it.
Shape Mirrored(Shape shape);
Shape MirroredPair(Shape rightSide);
// The strip of the shape within `width` of its edge.
Shape Rim(Shape shape, double width);
// Everything with |x| at least x0, or with y at least y0.
Shape OutsideAbsX(double x0);
Shape BelowY(double y0);
Shape AboveY(double y0);

} // namespace art
