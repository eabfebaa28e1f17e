// The target indicator of the in-level screen: its size and spin by distance, hiding near the
// person, sitting over a person in view, sticking to the border with an arrow for a person out of
// view or behind the camera, the padding scaled to the screen width, and following the game
// manager's choice of target until the level ends.

#include <string>
#include <vector>

#include "camera_fixture.h"
#include "game/level/TargetIndicator.h"
#include "platform/screen.h"
#include "platform/ui.h"

namespace {

TEST(IndicatorPlacement, APointBehindTheCameraIsMirroredAndPushedToTheRightOrTopBorder) {
    struct Case {
        Vector2 behind;
        Vector3 inverted;
        Vector3 placed;
    };
    const std::vector<Case> cases = {
        {{0.3f, 0.6f}, {0.7f, 0.4f, 0}, {1, 0.4f, 0}},    // the right border, 40 % up
        {{1.5f, 0.5f}, {-0.5f, 0.5f, 0}, {-0.5f, 1, 0}},  // pushed to the top
        {{2.0f, 0.9f}, {-1, 0.1f, 0}, {-1, 0.1f, 0}},     // |-1| outweighs 0.1: unchanged
        {{0.2f, 0.2f}, {0.8f, 0.8f, 0}, {1, 1, 0}},       // equal: the top-right corner
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.behind.x) + ", " + std::to_string(c.behind.y));
        const Vector3 inverted = TargetIndicator::Vector3Invert(Vector3(c.behind, -3));
        EXPECT_NEAR(inverted.x, c.inverted.x, 1e-6f);
        EXPECT_NEAR(inverted.y, c.inverted.y, 1e-6f);
        EXPECT_EQ(inverted.z, 0);
        const Vector3 placed = TargetIndicator::Vector3FixEdge(inverted);
        EXPECT_NEAR(placed.x, c.placed.x, 1e-6f);
        EXPECT_NEAR(placed.y, c.placed.y, 1e-6f);
    }
    EXPECT_EQ(TargetIndicator::Vector3Max(Vector3(-1, 0.1f, 9)), 0.1f) << "z takes no part";
    EXPECT_EQ(TargetIndicator::Vector3Min(Vector3(0.4f, 0.7f, -9)), 0.0f) << "never above 0";
    EXPECT_EQ(TargetIndicator::Vector3Min(Vector3(-0.5f, 0.7f, 0)), -0.5f);
    EXPECT_EQ(TargetIndicator::DirectionPreference(-1, 0.1f), 1.0f);
    EXPECT_EQ(TargetIndicator::DirectionPreference(-0.2f, -0.6f), 0.6f);
}

class IndicatorPadding : public GameTest {};

TEST_F(IndicatorPadding, ScalesWithTheScreenWidthOnBothAxes) {
    struct Case {
        int width;
        Vector2 padding;
    };
    for (const Case& c : {Case{1920, {160, 240}}, Case{480, {40, 60}}, Case{960, {80, 120}}}) {
        engine_->SetScreenSize(c.width, 1080);
        TargetIndicator* indicator =
            GameObject::Create("Indicator")->AddComponent<TargetIndicator>();
        indicator->padding = Vector2(80, 120);
        indicator->UpdateRes();
        EXPECT_FLOAT_EQ(indicator->padding.x, c.padding.x) << c.width;
        EXPECT_FLOAT_EQ(indicator->padding.y, c.padding.y) << c.width;
    }
}

class IndicatorTest : public ForestLevelTest {
protected:
    void SetUp() override {
        ForestLevelTest::SetUp();
        LoadForest(Vector3(0, 1.5f, 0), {PersonAt("First", Vector3(10, 0, 60)),
                                         PersonAt("Second", Vector3(-10, 0, 60))});
        StartAndWaitForSteering();
        // The bee and the camera hold still where the test puts them.
        steering_->SetEnabled(false);
        arm_->SetEnabled(false);
        arm_->GetTransform().SetPositionAndRotation(Vector3(0, 2, 0), Quat::Identity);
        indicator_ = FindObjectOfType<TargetIndicator>();
        ASSERT_NE(indicator_, nullptr) << "the in-level screen is open";
        ASSERT_TRUE(indicator_->RectTransform && indicator_->Icon && indicator_->Arrow);
        indicator_->Offset = Vec3::Zero;
        first_ = Person("First");
        ASSERT_EQ(indicator_->Target.Get(), &first_->GetTransform());
        Frames();
    }

    // Puts the first person at a viewport point (z: depth, negative behind the camera) and the
    // bee `beeDistance` from it, and runs a frame.
    void Place(Vector3 viewport, float beeDistance = 30) {
        const Vector3 at = camera_->ViewportToWorldPoint(viewport);
        first_->GetTransform().SetPosition(at);
        bee_->GetTransform().SetPosition(at + Vector3(0, beeDistance, 0));
        Frames();
    }
    Vector2 Shown() const {
        const Vector3 p = indicator_->RectTransform->GetTransform().Position();
        return Vector2(p.x, p.y);
    }
    bool IconShown() const { return indicator_->Icon->Enabled(); }
    bool ArrowShown() const { return indicator_->Arrow->ActiveSelf(); }

    TargetIndicator* indicator_ = nullptr;
    Target* first_ = nullptr;
    // The scene's padding on a 1080 screen: vertically it keeps the indicator below the in-level
    // screen's keys, portrait and progress marks.
    const Vector2 padding_{70 * 1.125f, 480 * 1.125f};
};

TEST_F(IndicatorTest, ThePaddingWasScaledOnceForTheScreen) {
    EXPECT_FLOAT_EQ(indicator_->padding.x, padding_.x);
    EXPECT_FLOAT_EQ(indicator_->padding.y, padding_.y);
    EXPECT_EQ(indicator_->Camera.Get(), camera_);
}

TEST_F(IndicatorTest, TheIndicatorGrowsAndSpinsWithDistance) {
    struct Case {
        float distance;
        float scale;
    };
    for (const Case& c : {Case{20, 1}, Case{7, 0.7f}}) {
        SCOPED_TRACE(c.distance);
        Place(Vector3(0.5f, 0.5f, 30), c.distance);
        const Vector3 scale = indicator_->RectTransform->GetTransform().LocalScale();
        EXPECT_NEAR(scale.x, c.scale, 1e-5f);
        EXPECT_NEAR(scale.z, c.scale, 1e-5f);
        EXPECT_TRUE(IconShown());

        Transform& icon = indicator_->Icon->GetTransform();
        const Vector3 right = icon.Right();
        Frames(30);  // half a second
        const Quaternion turn = Quat::AngleAxis(-150 * c.scale * 0.5f, Vec3::Forward);
        const Vector3 expected = Quat::Rotate(turn, right);
        EXPECT_LT(Vec3::Distance(icon.Right(), expected), 1e-3f)
            << "turned clockwise by " << 150 * c.scale << " degrees per second";
    }
}

TEST_F(IndicatorTest, WithinFiveUnitsNothingShowsAndThePositionStays) {
    Place(Vector3(0.3f, 0.7f, 30), 20);
    const Vector2 before = Shown();
    for (float distance : {5.0f, 3.0f}) {
        Place(Vector3(0.8f, 0.2f, 30), distance);
        EXPECT_FALSE(IconShown()) << distance;
        EXPECT_FALSE(ArrowShown()) << distance;
        EXPECT_EQ(Shown(), before) << "not moved at " << distance;
    }
}

TEST_F(IndicatorTest, APersonInViewHasTheIndicatorOverItAndNoArrow) {
    Place(Vector3(0.3f, 0.7f, 30));
    EXPECT_NEAR(Shown().x, 0.3f * 1080, 0.05f);
    EXPECT_NEAR(Shown().y, 0.7f * 1920, 0.05f);
    EXPECT_TRUE(IconShown());
    EXPECT_FALSE(ArrowShown());
}

TEST_F(IndicatorTest, APersonOnTheRightBorderIsOutOfViewAndTheArrowPointsAtTheBorder) {
    // Just inside, then on the border itself (x = 1 as far as the projection goes).
    Place(Vector3(0.99f, 0.5f, 30));
    EXPECT_TRUE(indicator_->IsInView());
    EXPECT_FALSE(ArrowShown());
    Vector3 onBorder = camera_->ViewportToWorldPoint(Vector3(1, 0.5f, 30));
    while (camera_->WorldToViewportPoint(onBorder).x < 1)
        onBorder += camera_->GetTransform().Right() * 1e-5f;
    ASSERT_LT(camera_->WorldToViewportPoint(onBorder).x, 1.0f + 1e-5f);
    first_->GetTransform().SetPosition(onBorder);
    Frames();
    EXPECT_FALSE(indicator_->IsInView());
    EXPECT_TRUE(ArrowShown());
    EXPECT_NEAR(Shown().x, 1080 - padding_.x, 0.05f);
    EXPECT_NEAR(Shown().y, 960, 0.5f);
    Frames();
    // From the screen centre toward the indicator: straight to the right.
    const Vector3 arrow = indicator_->Arrow->GetTransform().Right();
    EXPECT_NEAR(arrow.x, 1, 1e-3f);
    EXPECT_NEAR(arrow.y, 0, 1e-3f);
}

TEST_F(IndicatorTest, APersonBehindTheCameraIsShownOnTheBorderTowardWhichToTurn) {
    struct Case {
        Vector2 behind;
        Vector2 shown;
    };
    const std::vector<Case> cases = {
        {{0.3f, 0.6f}, {1080 - padding_.x, 0.4f * 1920}},  // right border, 40 % up
        {{1.5f, 0.5f}, {padding_.x, 1920 - padding_.y}},   // the top-left corner
        {{2.0f, 0.7f}, {padding_.x, 0.3f * 1920}},         // left border, 30 % up
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.behind.x) + ", " + std::to_string(c.behind.y));
        Place(Vector3(c.behind, -20));
        EXPECT_NEAR(Shown().x, c.shown.x, 0.5f);
        EXPECT_NEAR(Shown().y, c.shown.y, 0.5f);
        EXPECT_TRUE(ArrowShown());
        Frames();
        const Vector2 centre(540, 960);
        const Vector2 toward = glm::normalize(Shown() - centre);
        const Vector3 arrow = indicator_->Arrow->GetTransform().Right();
        EXPECT_NEAR(arrow.x, toward.x, 1e-3f);
        EXPECT_NEAR(arrow.y, toward.y, 1e-3f);
    }
}

TEST_F(IndicatorTest, ItPointsAtEachNewTargetHidesOutsidePlayAndGoesAwayAtTheEnd) {
    Place(Vector3(0.5f, 0.5f, 30));
    first_->IsDead = true;
    manager_->EliminateTarget(first_);
    EXPECT_EQ(indicator_->Target.Get(), &Person("Second")->GetTransform());

    machine_->CurrentState = &machine_->MenuState;
    Frames();
    EXPECT_FALSE(IconShown()) << "only during play";
    machine_->CurrentState = &machine_->GameState;
    Frames();
    EXPECT_TRUE(IconShown());

    manager_->EndLevel(true);
    EXPECT_FALSE(indicator_->GetGameObject().ActiveSelf());
}

}  // namespace
