#include "engine/render/sprite_atlas.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <functional>

namespace render {
namespace {

// ----- signed distances in cell units (0..1, y up); negative inside -----

using Sdf = std::function<float(Vector2)>;

float Length(Vector2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

Sdf Circle(Vector2 centre, float radius) {
    return [=](Vector2 p) { return Length(p - centre) - radius; };
}

// An ellipse, approximated by scaling a circle (exact enough for icons).
Sdf Ellipse(Vector2 centre, Vector2 radii) {
    return [=](Vector2 p) {
        const Vector2 q = (p - centre) / radii;
        return (Length(q) - 1) * std::min(radii.x, radii.y);
    };
}

Sdf Box(Vector2 centre, Vector2 half, float radius = 0) {
    return [=](Vector2 p) {
        const Vector2 d = glm::abs(p - centre) - half + Vector2(radius);
        return Length(glm::max(d, Vector2(0))) + std::min(std::max(d.x, d.y), 0.0f) - radius;
    };
}

Sdf Segment(Vector2 a, Vector2 b, float radius) {
    return [=](Vector2 p) {
        const Vector2 pa = p - a, ba = b - a;
        const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
        return Length(pa - ba * h) - radius;
    };
}

// Any simple polygon (even-odd rule).
Sdf Polygon(std::vector<Vector2> points) {
    return [points = std::move(points)](Vector2 p) {
        float d = glm::dot(p - points[0], p - points[0]);
        bool inside = false;
        for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const Vector2 e = points[j] - points[i], w = p - points[i];
            const Vector2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
            d = std::min(d, glm::dot(b, b));
            const bool c1 = p.y >= points[i].y, c2 = p.y < points[j].y;
            const bool c3 = e.x * w.y > e.y * w.x;
            if ((c1 && c2 && c3) || (!c1 && !c2 && !c3))
                inside = !inside;
        }
        return (inside ? -1.0f : 1.0f) * std::sqrt(d);
    };
}

Sdf RegularStar(Vector2 centre, float outer, float inner, int points, float turn = 0) {
    std::vector<Vector2> corners;
    for (int i = 0; i < points * 2; ++i) {
        const float angle = 3.14159265f * (0.5f + static_cast<float>(i) / points) + turn;
        const float r = (i % 2 == 0) ? outer : inner;
        corners.push_back(centre + Vector2(std::cos(angle), std::sin(angle)) * r);
    }
    return Polygon(std::move(corners));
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
// The half-plane above y = h (below when `below`).
Sdf HalfPlaneY(float h, bool below = false) {
    return [=](Vector2 p) { return below ? p.y - h : h - p.y; };
}

Color Hex(std::uint32_t rgb, float alpha = 1) {
    return {static_cast<float>((rgb >> 16) & 255) / 255.0f,
            static_cast<float>((rgb >> 8) & 255) / 255.0f, static_cast<float>(rgb & 255) / 255.0f,
            alpha};
}

// ----- one cell being painted: straight-alpha floats, composited "over" -----

class Painter {
public:
    explicit Painter(int size) : size_(size), rgba_(static_cast<std::size_t>(size * size) * 4, 0) {}

    // Paints `shape` with anti-aliased edges. Blocks of pixels wholly inside or outside (judged
    // from the distance at their centre) are settled without looking at every pixel.
    void Fill(const Sdf& shape, Color c) {
        const float pixel = 1.0f / static_cast<float>(size_);
        constexpr int Block = 8;
        const float reach =
            (Block * 0.7072f + 1.0f) * pixel;  // half a block's diagonal and a pixel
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
                            coverage = std::clamp(0.5f - shape(p) / pixel, 0.0f, 1.0f);
                        }
                        if (coverage > 0)
                            Blend(x, y, c, coverage * c.a);
                    }
                }
            }
        }
    }

    // A soft disc: the colour's alpha at the centre falling to 0 at `radius`, `power` its curve.
    void Glow(Vector2 centre, float radius, Color c, float power) {
        const float pixel = 1.0f / static_cast<float>(size_);
        for (int y = 0; y < size_; ++y) {
            for (int x = 0; x < size_; ++x) {
                const Vector2 p((static_cast<float>(x) + 0.5f) * pixel,
                                (static_cast<float>(y) + 0.5f) * pixel);
                const float t = std::clamp(1.0f - Length(p - centre) / radius, 0.0f, 1.0f);
                if (t > 0)
                    Blend(x, y, c, std::pow(t, power) * c.a);
            }
        }
    }

    // Writes the cell into the atlas, premultiplied, with its lower-left corner at (left, bottom).
    void Store(std::vector<std::uint8_t>& atlas, int atlasSize, int left, int bottom) const {
        for (int y = 0; y < size_; ++y) {
            for (int x = 0; x < size_; ++x) {
                const float* s = &rgba_[static_cast<std::size_t>(y * size_ + x) * 4];
                std::uint8_t* d =
                    &atlas[static_cast<std::size_t>((bottom + y) * atlasSize + left + x) * 4];
                for (int i = 0; i < 3; ++i)
                    d[i] = ToByte(s[i] * s[3]);
                d[3] = ToByte(s[3]);
            }
        }
    }

private:
    static std::uint8_t ToByte(float v) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    }

    void Blend(int x, int y, Color c, float a) {
        float* d = &rgba_[static_cast<std::size_t>(y * size_ + x) * 4];
        const float outA = a + d[3] * (1 - a);
        if (outA <= 0)
            return;
        const float src[3] = {c.r, c.g, c.b};
        for (int i = 0; i < 3; ++i)
            d[i] = (src[i] * a + d[i] * d[3] * (1 - a)) / outA;
        d[3] = outA;
    }

    int size_;
    std::vector<float> rgba_;
};

// ----- the pictures -----

const Color White = Color::White();
const Color Dark = Hex(0x2B2118);
const Color Gold = Hex(0xF5B300);
const Color GoldLight = Hex(0xFFD54A);
const Color GoldDark = Hex(0xC98A00);
const Color Shade{0, 0, 0, 0.22f};

void Coin(Painter& p) {
    p.Fill(Circle({0.5f, 0.47f}, 0.44f), GoldDark);
    p.Fill(Circle({0.5f, 0.52f}, 0.44f), Gold);
    p.Fill(Circle({0.5f, 0.52f}, 0.33f), GoldLight);
    p.Fill(Outline(Circle({0.5f, 0.52f}, 0.33f), 0.02f), GoldDark);
    p.Fill(RegularStar({0.5f, 0.52f}, 0.2f, 0.09f, 5), Gold);
    p.Fill(Ellipse({0.36f, 0.72f}, {0.08f, 0.045f}), Color{1, 1, 1, 0.7f});
}

void Key(Painter& p) {
    const Sdf head = Subtract(Circle({0.3f, 0.7f}, 0.19f), Circle({0.3f, 0.7f}, 0.08f));
    const Sdf shaft = Segment({0.42f, 0.58f}, {0.84f, 0.16f}, 0.055f);
    const Sdf teeth = Union(Segment({0.7f, 0.3f}, {0.8f, 0.4f}, 0.05f),
                            Segment({0.6f, 0.4f}, {0.68f, 0.48f}, 0.05f));
    const Sdf key = Union(head, Union(shaft, teeth));
    p.Fill(Shift(key, {0.0f, -0.03f}), GoldDark);
    p.Fill(key, Gold);
    p.Fill(Circle({0.24f, 0.78f}, 0.04f), Color{1, 1, 1, 0.7f});
}

void LockShape(Painter& p, bool open) {
    const Sdf ring = Outline(Circle({0.5f, 0.6f}, 0.19f), 0.055f);
    const Sdf shackle = Intersect(ring, HalfPlaneY(0.55f));
    const Sdf legs =
        Union(Box({0.31f, 0.52f}, {0.055f, 0.1f}), Box({0.69f, 0.52f}, {0.055f, 0.1f}));
    Sdf top = Union(shackle, legs);
    if (open)
        top = Shift(top, {0.16f, 0.1f});
    p.Fill(top, Hex(0x9AA5B1));
    p.Fill(Box({0.5f, 0.33f}, {0.33f, 0.25f}, 0.06f), GoldDark);
    p.Fill(Box({0.5f, 0.35f}, {0.33f, 0.24f}, 0.06f), Gold);
    p.Fill(Union(Circle({0.5f, 0.39f}, 0.06f),
                 Polygon({{0.46f, 0.37f}, {0.54f, 0.37f}, {0.56f, 0.22f}, {0.44f, 0.22f}})),
           Dark);
}

void Hive(Painter& p) {
    const std::array<float, 4> ys = {0.2f, 0.38f, 0.56f, 0.72f};
    const std::array<float, 4> rx = {0.36f, 0.42f, 0.38f, 0.26f};
    for (int i = 0; i < 4; ++i) {
        p.Fill(Ellipse({0.5f, ys[i]}, {rx[i], 0.12f}), GoldDark);
        p.Fill(Ellipse({0.5f, ys[i] + 0.02f}, {rx[i] - 0.02f, 0.1f}), Gold);
    }
    p.Fill(Segment({0.5f, 0.84f}, {0.5f, 0.96f}, 0.03f), Hex(0x6D4C2A));
    p.Fill(Ellipse({0.5f, 0.3f}, {0.09f, 0.07f}), Dark);
}

Sdf HeartShape(Vector2 centre, float scale) {
    auto at = [&](float x, float y) { return centre + Vector2(x, y) * scale; };
    return Union(
        Union(Circle(at(-0.16f, 0.1f), 0.19f * scale), Circle(at(0.16f, 0.1f), 0.19f * scale)),
        Polygon({at(-0.335f, 0.04f), at(0.335f, 0.04f), at(0.0f, -0.36f)}));
}

void Heart(Painter& p) {
    p.Fill(HeartShape({0.5f, 0.5f}, 1.1f), Hex(0xE53935));
    p.Fill(Ellipse({0.34f, 0.68f}, {0.07f, 0.05f}), Color{1, 1, 1, 0.6f});
}

void Star(Painter& p) {
    p.Fill(Shift(RegularStar({0.5f, 0.5f}, 0.46f, 0.2f, 5), {0, -0.025f}), GoldDark);
    p.Fill(RegularStar({0.5f, 0.5f}, 0.46f, 0.2f, 5), GoldLight);
}

void Bee(Painter& p) {
    p.Fill(Ellipse({0.4f, 0.72f}, {0.16f, 0.12f}), Color{0.9f, 0.97f, 1, 0.85f});
    p.Fill(Ellipse({0.6f, 0.74f}, {0.14f, 0.11f}), Color{0.9f, 0.97f, 1, 0.85f});
    const Sdf body = Ellipse({0.5f, 0.42f}, {0.34f, 0.24f});
    p.Fill(body, Hex(0xFFC400));
    for (float x : {0.4f, 0.56f})
        p.Fill(Intersect(body, Box({x, 0.42f}, {0.045f, 0.3f})), Dark);
    p.Fill(Polygon({{0.15f, 0.42f}, {0.05f, 0.38f}, {0.16f, 0.34f}}), Dark);
    p.Fill(Circle({0.74f, 0.48f}, 0.05f), Dark);
    p.Fill(Circle({0.755f, 0.495f}, 0.015f), White);
}

void Skull(Painter& p) {
    p.Fill(Union(Circle({0.5f, 0.56f}, 0.34f), Box({0.5f, 0.26f}, {0.2f, 0.12f}, 0.04f)),
           Hex(0xF1F1F1));
    p.Fill(Circle({0.37f, 0.54f}, 0.09f), Dark);
    p.Fill(Circle({0.63f, 0.54f}, 0.09f), Dark);
    p.Fill(Polygon({{0.5f, 0.44f}, {0.45f, 0.35f}, {0.55f, 0.35f}}), Dark);
    for (float x : {0.42f, 0.5f, 0.58f})
        p.Fill(Box({x, 0.2f}, {0.015f, 0.06f}), Dark);
}

void Check(Painter& p) {
    const Sdf mark = Union(Segment({0.18f, 0.5f}, {0.4f, 0.26f}, 0.08f),
                           Segment({0.4f, 0.26f}, {0.84f, 0.76f}, 0.08f));
    p.Fill(Shift(mark, {0, -0.03f}), Hex(0x1B7F2A));
    p.Fill(mark, Hex(0x43C253));
}

void Cross(Painter& p) {
    const Sdf mark = Union(Segment({0.2f, 0.2f}, {0.8f, 0.8f}, 0.08f),
                           Segment({0.2f, 0.8f}, {0.8f, 0.2f}, 0.08f));
    p.Fill(Shift(mark, {0, -0.03f}), Hex(0x9E1B1B));
    p.Fill(mark, Hex(0xE53935));
}

void Arrow(Painter& p) {
    p.Fill(Union(Box({0.36f, 0.5f}, {0.24f, 0.1f}, 0.03f),
                 Polygon({{0.56f, 0.78f}, {0.92f, 0.5f}, {0.56f, 0.22f}})),
           White);
}

void Rounded(Painter& p, bool outline) {
    const Sdf box = Box({0.5f, 0.5f}, {0.49f, 0.49f}, 0.3f);
    p.Fill(outline ? Intersect(box, Outline(box, 0.035f)) : box, White);
}

void ButtonShape(Painter& p) {
    p.Fill(Box({0.5f, 0.47f}, {0.49f, 0.46f}, 0.3f), Hex(0xB0B0B0));
    p.Fill(Box({0.5f, 0.53f}, {0.49f, 0.46f}, 0.3f), White);
    p.Fill(Box({0.5f, 0.78f}, {0.38f, 0.08f}, 0.08f), Color{1, 1, 1, 0.5f});
}

void Hand(Painter& p) {
    const Sdf finger = Segment({0.42f, 0.4f}, {0.42f, 0.84f}, 0.085f);
    const Sdf palm = Box({0.53f, 0.3f}, {0.2f, 0.18f}, 0.1f);
    const Sdf knuckles = Union(Segment({0.56f, 0.42f}, {0.56f, 0.55f}, 0.075f),
                               Segment({0.68f, 0.38f}, {0.68f, 0.5f}, 0.07f));
    const Sdf hand =
        Union(Union(finger, palm), Union(knuckles, Segment({0.3f, 0.36f}, {0.24f, 0.48f}, 0.07f)));
    p.Fill(Outline(hand, 0.025f), Hex(0x444444));
    p.Fill(hand, White);
}

void Video(Painter& p) {
    p.Fill(Box({0.5f, 0.5f}, {0.42f, 0.3f}, 0.08f), White);
    p.Fill(Polygon({{0.42f, 0.36f}, {0.42f, 0.64f}, {0.65f, 0.5f}}), Hex(0x333333));
}

void Gift(Painter& p) {
    p.Fill(Box({0.5f, 0.34f}, {0.32f, 0.24f}, 0.03f), Hex(0xE53935));
    p.Fill(Box({0.5f, 0.6f}, {0.36f, 0.07f}, 0.03f), Hex(0xF44336));
    p.Fill(Box({0.5f, 0.42f}, {0.06f, 0.3f}), GoldLight);
    p.Fill(Outline(Ellipse({0.4f, 0.74f}, {0.1f, 0.06f}), 0.025f), GoldLight);
    p.Fill(Outline(Ellipse({0.6f, 0.74f}, {0.1f, 0.06f}), 0.025f), GoldLight);
}

void Crown(Painter& p) {
    const Sdf crown = Polygon({{0.14f, 0.28f},
                               {0.1f, 0.72f},
                               {0.32f, 0.5f},
                               {0.5f, 0.8f},
                               {0.68f, 0.5f},
                               {0.9f, 0.72f},
                               {0.86f, 0.28f}});
    p.Fill(Shift(crown, {0, -0.03f}), GoldDark);
    p.Fill(crown, Gold);
    p.Fill(Box({0.5f, 0.25f}, {0.36f, 0.05f}, 0.02f), GoldDark);
    p.Fill(Circle({0.5f, 0.42f}, 0.05f), Hex(0xE53935));
    p.Fill(Circle({0.3f, 0.38f}, 0.04f), Hex(0x1E88E5));
    p.Fill(Circle({0.7f, 0.38f}, 0.04f), Hex(0x43A047));
}

void Lightning(Painter& p) {
    const Sdf bolt = Polygon({{0.58f, 0.94f},
                              {0.22f, 0.44f},
                              {0.46f, 0.44f},
                              {0.38f, 0.06f},
                              {0.8f, 0.58f},
                              {0.54f, 0.58f}});
    p.Fill(Outline(bolt, 0.02f), GoldDark);
    p.Fill(bolt, GoldLight);
}

void Trophy(Painter& p) {
    p.Fill(Outline(Circle({0.24f, 0.66f}, 0.1f), 0.03f), Gold);
    p.Fill(Outline(Circle({0.76f, 0.66f}, 0.1f), 0.03f), Gold);
    p.Fill(Intersect(Circle({0.5f, 0.72f}, 0.28f), HalfPlaneY(0.82f, true)), Gold);
    p.Fill(Box({0.5f, 0.36f}, {0.05f, 0.12f}), GoldDark);
    p.Fill(Box({0.5f, 0.18f}, {0.2f, 0.06f}, 0.02f), GoldDark);
    p.Fill(RegularStar({0.5f, 0.66f}, 0.1f, 0.045f, 5), GoldLight);
}

Sdf GearShape() {
    std::vector<Vector2> teeth;
    for (int i = 0; i < 32; ++i) {
        const float angle = 6.2831853f * static_cast<float>(i) / 32.0f;
        const float r = (i % 4 < 2) ? 0.44f : 0.34f;
        teeth.push_back(Vector2(0.5f, 0.5f) + Vector2(std::cos(angle), std::sin(angle)) * r);
    }
    return Subtract(Polygon(std::move(teeth)), Circle({0.5f, 0.5f}, 0.14f));
}

void Gear(Painter& p) {
    p.Fill(GearShape(), White);
}

Sdf Speaker() {
    return Union(Box({0.24f, 0.5f}, {0.08f, 0.11f}),
                 Polygon({{0.24f, 0.61f}, {0.5f, 0.8f}, {0.5f, 0.2f}, {0.24f, 0.39f}}));
}

void Sound(Painter& p, bool on) {
    p.Fill(Speaker(), White);
    if (on) {
        for (float r : {0.16f, 0.3f}) {
            p.Fill(Intersect(Outline(Circle({0.5f, 0.5f}, r), 0.035f),
                             Polygon({{0.5f, 0.5f}, {1.0f, 1.0f}, {1.0f, 0.0f}})),
                   White);
        }
    } else {
        p.Fill(Union(Segment({0.62f, 0.36f}, {0.86f, 0.64f}, 0.045f),
                     Segment({0.62f, 0.64f}, {0.86f, 0.36f}, 0.045f)),
               White);
    }
}

void Vibrate(Painter& p, bool on) {
    p.Fill(Subtract(Box({0.5f, 0.5f}, {0.17f, 0.32f}, 0.06f), Box({0.5f, 0.52f}, {0.12f, 0.24f})),
           White);
    if (on) {
        for (float side : {-1.0f, 1.0f}) {
            const float x = 0.5f + side * 0.29f;
            p.Fill(Union(Segment({x, 0.32f}, {x + side * 0.06f, 0.44f}, 0.025f),
                         Union(Segment({x + side * 0.06f, 0.44f}, {x, 0.56f}, 0.025f),
                               Segment({x, 0.56f}, {x + side * 0.06f, 0.68f}, 0.025f))),
                   White);
        }
    } else {
        p.Fill(Segment({0.18f, 0.16f}, {0.82f, 0.84f}, 0.045f), White);
    }
}

void Play(Painter& p) {
    p.Fill(Polygon({{0.3f, 0.18f}, {0.3f, 0.82f}, {0.84f, 0.5f}}), White);
}

void Pause(Painter& p) {
    p.Fill(
        Union(Box({0.34f, 0.5f}, {0.09f, 0.3f}, 0.03f), Box({0.66f, 0.5f}, {0.09f, 0.3f}, 0.03f)),
        White);
}

void Home(Painter& p) {
    p.Fill(Union(Polygon({{0.1f, 0.5f}, {0.5f, 0.88f}, {0.9f, 0.5f}}),
                 Subtract(Box({0.5f, 0.33f}, {0.28f, 0.2f}), Box({0.5f, 0.25f}, {0.08f, 0.12f}))),
           White);
}

void Refresh(Painter& p) {
    p.Fill(Subtract(Outline(Circle({0.5f, 0.5f}, 0.3f), 0.06f),
                    Polygon({{0.5f, 0.5f}, {1.0f, 0.9f}, {1.0f, 0.5f}})),
           White);
    p.Fill(Polygon({{0.7f, 0.78f}, {0.94f, 0.6f}, {0.68f, 0.5f}}), White);
}

void Shop(Painter& p) {
    p.Fill(Polygon({{0.18f, 0.66f}, {0.82f, 0.66f}, {0.76f, 0.16f}, {0.24f, 0.16f}}), White);
    p.Fill(Intersect(Outline(Circle({0.5f, 0.68f}, 0.17f), 0.04f), HalfPlaneY(0.66f)), White);
}

void Emoji(Painter& p, Color face) {
    p.Fill(Circle({0.5f, 0.47f}, 0.44f), Color{face.r * 0.8f, face.g * 0.8f, face.b * 0.5f, 1});
    p.Fill(Circle({0.5f, 0.5f}, 0.44f), face);
}

const Color EmojiYellow = Hex(0xFFCC33);

Sdf Smile(float y, float r, float width) {
    return Intersect(Outline(Circle({0.5f, y + r}, r), width), HalfPlaneY(y + r * 0.5f, true));
}

void EmojiFaces(Painter& p, int which) {
    switch (which) {
        case 0:  // happy
            Emoji(p, EmojiYellow);
            p.Fill(Ellipse({0.36f, 0.6f}, {0.05f, 0.08f}), Dark);
            p.Fill(Ellipse({0.64f, 0.6f}, {0.05f, 0.08f}), Dark);
            p.Fill(Smile(0.24f, 0.2f, 0.035f), Dark);
            break;
        case 1:  // laugh
            Emoji(p, EmojiYellow);
            p.Fill(Intersect(Outline(Circle({0.36f, 0.56f}, 0.08f), 0.03f), HalfPlaneY(0.56f)),
                   Dark);
            p.Fill(Intersect(Outline(Circle({0.64f, 0.56f}, 0.08f), 0.03f), HalfPlaneY(0.56f)),
                   Dark);
            p.Fill(Intersect(Circle({0.5f, 0.42f}, 0.22f), HalfPlaneY(0.42f, true)), Dark);
            p.Fill(Intersect(Circle({0.5f, 0.42f}, 0.22f),
                             Intersect(HalfPlaneY(0.42f, true), HalfPlaneY(0.33f))),
                   White);
            break;
        case 2:  // love
            Emoji(p, EmojiYellow);
            p.Fill(HeartShape({0.34f, 0.58f}, 0.32f), Hex(0xE53935));
            p.Fill(HeartShape({0.66f, 0.58f}, 0.32f), Hex(0xE53935));
            p.Fill(Smile(0.24f, 0.18f, 0.035f), Dark);
            break;
        case 3:  // shock
            Emoji(p, EmojiYellow);
            p.Fill(Circle({0.36f, 0.6f}, 0.08f), White);
            p.Fill(Circle({0.64f, 0.6f}, 0.08f), White);
            p.Fill(Circle({0.36f, 0.6f}, 0.04f), Dark);
            p.Fill(Circle({0.64f, 0.6f}, 0.04f), Dark);
            p.Fill(Ellipse({0.5f, 0.3f}, {0.09f, 0.12f}), Dark);
            break;
        case 4:  // angry
            Emoji(p, Hex(0xF4511E));
            p.Fill(Segment({0.26f, 0.7f}, {0.42f, 0.62f}, 0.03f), Dark);
            p.Fill(Segment({0.74f, 0.7f}, {0.58f, 0.62f}, 0.03f), Dark);
            p.Fill(Circle({0.37f, 0.55f}, 0.05f), Dark);
            p.Fill(Circle({0.63f, 0.55f}, 0.05f), Dark);
            p.Fill(Intersect(Outline(Circle({0.5f, 0.16f}, 0.2f), 0.035f), HalfPlaneY(0.3f)), Dark);
            break;
        case 5:  // cry
            Emoji(p, EmojiYellow);
            p.Fill(
                Intersect(Outline(Circle({0.36f, 0.64f}, 0.08f), 0.03f), HalfPlaneY(0.64f, true)),
                Dark);
            p.Fill(
                Intersect(Outline(Circle({0.64f, 0.64f}, 0.08f), 0.03f), HalfPlaneY(0.64f, true)),
                Dark);
            p.Fill(Ellipse({0.3f, 0.42f}, {0.05f, 0.1f}), Hex(0x42A5F5));
            p.Fill(Ellipse({0.7f, 0.42f}, {0.05f, 0.1f}), Hex(0x42A5F5));
            p.Fill(Intersect(Outline(Circle({0.5f, 0.14f}, 0.18f), 0.035f), HalfPlaneY(0.28f)),
                   Dark);
            break;
        case 6:  // dead
            Emoji(p, Hex(0xC5E1A5));
            for (float x : {0.36f, 0.64f}) {
                p.Fill(Union(Segment({x - 0.07f, 0.53f}, {x + 0.07f, 0.67f}, 0.025f),
                             Segment({x - 0.07f, 0.67f}, {x + 0.07f, 0.53f}, 0.025f)),
                       Dark);
            }
            p.Fill(Segment({0.36f, 0.3f}, {0.64f, 0.3f}, 0.03f), Dark);
            break;
        default:  // cool
            Emoji(p, EmojiYellow);
            p.Fill(Union(Box({0.34f, 0.6f}, {0.13f, 0.08f}, 0.05f),
                         Union(Box({0.66f, 0.6f}, {0.13f, 0.08f}, 0.05f),
                               Box({0.5f, 0.65f}, {0.36f, 0.02f}))),
                   Dark);
            p.Fill(Smile(0.24f, 0.18f, 0.035f), Dark);
            break;
    }
}

void Target(Painter& p) {
    p.Fill(Circle({0.5f, 0.5f}, 0.44f), Hex(0xE53935));
    p.Fill(Circle({0.5f, 0.5f}, 0.32f), White);
    p.Fill(Circle({0.5f, 0.5f}, 0.2f), Hex(0xE53935));
    p.Fill(Circle({0.5f, 0.5f}, 0.08f), White);
}

void Chest(Painter& p) {
    p.Fill(Box({0.5f, 0.32f}, {0.38f, 0.2f}, 0.03f), Hex(0x8D5524));
    p.Fill(Intersect(Ellipse({0.5f, 0.52f}, {0.38f, 0.2f}), HalfPlaneY(0.52f)), Hex(0xA0522D));
    p.Fill(Box({0.5f, 0.52f}, {0.4f, 0.03f}), GoldDark);
    p.Fill(Box({0.5f, 0.45f}, {0.06f, 0.08f}, 0.02f), Gold);
}

void HotDog(Painter& p) {
    p.Fill(Segment({0.16f, 0.42f}, {0.84f, 0.42f}, 0.15f), Hex(0xF0B060));
    p.Fill(Segment({0.12f, 0.5f}, {0.88f, 0.5f}, 0.08f), Hex(0xC0392B));
    p.Fill(Segment({0.2f, 0.52f}, {0.8f, 0.52f}, 0.015f), Hex(0xFFD600));
}

void Sting(Painter& p) {
    p.Fill(Polygon({{0.5f, 0.06f}, {0.62f, 0.6f}, {0.38f, 0.6f}}), Hex(0x37474F));
    p.Fill(Ellipse({0.5f, 0.72f}, {0.2f, 0.18f}), Hex(0xFFC400));
    p.Fill(Intersect(Ellipse({0.5f, 0.72f}, {0.2f, 0.18f}), Box({0.5f, 0.72f}, {0.3f, 0.04f})),
           Dark);
}

void Wing(Painter& p) {
    p.Fill(Ellipse({0.56f, 0.58f}, {0.34f, 0.2f}), Color{0.85f, 0.95f, 1, 0.9f});
    p.Fill(Ellipse({0.42f, 0.36f}, {0.24f, 0.14f}), Color{0.85f, 0.95f, 1, 0.9f});
    p.Fill(Outline(Ellipse({0.56f, 0.58f}, {0.34f, 0.2f}), 0.015f), Hex(0x607D8B));
    p.Fill(Outline(Ellipse({0.42f, 0.36f}, {0.24f, 0.14f}), 0.015f), Hex(0x607D8B));
}

struct Recipe {
    const char* Name;
    std::function<void(Painter&)> Paint;
    float Border = 0;  // sliced border in pixels on every side
};

std::vector<Recipe> Recipes() {
    return {
        {"coin", Coin},
        {"key", Key},
        {"lock", [](Painter& p) { LockShape(p, false); }},
        {"hive", Hive},
        {"heart", Heart},
        {"star", Star},
        {"bee", Bee},
        {"skull", Skull},
        {"check", Check},
        {"cross", Cross},
        {"arrow", Arrow},
        {"circle",
         [](Painter& p) {
             p.Fill(Circle({0.5f, 0.5f}, 0.48f), White);
         }},
        {"ring",
         [](Painter& p) {
             p.Fill(Outline(Circle({0.5f, 0.5f}, 0.42f), 0.06f), White);
         }},
        {"rounded", [](Painter& p) { Rounded(p, false); }, 44},
        {"rounded_outline", [](Painter& p) { Rounded(p, true); }, 44},
        {"button", ButtonShape, 44},
        {"hand", Hand},
        {"video", Video},
        {"gift", Gift},
        {"crown", Crown},
        {"lightning", Lightning},
        {"trophy", Trophy},
        {"gear", Gear},
        {"sound_on", [](Painter& p) { Sound(p, true); }},
        {"sound_off", [](Painter& p) { Sound(p, false); }},
        {"vibrate_on", [](Painter& p) { Vibrate(p, true); }},
        {"vibrate_off", [](Painter& p) { Vibrate(p, false); }},
        {"play", Play},
        {"pause", Pause},
        {"home", Home},
        {"refresh", Refresh},
        {"shop", Shop},
        {"dot",
         [](Painter& p) {
             p.Fill(Circle({0.5f, 0.5f}, 0.25f), White);
         }},
        {"emoji_happy", [](Painter& p) { EmojiFaces(p, 0); }},
        {"emoji_laugh", [](Painter& p) { EmojiFaces(p, 1); }},
        {"emoji_love", [](Painter& p) { EmojiFaces(p, 2); }},
        {"emoji_shock", [](Painter& p) { EmojiFaces(p, 3); }},
        {"emoji_angry", [](Painter& p) { EmojiFaces(p, 4); }},
        {"emoji_cry", [](Painter& p) { EmojiFaces(p, 5); }},
        {"emoji_dead", [](Painter& p) { EmojiFaces(p, 6); }},
        {"emoji_cool", [](Painter& p) { EmojiFaces(p, 7); }},
        {"target", Target},
        {"chest", Chest},
        {"hotdog", HotDog},
        {"glow",
         [](Painter& p) {
             p.Glow({0.5f, 0.5f}, 0.5f, White, 1.6f);
         }},
        {"shadow",
         [](Painter& p) {
             p.Glow({0.5f, 0.5f}, 0.5f, Color{0, 0, 0, 0.6f}, 1.0f);
         }},
        {"pill",
         [](Painter& p) {
             p.Fill(Box({0.5f, 0.5f}, {0.49f, 0.25f}, 0.25f), White);
         },
         32},
        {"triangle",
         [](Painter& p) {
             p.Fill(Polygon({{0.08f, 0.12f}, {0.92f, 0.12f}, {0.5f, 0.9f}}), White);
         }},
        {"sting", Sting},
        {"wing", Wing},
        {"lock_open", [](Painter& p) { LockShape(p, true); }},
        {"settings", Gear},
    };
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

SpriteAtlas::SpriteAtlas() : pixels_(static_cast<std::size_t>(Size * Size) * 4, 0) {
    const int perRow = Size / Cell;
    const auto recipes = Recipes();
    const float inset = 1.0f / Size;  // half a texel each side keeps neighbours from bleeding in
    for (std::size_t i = 0; i < recipes.size(); ++i) {
        const int left = static_cast<int>(i % perRow) * Cell;
        const int bottom = static_cast<int>(i / perRow) * Cell;
        Painter painter(Cell);
        recipes[i].Paint(painter);
        painter.Store(pixels_, Size, left, bottom);
        SpriteInfo info;
        info.Name = recipes[i].Name;
        info.Index = static_cast<int>(i);
        const float cell = static_cast<float>(Cell) / Size;
        info.Uv =
            Rect{static_cast<float>(left) / Size + inset, static_cast<float>(bottom) / Size + inset,
                 cell - 2 * inset, cell - 2 * inset};
        info.Pixels = Vector2(Cell, Cell);
        const float b = recipes[i].Border;
        info.Border = Vector4(b, b, b, b);
        sprites_.push_back(std::move(info));
    }
    // The last cell is solid white.
    const int left = Size - Cell, bottom = Size - Cell;
    for (int y = bottom; y < Size; ++y) {
        for (int x = left; x < Size; ++x) {
            std::fill_n(&pixels_[static_cast<std::size_t>(y * Size + x) * 4], 4, std::uint8_t{255});
        }
    }
    whiteUv_ = Vector2((left + Cell * 0.5f) / Size, (bottom + Cell * 0.5f) / Size);
}

const SpriteInfo* SpriteAtlas::Find(std::string_view name) const {
    const std::string wanted = Lower(name);
    for (const SpriteInfo& sprite : sprites_) {
        if (sprite.Name == wanted)
            return &sprite;
    }
    return nullptr;
}

const SpriteInfo* SpriteAtlas::At(int index) const {
    if (index < 0 || index >= static_cast<int>(sprites_.size()))
        return nullptr;
    return &sprites_[static_cast<std::size_t>(index)];
}

Vector4 SpriteAtlas::PixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= Size || y >= Size)
        return Vector4(0);
    const std::uint8_t* p = &pixels_[static_cast<std::size_t>(y * Size + x) * 4];
    return Vector4(p[0], p[1], p[2], p[3]) / 255.0f;
}

}  // namespace render
