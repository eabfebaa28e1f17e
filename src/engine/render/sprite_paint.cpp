/*
 * Turns shapes into pixels. The shape functions return closures that answer a point with its
 * signed distance, and the combinators wrap such closures by value, so a finished shape is one
 * function to call. A painter holds a cell of float colour that starts transparent; Fill and Glow
 * work out a strength at pixel centres in 0..1 coordinates and pass it to Blend, which lays the
 * new colour over what is there, so the order of calls decides what ends up on top. Store comes
 * last and converts the cell to premultiplied bytes in the atlas.
 */
#include "engine/render/sprite_paint.h"

#include <algorithm>
#include <cmath>

#include "engine/render/atlas_cache.h"

namespace render {
namespace shapes {
namespace {

float Length(Vector2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

}  // namespace

Sdf Circle(Vector2 centre, float radius) {
    return [=](Vector2 p) { return Length(p - centre) - radius; };
}

Sdf Ellipse(Vector2 centre, Vector2 radii) {
    return [=](Vector2 p) {
        // The result changes no faster than the true distance, which Fill's block test relies on,
        // but too slowly along the longer radius: with radii 0.4 and 0.2, a point 0.6 to the right
        // gives (1.5 - 1) * 0.2 = 0.1, not 0.2.
        const Vector2 q = (p - centre) / radii;
        return (Length(q) - 1) * std::min(radii.x, radii.y);
    };
}

Sdf Box(Vector2 centre, Vector2 half, float radius) {
    return [=](Vector2 p) {
        // The half-size is first reduced by the radius, which the next line gives back, so
        // rounding does not enlarge the box: half 0.3 with radius 0.1 is a core of 0.2 grown by
        // 0.1.
        const Vector2 d = glm::abs(p - centre) - half + Vector2(radius);
        return Length(glm::max(d, Vector2(0))) + std::min(std::max(d.x, d.y), 0.0f) - radius;
    };
}

Sdf Segment(Vector2 a, Vector2 b, float radius) {
    return [=](Vector2 p) {
        const Vector2 pa = p - a, ba = b - a;
        // h is where p projects onto the segment, held to its ends. Equal ends would divide 0 by
        // 0, so the caller must keep them apart.
        const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
        return Length(pa - ba * h) - radius;
    };
}

Sdf Polygon(std::vector<Vector2> points) {
    return [points = std::move(points)](Vector2 p) {
        float d = glm::dot(p - points[0], p - points[0]);
        bool inside = false;
        for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const Vector2 e = points[j] - points[i], w = p - points[i];
            const Vector2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
            d = std::min(d, glm::dot(b, b));
            // The edge counts its lower end but not its upper one, so a ray passing exactly
            // through a corner is not counted twice where two edges meet.
            const bool c1 = p.y >= points[i].y, c2 = p.y < points[j].y;
            const bool c3 = e.x * w.y > e.y * w.x;
            if ((c1 && c2 && c3) || (!c1 && !c2 && !c3))
                inside = !inside;
        }
        return (inside ? -1.0f : 1.0f) * std::sqrt(d);
    };
}

Sdf Star(Vector2 centre, float outer, float inner, int points) {
    std::vector<Vector2> corners;
    for (int i = 0; i < points * 2; ++i) {
        // Corner 0 is at a quarter turn, straight up; five tips make ten corners 36 degrees apart.
        const float angle = 3.14159265f * (0.5f + static_cast<float>(i) / points);
        const float r = (i % 2 == 0) ? outer : inner;
        corners.push_back(centre + Vector2(std::cos(angle), std::sin(angle)) * r);
    }
    return Polygon(std::move(corners));
}

Sdf Gear(Vector2 centre, float outer, float inner, int teeth) {
    // Four corners a tooth: two out at the tip, two in at the gap.
    const int corners = teeth * 4;
    std::vector<Vector2> outline;
    for (int i = 0; i < corners; ++i) {
        const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(corners);
        const float r = (i % 4 < 2) ? outer : inner;
        outline.push_back(centre + Vector2(std::cos(angle), std::sin(angle)) * r);
    }
    return Polygon(std::move(outline));
}

Sdf Heart(Vector2 centre, float scale) {
    auto at = [&](float x, float y) { return centre + Vector2(x, y) * scale; };
    return Union(
        Union(Circle(at(-0.16f, 0.1f), 0.19f * scale), Circle(at(0.16f, 0.1f), 0.19f * scale)),
        Polygon({at(-0.335f, 0.04f), at(0.335f, 0.04f), at(0.0f, -0.36f)}));
}

Sdf HalfPlaneY(float h, bool below) {
    return [=](Vector2 p) { return below ? p.y - h : h - p.y; };
}

Sdf Union(Sdf a, Sdf b) {
    return [=](Vector2 p) { return std::min(a(p), b(p)); };
}

Sdf Subtract(Sdf a, Sdf b) {
    return [=](Vector2 p) { return std::max(a(p), -b(p)); };
}

Sdf Intersect(Sdf a, Sdf b) {
    return [=](Vector2 p) { return std::max(a(p), b(p)); };
}

Sdf Outline(Sdf a, float width) {
    return [=](Vector2 p) { return std::abs(a(p)) - width; };
}

Sdf Shift(Sdf a, Vector2 by) {
    return [=](Vector2 p) { return a(p - by); };
}

}  // namespace shapes

namespace {

std::uint8_t ToByte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

Painter::Painter(int size) : size_(size), rgba_(static_cast<std::size_t>(size * size) * 4, 0) {}

// Blocks of pixels wholly inside or outside (judged from the distance at their centre) are settled
// without looking at every pixel.
void Painter::Fill(const Sdf& shape, Color c) {
    const float pixel = 1.0f / static_cast<float>(size_);
    constexpr int Block = 8;
    // For 8-pixel blocks this is about 6.66 pixels. Skipping by it is right as long as a shape's
    // value changes no faster than the point moves.
    const float reach = (Block * 0.7072f + 1.0f) * pixel;  // half a block's diagonal and a pixel
    for (int by = 0; by < size_; by += Block) {
        for (int bx = 0; bx < size_; bx += Block) {
            const Vector2 centre((static_cast<float>(bx) + Block * 0.5f) * pixel,
                                 (static_cast<float>(by) + Block * 0.5f) * pixel);
            const float d = shape(centre);
            if (d > reach)
                continue;
            const bool inside = d < -reach;
            for (int y = by; y < std::min(by + Block, size_); ++y) {
                for (int x = bx; x < std::min(bx + Block, size_); ++x) {
                    float coverage = 1;
                    if (!inside) {
                        const Vector2 p((static_cast<float>(x) + 0.5f) * pixel,
                                        (static_cast<float>(y) + 0.5f) * pixel);
                        // The edge is a ramp one pixel wide: half a pixel inside gives 1, on the
                        // edge 0.5, half a pixel outside 0.
                        coverage = std::clamp(0.5f - shape(p) / pixel, 0.0f, 1.0f);
                    }
                    if (coverage > 0)
                        Blend(x, y, c, coverage * c.a);
                }
            }
        }
    }
}

void Painter::Glow(Vector2 centre, float radius, Color c, float power) {
    const float pixel = 1.0f / static_cast<float>(size_);
    for (int y = 0; y < size_; ++y) {
        for (int x = 0; x < size_; ++x) {
            const Vector2 p((static_cast<float>(x) + 0.5f) * pixel,
                            (static_cast<float>(y) + 0.5f) * pixel);
            const Vector2 d = p - centre;
            const float t =
                std::clamp(1.0f - std::sqrt(d.x * d.x + d.y * d.y) / radius, 0.0f, 1.0f);
            // Without this test a power of 0 would colour the whole cell, since pow(0, 0) is 1.
            if (t > 0)
                Blend(x, y, c, std::pow(t, power) * c.a);
        }
    }
}

void Painter::Store(std::vector<std::uint8_t>& atlas, int atlasSize, int left, int bottom) const {
    for (int y = 0; y < size_; ++y) {
        for (int x = 0; x < size_; ++x) {
            const float* s = &rgba_[static_cast<std::size_t>(y * size_ + x) * 4];
            std::uint8_t* d =
                &atlas[static_cast<std::size_t>((bottom + y) * atlasSize + left + x) * 4];
            // The cell replaces what the atlas held there; nothing is blended.
            for (int i = 0; i < 3; ++i)
                d[i] = ToByte(s[i] * s[3]);
            d[3] = ToByte(s[3]);
        }
    }
}

void Painter::Blend(int x, int y, Color c, float a) {
    float* d = &rgba_[static_cast<std::size_t>(y * size_ + x) * 4];
    const float outA = a + d[3] * (1 - a);
    // Both layers are fully transparent here, and the division below would be by zero.
    if (outA <= 0)
        return;
    const float src[3] = {c.r, c.g, c.b};
    for (int i = 0; i < 3; ++i)
        d[i] = (src[i] * a + d[i] * d[3] * (1 - a)) / outA;
    // Written last because the loop above still needs the old alpha.
    d[3] = outA;
}

// Part of the key of the cached sprite atlas (atlas_cache.h).
const char* SpritePaintCompiled() {
    return __DATE__ " " __TIME__;
}

}  // namespace render
