// Canvases and rectangle transforms on live scene objects: the scale factor, where elements land in
// pixels, world corners, and how the layout follows screen, parent and Transform changes.

#include <array>
#include <cmath>

#include "ui_fixture.h"

namespace {

testing::AssertionResult NearCorners(const std::array<Vector3, 4>& actual, Vector2 min, Vector2 max,
                                     float tolerance) {
    // Bottom-left, top-left, top-right, bottom-right.
    const std::array<Vector2, 4> expected = {Vector2(min.x, min.y), Vector2(min.x, max.y),
                                             Vector2(max.x, max.y), Vector2(max.x, min.y)};
    for (int i = 0; i < 4; ++i) {
        if (std::fabs(actual[i].x - expected[i].x) > tolerance ||
            std::fabs(actual[i].y - expected[i].y) > tolerance) {
            return testing::AssertionFailure()
                   << "corner " << i << " is (" << actual[i].x << ", " << actual[i].y
                   << "), expected (" << expected[i].x << ", " << expected[i].y << ")";
        }
    }
    return testing::AssertionSuccess();
}

TEST_F(UiTest, PortraitCanvasScaleFactorWeighsWidthAndHeightEqually) {
    Canvas& canvas = MakeCanvas();
    struct Case {
        int W, H;
        float Scale;
    };
    for (const Case c : {Case{1080, 1920, 1.0f}, Case{1080, 2340, std::sqrt(2340.0f / 1920.0f)},
                         Case{540, 960, 0.5f}}) {
        Screen(c.W, c.H);
        Frames();
        EXPECT_NEAR(canvas.ScaleFactor(), c.Scale, 1e-6f) << c.W << "x" << c.H;
        EXPECT_NEAR(canvas.CanvasSize().x, c.W / c.Scale, 1e-2f);
        EXPECT_NEAR(canvas.CanvasSize().y, c.H / c.Scale, 1e-2f);
        // The canvas covers the screen: its corners are the screen's corners in pixels.
        EXPECT_TRUE(NearCorners(canvas.GetComponent<RectTransform>()->GetWorldCorners(), {0, 0},
                                {static_cast<float>(c.W), static_cast<float>(c.H)}, 1e-2f))
            << c.W << "x" << c.H;
    }
}

TEST_F(UiTest, LandscapeReferenceMatchingHalfWay) {
    Canvas& canvas = MakeCanvas();
    canvas.SetReferenceResolution({1920, 1080});
    Screen(2560, 1080);
    EXPECT_NEAR(canvas.ScaleFactor(), 1.1547005f, 1e-6f);
    EXPECT_NEAR(canvas.CanvasSize().x, 2217.0f, 0.05f);
    EXPECT_NEAR(canvas.CanvasSize().y, 935.3f, 0.05f);
    canvas.SetScaleMode(CanvasScaleMode::ConstantPixelSize);
    canvas.SetConstantScaleFactor(2);
    EXPECT_EQ(canvas.ScaleFactor(), 2);
}

TEST_F(UiTest, TopRightBadgeLandsOnItsPixels) {
    Canvas& canvas = MakeCanvas();
    canvas.SetReferenceResolution({1920, 1080});
    Screen(1280, 720);  // scale 2/3, canvas 1920 x 1080 units
    RectTransform& badge =
        MakeElement("Badge", canvas, {1, 1}, {1, 1}, {1, 1}, {-20, -20}, {200, 100});
    EXPECT_EQ(badge.GetRect(), (Rect{-200, -100, 200, 100}));
    EXPECT_TRUE(
        NearCorners(badge.GetWorldCorners(), {1133.333f, 640}, {1266.667f, 706.667f}, 1e-2f));
    // Its pivot (the Transform's position) is the badge's top-right corner.
    const Vector3 pivot = badge.GetTransform().Position();
    EXPECT_NEAR(pivot.x, 1266.667f, 1e-2f);
    EXPECT_NEAR(pivot.y, 706.667f, 1e-2f);
}

TEST_F(UiTest, StretchedBottomBarKeepsItsMargins) {
    Canvas& canvas = MakeCanvas();
    canvas.SetReferenceResolution({1920, 1080});
    Screen(1920, 1080);
    RectTransform& bar = MakeElement("Bar", canvas, {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {-40, 80});
    EXPECT_EQ(bar.Size(), Vector2(1880, 80));
    EXPECT_TRUE(NearCorners(bar.GetWorldCorners(), {20, 10}, {1900, 90}, 1e-3f));
    EXPECT_EQ(bar.OffsetMin(), Vector2(20, 10));
    EXPECT_EQ(bar.OffsetMax(), Vector2(-20, 90));

    // A wider screen stretches it at the next layout; the margins stay 20 units.
    Screen(2560, 1080);
    Frames();
    const float s = canvas.ScaleFactor();
    const float width = canvas.CanvasSize().x;
    EXPECT_TRUE(NearCorners(bar.GetWorldCorners(), Vector2(20, 10) * s, Vector2(width - 20, 90) * s,
                            1e-2f));
}

TEST_F(UiTest, MarginsSetThroughOffsetsKeepTheOtherCorner) {
    Canvas& canvas = MakeCanvas();
    RectTransform& panel =
        MakeElement("Panel", canvas, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    panel.SetOffsetMin({30, 40});
    EXPECT_TRUE(NearCorners(panel.GetWorldCorners(), {30, 40}, {1080, 1920}, 1e-3f));
    panel.SetOffsetMax({-50, -60});
    EXPECT_TRUE(NearCorners(panel.GetWorldCorners(), {30, 40}, {1030, 1860}, 1e-3f));
    panel.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 500);
    EXPECT_EQ(panel.Size().x, 500);
}

TEST_F(UiTest, ChildrenFollowTheirParentsRectangle) {
    Canvas& canvas = MakeCanvas();
    RectTransform& panel = MakeBox("Panel", canvas, {0, 0}, {400, 200});
    // A child anchored to the panel's top-left corner, and one stretched over the whole panel.
    RectTransform& corner =
        MakeElement("Corner", panel, {0, 1}, {0, 1}, {0, 1}, {10, -10}, {50, 50});
    RectTransform& fill = MakeElement("Fill", panel, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    EXPECT_TRUE(NearCorners(corner.GetWorldCorners(), {350, 1000}, {400, 1050}, 1e-3f));
    EXPECT_TRUE(NearCorners(fill.GetWorldCorners(), {340, 860}, {740, 1060}, 1e-3f));

    panel.SetSizeDelta({600, 300});
    EXPECT_TRUE(NearCorners(corner.GetWorldCorners(), {250, 1050}, {300, 1100}, 1e-3f));
    EXPECT_TRUE(NearCorners(fill.GetWorldCorners(), {240, 810}, {840, 1110}, 1e-3f));
    // Only the layout moved them: their own values are unchanged.
    EXPECT_EQ(corner.AnchoredPosition(), Vector2(10, -10));
    EXPECT_EQ(fill.SizeDelta(), Vector2(0, 0));
}

TEST_F(UiTest, TransformAndAnchoredPositionStayInStep) {
    Canvas& canvas = MakeCanvas();
    RectTransform& box =
        MakeElement("Box", canvas, {0, 0}, {0, 0}, {0.5f, 0.5f}, {100, 200}, {50, 50});
    // Anchored at the canvas's bottom-left corner, which sits at (-540, -960) in canvas space.
    EXPECT_EQ(box.GetTransform().LocalPosition(), Vector3(-440, -760, 0));
    EXPECT_EQ(box.GetTransform().Position(), Vector3(100, 200, 0));

    // Moving the Transform (in pixels, as the target indicator does) moves the anchored position.
    box.GetTransform().SetPosition({300, 400, 0});
    EXPECT_EQ(box.AnchoredPosition(), Vector2(300, 400));
    // And a later layout keeps it there.
    Frames();
    EXPECT_EQ(box.GetTransform().Position(), Vector3(300, 400, 0));

    box.SetAnchoredPosition({10, 20});
    EXPECT_EQ(box.GetTransform().Position(), Vector3(10, 20, 0));
    // Changing the pivot keeps the anchored position: the rectangle moves around it.
    box.SetPivot({0, 0});
    EXPECT_EQ(box.AnchoredPosition(), Vector2(10, 20));
    EXPECT_TRUE(NearCorners(box.GetWorldCorners(), {10, 20}, {60, 70}, 1e-4f));
}

TEST_F(UiTest, WorldCornersUseTheTransformsRotationAndScale) {
    Canvas& canvas = MakeCanvas();
    RectTransform& box = MakeElement("Box", canvas, {0, 0}, {0, 0}, {0, 0}, {100, 100}, {40, 20});
    box.GetTransform().SetLocalScale({2, 2, 1});
    box.GetTransform().SetLocalEulerAngles({0, 0, 90});
    const std::array<Vector3, 4> c = box.GetWorldCorners();
    // Scaled to 80 x 40 pixels about the pivot at (100, 100), then a positive z turn (x toward +y).
    const Vector2 expected[4] = {{100, 100}, {60, 100}, {60, 180}, {100, 180}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(c[i].x, expected[i].x, 1e-3f) << "corner " << i;
        EXPECT_NEAR(c[i].y, expected[i].y, 1e-3f) << "corner " << i;
    }
    // The hit test follows the turned rectangle.
    EXPECT_TRUE(box.ContainsScreenPoint({70, 170}));
    EXPECT_FALSE(box.ContainsScreenPoint({130, 110}));  // where it would be unturned
}

TEST_F(UiTest, InstantiatedTemplateIsLaidOutInItsNewParent) {
    Canvas& canvas = MakeCanvas();
    RectTransform& left = MakeElement("Left", canvas, {0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {200, 0});
    RectTransform& right =
        MakeElement("Right", canvas, {1, 0}, {1, 1}, {1, 0.5f}, {0, 0}, {200, 0});
    RectTransform& item =
        MakeElement("Item", left, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -5}, {20, 10});
    RectTransform* copy = Instantiate(&item, &right.GetTransform());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(NearCorners(item.GetWorldCorners(), {90, 1905}, {110, 1915}, 1e-3f));
    EXPECT_TRUE(NearCorners(copy->GetWorldCorners(), {970, 1905}, {990, 1915}, 1e-3f));
    EXPECT_EQ(copy->AnchoredPosition(), Vector2(0, -5));
}

TEST_F(UiTest, ScreenPointsMapIntoTheRectanglesPlane) {
    Canvas& canvas = MakeCanvas();
    RectTransform& box = MakeBox("Box", canvas, {0, 0}, {100, 100});
    Vector2 local;
    ASSERT_TRUE(box.ScreenPointToLocal({590, 1000}, local));
    EXPECT_EQ(local, Vector2(50, 40));
    EXPECT_TRUE(box.ContainsScreenPoint({490, 910}));    // lower-left corner: inside
    EXPECT_FALSE(box.ContainsScreenPoint({590, 960}));   // right edge: outside
    EXPECT_FALSE(box.ContainsScreenPoint({540, 1010}));  // top edge: outside
    // Turned edge-on about y, the rectangle has no area on screen.
    box.GetTransform().SetLocalEulerAngles({0, 90, 0});
    EXPECT_FALSE(box.ContainsScreenPoint({540, 960}));
    // A zero scale makes it a point: nothing is inside.
    box.GetTransform().SetLocalEulerAngles({0, 0, 0});
    box.GetTransform().SetLocalScale({0, 0, 0});
    EXPECT_FALSE(box.ContainsScreenPoint({540, 960}));
}

}  // namespace
