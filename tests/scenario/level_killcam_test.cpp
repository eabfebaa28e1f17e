// The end of the shipped first level, played by the autopilot through the pointer: the final
// sting slows time to 0.2 and starts the kill cam; the end screens come only after the game
// state's exit has waited 0.25 s of scaled time (1.25 s of real time at that slow motion), closed
// the in-level screen and restored the time scale, and then waited 2.25 s more for the kill cam.

#include "app/autopilot.h"
#include "booted_game.h"
#include "game/flow/GameManager.h"
#include "game/level/CameraFollow.h"
#include "game/level/PlayerController.h"
#include "game/ui/UIPanelGame.h"
#include "platform/time.h"

namespace {

class KillCamEnding : public BootedGame {
protected:
    // Frames with the autopilot flying until `done` holds; false after `seconds` of frames.
    template <class Done>
    bool FlyUntil(Done done, double seconds) {
        return FramesUntil(FramesIn(seconds), done, [&] {
            autopilot_->BeforeFrame();
            Frame();
        });
    }
    double Now() const { return backend_->RealTime(); }

    std::unique_ptr<Autopilot> autopilot_;
};

TEST_F(KillCamEnding, TheEndScreensWaitForTheSlowExitAndThenForTheKillCam) {
    ASSERT_TRUE(BootToMenu());
    GameManager* manager = FindObjectOfType<GameManager>();
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(manager->CameraArm) << "the level's camera arm";
    const CameraFollow& arm = *manager->CameraArm;
    const PlayerController& bee = *manager->PlayerController;
    const int people = manager->AllTargetsCount;
    ASSERT_GE(people, 2);

    Tap(Vector2(540, 960));
    ASSERT_EQ(StateName(), "GameState");
    const VeskStudios::UIPanelGame* panel = FindObjectOfType<VeskStudios::UIPanelGame>();
    ASSERT_NE(panel, nullptr) << "the game state opened the in-level screen";
    autopilot_ = std::make_unique<Autopilot>(*backend_);
    autopilot_->SetEnabled(true);

    // The final sting: once the sting before it has ended, the bee touches the last person.
    ASSERT_TRUE(FlyUntil(
        [&] { return manager->EliminatedTargetsCount == people - 1 && !bee.Sting.IsRunning(); },
        60));
    ASSERT_TRUE(FlyUntil([&] { return bee.Sting.IsRunning(); }, 30));
    const double contact = Now();
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.2f);
    EXPECT_FALSE(arm.InKillCam);

    // The blow lands 0.1 s of game time later, and the level is won.
    ASSERT_TRUE(FlyUntil([&] { return manager->EliminatedTargetsCount == people; }, 2));
    const double blow = Now();
    // (The contact was found in a physics step up to 0.02 s of game time before its frame.)
    EXPECT_GT(blow - contact, 0.4);
    EXPECT_LT(blow - contact, 0.52);
    EXPECT_FALSE(arm.InKillCam) << "it starts 0.125 s of game time after the contact";
    EXPECT_EQ(StateName(), "GameState") << "the exit runs";

    // 0.25 s of scaled time at 0.2: the in-level screen closes, normal time comes back, and the
    // game state is still being left.
    ASSERT_TRUE(FlyUntil([&] { return !panel->GetGameObject().ActiveSelf(); }, 3));
    const double closed = Now();
    EXPECT_NEAR(closed - blow, 1.25, 0.06);
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1);
    EXPECT_EQ(StateName(), "GameState");
    EXPECT_TRUE(arm.InKillCam);

    // Another 2.25 s for the kill cam, then the end state.
    ASSERT_TRUE(FlyUntil([&] { return StateName() == "EndState"; }, 4));
    EXPECT_NEAR(Now() - closed, 2.25, 0.04);
    EXPECT_NEAR(Now() - blow, 3.5, 0.08);
    EXPECT_TRUE(Machine()->EndState.PlayerWon);
}

}  // namespace
