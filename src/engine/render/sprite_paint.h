#pragma once
// Pictures painted from shapes: signed distance functions over a cell's own coordinates (0..1 each
// way, y up; negative inside), combined with unions, cuts and outlines, and a painter that fills
// them with anti-aliased edges into one cell of straight-alpha colour.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/math.h"

namespace render {

using Sdf = std::function<float(Vector2)>;

namespace shapes {

Sdf Circle(Vector2 centre, float radius);
// An ellipse, approximated by scaling a circle (exact enough for icons).
Sdf Ellipse(Vector2 centre, Vector2 radii);
// A box of half-size `half`, its corners rounded by `radius`.
Sdf Box(Vector2 centre, Vector2 half, float radius = 0);
// The points within `radius` of the segment a..b.
Sdf Segment(Vector2 a, Vector2 b, float radius);
// Any simple polygon (even-odd rule); at least three points.
Sdf Polygon(std::vector<Vector2> points);
// A star of `points` tips at `outer` and notches at `inner`, the first tip straight up.
Sdf Star(Vector2 centre, float outer, float inner, int points);
// A cog wheel of `teeth` flat teeth reaching `outer`, with gaps down to `inner`.
Sdf Gear(Vector2 centre, float outer, float inner, int teeth);
// A heart, about 0.7 wide at `scale` 1, its point downward.
Sdf Heart(Vector2 centre, float scale);
// The half-plane above y = h (below when `below`).
Sdf HalfPlaneY(float h, bool below = false);

Sdf Union(Sdf a, Sdf b);
Sdf Subtract(Sdf a, Sdf b);
Sdf Intersect(Sdf a, Sdf b);
// A band of half-width `width` along the edge of `a`.
Sdf Outline(Sdf a, float width);
Sdf Shift(Sdf a, Vector2 by);

}  // namespace shapes

// One cell being painted: straight-alpha floats, composited "over", row 0 at the bottom.
class Painter {
public:
    explicit Painter(int size);

    // Paints `shape` in `colour` with anti-aliased edges.
    void Fill(const Sdf& shape, Color colour);
    // A soft disc: the colour's alpha at the centre falling to 0 at `radius`, `power` its curve.
    void Glow(Vector2 centre, float radius, Color colour, float power);

    // Writes the cell into an RGBA atlas `atlasSize` pixels wide, premultiplied, with its
    // lower-left corner at (left, bottom).
    void Store(std::vector<std::uint8_t>& atlas, int atlasSize, int left, int bottom) const;

private:
    void Blend(int x, int y, Color c, float a);

    int size_;
    std::vector<float> rgba_;
};

}  // namespace render
