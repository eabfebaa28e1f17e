// Canvas scale factors, rectangle placement and the visible part of filled images.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ui/ui_geometry.h"

namespace {

// Checks the UI layout and fill calculations as plain functions, with no canvas or engine running.
// Scale factors and rectangle placement are compared with numbers worked out by hand. The fill
// tests turn an image into a triangle list and judge it by area, by vertex bounds and by whether
// chosen points are covered. Covers tests the triangles themselves, so it can also be held against
// the separate point rule, FillContains, and both must give the same shape.
struct ScaleCase {
    Vector2 Screen;
    Vector2 Reference;
    // Weight between the two side ratios: 0 takes the width's, 1 the height's, 0.5 their geometric
    // mean.
    float Match;
    ScreenMatchMode Mode;
    float Expected;
};

TEST(CanvasScale, FollowsTheScreenMatchRule) {
    // For 2560 x 1080 against 1920 x 1080 the ratios are 1.3333 and 1, and equal weight gives
    // sqrt(1.3333) = 1.1547. Expand takes the smaller ratio and Shrink the larger. A zero side on
    // the screen or the reference gives 1 instead of a zero or infinite scale.
    const ScaleCase cases[] = {
        // A reference of 1920 x 1080 weighed equally.
        {{1280, 720}, {1920, 1080}, 0.5f, ScreenMatchMode::MatchWidthOrHeight, 0.6666667f},
        {{2560, 1080}, {1920, 1080}, 0.5f, ScreenMatchMode::MatchWidthOrHeight, 1.1547005f},
        // The game's portrait canvas: sqrt((w / 1080) * (h / 1920)).
        {{1080, 2340},
         {1080, 1920},
         0.5f,
         ScreenMatchMode::MatchWidthOrHeight,
         std::sqrt(2340.0f / 1920.0f)},
        {{540, 960}, {1080, 1920}, 0.5f, ScreenMatchMode::MatchWidthOrHeight, 0.5f},
        {{1080, 1920}, {1080, 1920}, 0.5f, ScreenMatchMode::MatchWidthOrHeight, 1.0f},
        // Match 0 and 1 follow the width and the height alone.
        {{2560, 1080}, {1920, 1080}, 0.0f, ScreenMatchMode::MatchWidthOrHeight, 2560.0f / 1920.0f},
        {{2560, 1080}, {1920, 1080}, 1.0f, ScreenMatchMode::MatchWidthOrHeight, 1.0f},
        {{2560, 720}, {1920, 1080}, 0.5f, ScreenMatchMode::Expand, 720.0f / 1080.0f},
        {{2560, 720}, {1920, 1080}, 0.5f, ScreenMatchMode::Shrink, 2560.0f / 1920.0f},
        // Nothing to scale by.
        {{0, 720}, {1920, 1080}, 0.5f, ScreenMatchMode::MatchWidthOrHeight, 1.0f},
        {{1280, 720}, {0, 1080}, 0.5f, ScreenMatchMode::MatchWidthOrHeight, 1.0f},
    };
    for (const ScaleCase& c : cases) {
        EXPECT_NEAR(ui::ScaleWithScreenSize(c.Screen, c.Reference, c.Match, c.Mode), c.Expected,
                    1e-6f)
            << c.Screen.x << "x" << c.Screen.y << " mode " << static_cast<int>(c.Mode);
    }
}

TEST(CanvasScale, PortraitCanvasSizeKeepsTheReferenceArea) {
    // Weighing both sides equally keeps the canvas area equal to the reference area.
    const float s = ui::ScaleWithScreenSize({1080, 2340}, {1080, 1920}, 0.5f,
                                            ScreenMatchMode::MatchWidthOrHeight);
    // The squared scale is the product of both side ratios, so dividing the screen area by it
    // leaves the reference area. The tolerance of 1 absorbs float rounding on a value of about two
    // million.
    EXPECT_NEAR((1080.0f / s) * (2340.0f / s), 1080.0f * 1920.0f, 1.0f);
    // The scale is about 1.104, so the canvas becomes narrower than 1080 and taller than 1920.
    EXPECT_NEAR(1080.0f / s, 978.29f, 0.01f);
}

TEST(RectPlacement, TopRightBadge) {
    const Rect canvas{0, 0, 1920, 1080};
    // Both anchors sit on the top right corner, so the size is just the 200 x 100 given. The pivot
    // lands at 1920 - 20 = 1900 and 1080 - 20 = 1060.
    const ui::RectPlacement p =
        ui::PlaceRect(canvas, {1, 1}, {1, 1}, {1, 1}, {-20, -20}, {200, 100});
    EXPECT_EQ(p.PivotPosition, Vector2(1900, 1060));
    EXPECT_EQ(p.Size, Vector2(200, 100));
    // LocalRect is relative to the pivot. With the pivot in the top right corner it runs from
    // (-200, -100) to (0, 0).
    const Vector2 min = p.PivotPosition + p.LocalRect.Min();
    const Vector2 max = p.PivotPosition + p.LocalRect.Max();
    EXPECT_EQ(min, Vector2(1700, 960));
    EXPECT_EQ(max, Vector2(1900, 1060));
    // At scale factor 2/3 the canvas corner maps to pixels by the scale alone.
    const float s = 2.0f / 3.0f;
    EXPECT_NEAR(min.x * s, 1133.33f, 0.01f);
    EXPECT_NEAR(max.x * s, 1266.67f, 0.01f);
    EXPECT_NEAR(min.y * s, 640.0f, 0.01f);
    EXPECT_NEAR(max.y * s, 706.67f, 0.01f);
}

TEST(RectPlacement, StretchedBottomBar) {
    const Rect canvas{0, 0, 1920, 1080};
    // The anchors span the full width and no height, so the given size is added to 1920 x 0: 1920
    // - 40 = 1880 wide and 80 high. The pivot lies midway between the anchors, at x = 960.
    const ui::RectPlacement p =
        ui::PlaceRect(canvas, {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {-40, 80});
    EXPECT_EQ(p.Size, Vector2(1880, 80));
    EXPECT_EQ(p.PivotPosition, Vector2(960, 10));
    EXPECT_EQ(p.PivotPosition + p.LocalRect.Min(), Vector2(20, 10));
    EXPECT_EQ(p.PivotPosition + p.LocalRect.Max(), Vector2(1900, 90));
}

TEST(RectPlacement, ParentRectOffsetByItsPivot) {
    // A centred parent rectangle (pivot 0.5) starts at minus half its size.
    const Rect parent{-500, -250, 1000, 500};
    // Anchors are measured from the parent's lower left corner, not from its origin: -500 + 10 =
    // -490 and -250 + 20 = -230.
    const ui::RectPlacement p = ui::PlaceRect(parent, {0, 0}, {0, 0}, {0, 0}, {10, 20}, {50, 60});
    EXPECT_EQ(p.PivotPosition, Vector2(-490, -230));
    EXPECT_EQ(p.LocalRect, (Rect{0, 0, 50, 60}));
}

// --- fill geometry ---

const Rect kSquare{-50, -50, 100, 100};
// Twice as wide as high, so a fill that treats both axes alike shows up as wrong.
const Rect kWide{0, 0, 200, 100};
const Rect kUv{0, 0, 1, 1};

// Fixes the texture rectangle, image type and fill method, leaving only what the radial tests
// vary.
std::vector<ui::FillVertex> Radial(const Rect& r, int origin, bool clockwise, float amount) {
    return ui::FillTriangles(r, kUv, ImageType::Filled, FillMethod::Radial360, origin, clockwise,
                             amount);
}

// Tells whether a point lies in at least one triangle, taking the vertices three at a time. Points
// on an edge count as inside, and an empty list covers nothing. A triangle wound clockwise does
// not cover its own interior, so the tests also depend on the winding.
bool Covers(const std::vector<ui::FillVertex>& tris, Vector2 p) {
    // Written as i + 2 < size because size() - 2 would wrap round to a huge number for an empty
    // list.
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
        const Vector2 a = tris[i].Position, b = tris[i + 1].Position, c = tris[i + 2].Position;
        // Cross product of the edge a to b with the line from a to p: zero or positive when p is
        // on the edge's line or to its left.
        const float d1 = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        const float d2 = (c.x - b.x) * (p.y - b.y) - (c.y - b.y) * (p.x - b.x);
        const float d3 = (a.x - c.x) * (p.y - c.y) - (a.y - c.y) * (p.x - c.x);
        if (d1 >= 0 && d2 >= 0 && d3 >= 0)
            return true;  // counter-clockwise triangles
    }
    return false;
}

TEST(ImageFill, HorizontalCropsTheRectangleAndTheTexture) {
    struct Case {
        int Origin;
        float XMin, XMax, UMin, UMax;
    };
    // A quarter of 200 is 50. Origin 0 keeps x from 0 to 50 and origin 1 keeps 150 to 200, and the
    // texture range is cut to match, so the picture is cropped and not squeezed.
    for (const Case c : {Case{0, 0, 50, 0, 0.25f}, Case{1, 150, 200, 0.75f, 1}}) {
        const auto tris = ui::FillTriangles(kWide, kUv, ImageType::Filled, FillMethod::Horizontal,
                                            c.Origin, true, 0.25f);
        // Six vertices are two triangles, one rectangle.
        ASSERT_EQ(tris.size(), 6u);
        float xMin = 1e9f, xMax = -1e9f, uMin = 1e9f, uMax = -1e9f, yMin = 1e9f, yMax = -1e9f;
        for (const auto& v : tris) {
            xMin = std::min(xMin, v.Position.x);
            xMax = std::max(xMax, v.Position.x);
            yMin = std::min(yMin, v.Position.y);
            yMax = std::max(yMax, v.Position.y);
            uMin = std::min(uMin, v.Uv.x);
            uMax = std::max(uMax, v.Uv.x);
        }
        EXPECT_EQ(xMin, c.XMin) << "origin " << c.Origin;
        EXPECT_EQ(xMax, c.XMax) << "origin " << c.Origin;
        EXPECT_EQ(uMin, c.UMin) << "origin " << c.Origin;
        EXPECT_EQ(uMax, c.UMax) << "origin " << c.Origin;
        EXPECT_EQ(yMin, 0);  // the full height stays
        EXPECT_EQ(yMax, 100);
        // The bounds alone would not reveal a gap or an overlap between the two triangles; the
        // area does.
        EXPECT_FLOAT_EQ(ui::TriangleArea(tris), 200.0f * 100.0f * 0.25f);
    }
}

TEST(ImageFill, VerticalFromTheTop) {
    const auto tris =
        ui::FillTriangles(kWide, kUv, ImageType::Filled, FillMethod::Vertical, 1, true, 0.4f);
    // Origin 1 fills from the top, so 0.4 of the height keeps y from 60 to 100.
    EXPECT_TRUE(Covers(tris, {100, 90}));
    EXPECT_FALSE(Covers(tris, {100, 50}));
    EXPECT_FLOAT_EQ(ui::TriangleArea(tris), 200.0f * 40.0f);
}

TEST(ImageFill, RadialFromTopClockwiseQuarterIsTheTwelveToThreeQuadrant) {
    const auto tris = Radial(kSquare, static_cast<int>(Origin360::Top), true, 0.25f);
    // A quarter of the 100 x 100 square. The four points below lie one in each quadrant and show
    // which quarter it is.
    EXPECT_FLOAT_EQ(ui::TriangleArea(tris), 2500.0f);
    EXPECT_TRUE(Covers(tris, {20, 30}));    // upper right
    EXPECT_FALSE(Covers(tris, {-20, 30}));  // upper left
    EXPECT_FALSE(Covers(tris, {20, -30}));  // lower right
    EXPECT_FALSE(Covers(tris, {-20, -30}));
    // Counter-clockwise it is the nine-to-twelve quadrant instead.
    const auto ccw = Radial(kSquare, static_cast<int>(Origin360::Top), false, 0.25f);
    EXPECT_TRUE(Covers(ccw, {-20, 30}));
    EXPECT_FALSE(Covers(ccw, {20, 30}));
}

TEST(ImageFill, RadialEighthFromTopEndsAtTheTopRightCornerOfAWideRect) {
    // The amount follows the rectangle's proportions: one eighth reaches the corner. A true 45
    // degree ray from the centre (100, 50) would meet the top edge at x = 150 instead.
    const auto tris = Radial(kWide, static_cast<int>(Origin360::Top), true, 0.125f);
    ASSERT_FALSE(tris.empty());
    // The wedge is the triangle centre, top-middle, top-right corner.
    bool endsAtCorner = false;
    // Looks for the corner among the vertices and checks that it carries the texture's own top
    // right corner.
    for (const auto& v : tris) {
        if (std::fabs(v.Position.x - 200) < 1e-3f && std::fabs(v.Position.y - 100) < 1e-3f) {
            endsAtCorner = true;
            EXPECT_NEAR(v.Uv.x, 1.0f, 1e-6f);
            EXPECT_NEAR(v.Uv.y, 1.0f, 1e-6f);
        }
    }
    EXPECT_TRUE(endsAtCorner);
    EXPECT_NEAR(ui::TriangleArea(tris), 0.5f * 100 * 50, 1e-2f);
    // The diagonal passes y = 75 at x = 150, so this point is above it and inside. A true 45
    // degree wedge would leave it out.
    EXPECT_TRUE(Covers(tris, {150, 95}));
    EXPECT_FALSE(Covers(tris, {195, 60}));  // below the centre-to-corner diagonal
}

TEST(ImageFill, RadialAreaGrowsWithTheAmountFromEveryOrigin) {
    for (int origin = 0; origin < 4; ++origin) {
        for (const bool clockwise : {true, false}) {
            for (const float f : {0.1f, 0.3f, 0.5f, 0.8f, 1.0f}) {
                const auto tris = Radial(kSquare, origin, clockwise, f);
                // On a square, area grows linearly with the angle only at multiples of 1/8; bound
                // it.
                const float area = ui::TriangleArea(tris);
                EXPECT_GT(area, 0.0f);
                // The small factor leaves room for rounding when the full square is summed from
                // several triangles.
                EXPECT_LE(area, 10000.0f * 1.0001f);
                // A straight line through the centre halves the square from any origin, so 0.5 and
                // 1 have exact areas. Comparing floats with == works because the loop uses the
                // same literals.
                if (f == 0.5f || f == 1.0f) {
                    EXPECT_NEAR(area, 10000.0f * f, 1e-2f);
                }
                // The triangles and the point rule agree.
                for (float x = -45; x < 50; x += 10) {
                    // The samples are odd multiples of 5, so none lies on an axis, where the fill
                    // edges run and where counting the border as inside or outside would matter.
                    for (float y = -45; y < 50; y += 10) {
                        const bool inside =
                            ui::FillContains(kSquare, ImageType::Filled, FillMethod::Radial360,
                                             origin, clockwise, f, {x, y});
                        EXPECT_EQ(Covers(tris, {x, y}), inside)
                            << "origin " << origin << " cw " << clockwise << " f " << f << " at "
                            << x << "," << y;
                    }
                }
            }
        }
    }
}

TEST(ImageFill, HalfFromEachOriginKeepsTheSideItStartsFrom) {
    struct Case {
        Origin360 Origin;
        Vector2 Inside, Outside;  // clockwise half
    };
    // Clockwise from the top covers the right half, from the right the lower half, and so on
    // round. Each point lies 30 from the centre, well away from the dividing line.
    const Case cases[] = {
        {Origin360::Top, {30, 0}, {-30, 0}},
        {Origin360::Right, {0, -30}, {0, 30}},
        {Origin360::Bottom, {-30, 0}, {30, 0}},
        {Origin360::Left, {0, 30}, {0, -30}},
    };
    for (const Case& c : cases) {
        const auto tris = Radial(kSquare, static_cast<int>(c.Origin), true, 0.5f);
        EXPECT_TRUE(Covers(tris, c.Inside)) << static_cast<int>(c.Origin);
        EXPECT_FALSE(Covers(tris, c.Outside)) << static_cast<int>(c.Origin);
    }
}

TEST(ImageFill, AmountIsClampedAndZeroDrawsNothing) {
    // Zero must give an empty list rather than triangles without area. The -1 below is clamped to
    // the same result, and 3 is clamped to 1, the full 10000.
    EXPECT_TRUE(Radial(kSquare, 2, true, 0).empty());
    EXPECT_TRUE(Radial(kSquare, 2, true, -1).empty());
    EXPECT_NEAR(ui::TriangleArea(Radial(kSquare, 2, true, 3)), 10000.0f, 1e-2f);
    // Not filled: the whole rectangle whatever the amount.
    const auto simple =
        ui::FillTriangles(kWide, kUv, ImageType::Simple, FillMethod::Radial360, 2, true, 0);
    // A simple image ignores even an amount of 0 and covers 200 * 100.
    EXPECT_FLOAT_EQ(ui::TriangleArea(simple), 20000.0f);
}

}  // namespace
