// Flight steering: the pitch limiter, the drag-to-turn rule through the real pointer, the launch's
// speed sequence and when steering is handed over.

#include <vector>

#include "bee_fixture.h"
#include "game/level/PlayerMoveController.h"
#include "platform/graphics.h"

namespace {

TEST(ClampAngle, KeepsTheNoseWithinFortyDegreesOfLevel) {
    struct Case {
        float angle, expected;
    };
    const std::vector<Case> cases = {
        {-10, 350}, {200, 320}, {30, 30}, {90, 40},   {41, 40},   {300, 320},
        {350, 350}, {0, 0},     {40, 40}, {320, 320}, {181, 320}, {-90, 320},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(PlayerMoveController::ClampAngle(c.angle, -40, 40), c.expected) << c.angle;
    }
}

class Steering : public BeeTest {
protected:
    void SetUp() override {
        BeeTest::SetUp();
        // Nobody near: the bee flies freely.
        LoadLevel(Vector3(0, 1.5f, 0), {PersonAt("Far", Vector3(0, 0, 60))});
    }
    Vector3 Euler() const { return bee_->GetTransform().LocalEulerAngles(); }
    void Move(Vector2 to) {
        pointer_ = to;
        engine_->SetPointer(true, to);
        Frames();
    }
};

TEST_F(Steering, TheLaunchBoostsThenCruisesThenHandsOverSteering) {
    const float cruise = manager_->DefaultSpeed;
    StartGame();  // the tap's frame, then the frame the game state is entered
    EXPECT_TRUE(steering_->Enabled());
    EXPECT_FLOAT_EQ(steering_->Speed(), cruise * 3);
    EXPECT_FALSE(steering_->AllowMovement());
    EXPECT_TRUE(bee_->Mesh->ActiveSelf());

    ASSERT_TRUE(RunUntil([&] { return steering_->Speed() == cruise; }, 0.2));
    EXPECT_FALSE(steering_->AllowMovement());
    ASSERT_TRUE(RunUntil([&] { return steering_->AllowMovement(); }, 1.0));
    EXPECT_FLOAT_EQ(steering_->Speed(), cruise);
    EXPECT_FLOAT_EQ(bee_->Trail->GetTime(), 1);
}

TEST_F(Steering, TheBeeFliesAlongItsNoseAndIsNeverPushed) {
    StartAndWaitForSteering();
    const Vector3 before = bee_->GetTransform().Position();
    Frames(60);
    const Vector3 after = bee_->GetTransform().Position();
    EXPECT_NEAR(after.z - before.z, manager_->DefaultSpeed * 1.0f, 0.05f);
    EXPECT_NEAR(after.x, before.x, 1e-4f);
    EXPECT_NEAR(after.y, before.y, 1e-4f);
}

TEST_F(Steering, AFullWidthDragToTheRightTurnsTheBee175Degrees) {
    StartAndWaitForSteering();
    Move(Vector2(0, 960));  // touch-down: no turn
    EXPECT_NEAR(Euler().y, 0, 1e-3f);
    Move(Vector2(1080, 960));  // the whole picture's width
    EXPECT_NEAR(Euler().y, 175, 1e-2f);
    EXPECT_NEAR(Euler().x, 0, 1e-3f);
    EXPECT_NEAR(Euler().z, 0, 1e-3f);
}

TEST_F(Steering, DraggingHalfTheHeightUpRaisesTheNoseUpToTheLimit) {
    StartAndWaitForSteering();
    Move(Vector2(540, 500));
    Move(Vector2(540, 500 + 960));  // 87.5 degrees asked, 40 allowed
    EXPECT_NEAR(Euler().x, 320, 1e-2f);
    Move(Vector2(540, 500 + 960 - 192));  // a tenth of the height down: 17.5 degrees back
    EXPECT_NEAR(Euler().x, 337.5f, 1e-2f);
}

TEST_F(Steering, LiftingTheFingerAndTouchingDownElsewhereDoesNotTurn) {
    StartAndWaitForSteering();
    Move(Vector2(200, 800));
    Move(Vector2(300, 800));
    const float yaw = Euler().y;
    EXPECT_GT(yaw, 1.0f);
    Release();
    Move(Vector2(900, 300));  // far away, but a new touch
    EXPECT_NEAR(Euler().y, yaw, 1e-3f);
    EXPECT_NEAR(Euler().x, 0, 1e-3f);
}

TEST_F(Steering, TheFingerDoesNotSteerBeforeTheHandOverAndAPitchIsOnlyCorrectedThen) {
    StartGame();
    bee_->GetTransform().SetLocalEulerAngles(Vector3(60, 0, 0));
    Move(Vector2(100, 900));
    Move(Vector2(800, 900));
    EXPECT_FALSE(steering_->AllowMovement());
    EXPECT_NEAR(Euler().y, 0, 1e-3f);
    EXPECT_NEAR(Euler().x, 60, 1e-3f);

    // Holding still until steering is allowed: its first frame takes the pointer as the
    // reference, so there is no jump, and the pitch is clamped.
    ASSERT_TRUE(RunUntil([&] { return steering_->AllowMovement(); }, 1.0));
    Frames();
    EXPECT_NEAR(Euler().y, 0, 1e-3f);
    EXPECT_NEAR(Euler().x, 40, 1e-3f);
}

TEST_F(Steering, TheTurnDependsOnTheDistanceDraggedNotOnTime) {
    StartAndWaitForSteering();
    Time::SetTimeScale(0.2f);
    Move(Vector2(540, 960));
    Move(Vector2(540 + 108, 960));  // a tenth of the width
    EXPECT_NEAR(Euler().y, 17.5f, 1e-2f);
}

}  // namespace
