// The bee's contacts: the sting routine's slow motion, force and elimination, the final sting,
// wrong targets, the headshot cast, explosions, keys, obstacles, enemies and the bee's death.

#include <algorithm>
#include <vector>

#include "bee_fixture.h"
#include "game/level/EmojiPopup.h"
#include "game/level/HeadshotText.h"
#include "platform/graphics.h"
#include "platform/physics.h"

namespace {

// Checks the sting force formula on its own, then flies the real bee into people, enemies,
// barrels, keys and walls. The bee starts at the origin's x and z and flies along +z, so a test
// aims it by placing the object ahead and choosing the flight height, and keeps other people off
// that line. After StartGame the tests wait on conditions, not fixed frame counts, because slow
// motion stretches the routines. The bee's Sting handle is set while a sting or explosion routine
// runs and is cleared when it finishes, unless the level ends first.
TEST(StingForce, GrowsWithTheUpgradeTheFinalBlowSkinTwoAndHiveTwo) {
    struct Case {
        int upgrade;
        bool final;
        int skin, hive;
        float expected;
    };
    // The force is 100 plus 20 per upgrade, times 1.5 for a final blow, 1.2 for skin 2 and 1.1 for
    // hive 2. The last case gives 140 * 1.5 * 1.2 = 252.
    const std::vector<Case> cases = {
        {0, false, 0, 0, 100},
        {3, false, 2, 2, 160.0f * 1.2f * 1.1f},  // about 211.2
        {0, true, 0, 0, 150},
        {0, true, 1, 4, 150},  // the skin and hive of the speed bonus change nothing here
        {2, true, 2, 0, 140.0f * 1.5f * 1.2f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(PlayerController::StingForce(c.upgrade, c.final, c.skin, c.hive),
                        c.expected)
            << c.upgrade << " " << c.final << " " << c.skin << " " << c.hive;
    }
    EXPECT_NEAR(PlayerController::StingForce(3, false, 2, 2), 211.2f, 1e-3f);
}

class Stinging : public BeeTest {
protected:
    // Frames until the bee's sting or explosion routine has begun.
    bool UntilContact(double seconds = 5) {
        // Death also ends the wait, so a true result does not tell a sting from a deadly contact.
        return RunUntil([&] { return static_cast<bool>(bee_->Sting) || bee_->IsDead; }, seconds);
    }
};

TEST_F(Stinging, ANonFinalStingSlowsTimeThenEliminatesTheCurrentTarget) {
    LoadLevel(Vector3(0, 1.5f, 0),
              {PersonAt("First", Vector3(0, 0, 3)), PersonAt("Second", Vector3(4, 0, 12))});
    Target* first = Person("First");
    ASSERT_EQ(manager_->CurrentTarget.Get(), first);
    StartGame();
    ASSERT_TRUE(UntilContact());

    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.7f);
    EXPECT_FLOAT_EQ(steering_->Speed(), manager_->DefaultSpeed * 0.5f);
    EXPECT_EQ(bee_->Animator->CurrentState(), "Sting");
    EXPECT_FALSE(first->IsDead);  // the blow lands 0.1 s of game time later

    // With time at 0.7 of its normal speed, that 0.1 s of game time lasts about 0.14 s unscaled.
    ASSERT_TRUE(RunUntil([&] { return first->IsDead; }, 1));
    EXPECT_EQ(manager_->EliminatedTargetsCount, 1);
    EXPECT_EQ(manager_->WrongTargetCount, 0);
    // The target has already moved on in the frame where the death is first seen.
    EXPECT_EQ(manager_->CurrentTarget.Get(), Person("Second"));
    EXPECT_TRUE(bee_->StingImpactEffect->GetGameObject().ActiveSelf());

    // An empty handle means that the routine ran to its end, so time and speed must be back to
    // normal. One person is still alive, which keeps the machine in the game state.
    ASSERT_TRUE(RunUntil([&] { return !bee_->Sting; }, 2));
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1);
    EXPECT_FLOAT_EQ(steering_->Speed(), manager_->DefaultSpeed);
    EXPECT_EQ(machine_->CurrentState, &machine_->GameState);
}

TEST_F(Stinging, TheLastTargetsStingIsFinalAndEndsTheLevelAsWon) {
    LoadLevel(Vector3(0, 1.5f, 0), {PersonAt("Only", Vector3(0, 0, 3))});
    StartGame();
    ASSERT_TRUE(UntilContact());
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.2f);  // deeper slow motion at the moment of contact

    ASSERT_TRUE(RunUntil([&] { return machine_->CurrentState == &machine_->EndState; }, 10));
    EXPECT_TRUE(machine_->EndState.PlayerWon);
    EXPECT_EQ(manager_->EliminatedTargetsCount, 1);
    EXPECT_TRUE(Person("Only")->IsDead);
    // The level's end stopped the sting: it was not cleared, and the bee stands still.
    EXPECT_TRUE(static_cast<bool>(bee_->Sting));
    EXPECT_FLOAT_EQ(steering_->Speed(), 0);
    EXPECT_FALSE(steering_->AllowMovement());
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1);  // restored by leaving the game state
}

TEST_F(Stinging, StingingSomeoneElseFirstCountsAWrongTargetAndKeepsTheCurrentOne) {
    // The current target is the person listed first, not the nearest: Current stands 20 ahead and
    // Bystander only 3, straight in the bee's path.
    LoadLevel(Vector3(0, 1.5f, 0),
              {PersonAt("Current", Vector3(6, 0, 20)), PersonAt("Bystander", Vector3(0, 0, 3))});
    Target* current = Person("Current");
    ASSERT_EQ(manager_->CurrentTarget.Get(), current);
    StartGame();
    ASSERT_TRUE(RunUntil([&] { return Person("Bystander")->IsDead; }, 5));
    EXPECT_EQ(manager_->WrongTargetCount, 1);
    // A wrong target still counts as eliminated, so one sting raises both counters.
    EXPECT_EQ(manager_->EliminatedTargetsCount, 1);
    EXPECT_EQ(manager_->CurrentTarget.Get(), current);
}

TEST_F(Stinging, ACastThatFindsAHeadShowsTheHeadshotText) {
    // The bee flies at head height (hips 0.95 + spine 0.2 + head 0.6 above the feet).
    LoadLevel(Vector3(0, 1.75f, 0),
              {PersonAt("A", Vector3(0, 0, 3)), PersonAt("B", Vector3(5, 0, 20))});
    StartGame();
    ASSERT_TRUE(UntilContact());
    const auto texts = FindObjectsOfType<HeadshotText>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->Text->GetText(), "HEADSHOT!");
    EXPECT_TRUE(FindObjectsOfType<EmojiPopup>().empty());
}

TEST_F(Stinging, ACastThatFindsNothingShowsAnEmojiOverTheHead) {
    // The head centre is at 1.75, so a bee at 1.2 flies about 0.55 below it: it touches the person
    // while its cast passes under the head.
    LoadLevel(Vector3(0, 1.2f, 0),
              {PersonAt("A", Vector3(0, 0, 3)), PersonAt("B", Vector3(5, 0, 20))});
    StartGame();
    ASSERT_TRUE(UntilContact());
    const auto emojis = FindObjectsOfType<EmojiPopup>();
    ASSERT_EQ(emojis.size(), 1u);
    EXPECT_EQ(emojis[0]->Parent.Get(), Person("A")->Head.Get());
    EXPECT_TRUE(FindObjectsOfType<HeadshotText>().empty());
}

// The mask is 256 + 1024 = 1280, which adds bodies to what the cast can hit. A body hit is the
// third outcome, beside a head (text) and no hit (emoji), and it must show neither.
TEST_F(Stinging, ACastThatFindsABodyRatherThanAHeadShowsNothing) {
    // Body colliders (layer 10) count for the cast here; the bee hits the spine first.
    LoadLevel(Vector3(0, 1.3f, 0),
              {PersonAt("A", Vector3(0, 0, 3)), PersonAt("B", Vector3(5, 0, 20))},
              std::to_string((1 << 8) | (1 << 10)));
    StartGame();
    ASSERT_TRUE(UntilContact());
    EXPECT_TRUE(FindObjectsOfType<HeadshotText>().empty());
    EXPECT_TRUE(FindObjectsOfType<EmojiPopup>().empty());
}

TEST_F(Stinging, TwoEnemiesTouchedTogetherKillTheBeeAndLoseTheLevelOnce) {
    LoadLevel(Vector3(0, 1.5f, 0), {PersonAt("A", Vector3(6, 0, 30)),
                                    Prefab("enemy.json", "Enemy1", Vector3(-0.1f, 0, 2.5f)),
                                    Prefab("enemy.json", "Enemy2", Vector3(0.1f, 0, 2.5f))});
    // The two enemies stand only 0.2 apart at the same z, so both can report a contact before the
    // first one has switched the bee off. Counting the events shows whether the death is handled
    // once.
    int deaths = 0;
    int ends = 0;
    manager_->OnDeath.Subscribe([&](GameManager::DeathReasons) { ++deaths; });
    manager_->OnEnd.Subscribe([&] { ++ends; });
    StartGame();
    ASSERT_TRUE(RunUntil([&] { return bee_->IsDead; }, 5));
    // A second contact gets another 60 frames to raise its events before the counters are read.
    Frames(60);

    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(bee_->TriggerCollider->Enabled());
    EXPECT_FALSE(bee_->PhysicsCollider->Enabled());
    EXPECT_FALSE(bee_->Mesh->ActiveSelf());
    EXPECT_TRUE(bee_->Explode->ActiveSelf());
    EXPECT_FALSE(steering_->Enabled());
    ASSERT_TRUE(RunUntil([&] { return machine_->CurrentState == &machine_->EndState; }, 5));
    EXPECT_FALSE(machine_->EndState.PlayerWon);
}

TEST_F(Stinging, ABarrelBlowsUpThePeopleAroundItInDeepSlowMotion) {
    // Barrels stand 1.2 high: the bee flies low enough to touch one.
    LoadLevel(Vector3(0, 0.9f, 0),
              {Prefab("barrel.json", "Barrel", Vector3(0, 0, 3)),
               PersonAt("Near", Vector3(2, 0, 4)), PersonAt("Far", Vector3(8, 0, 30))});
    // Near stands about 2.2 from the barrel and Far about 28, so the blast must reach one and
    // spare the other.
    StartGame();
    ASSERT_TRUE(UntilContact());
    // An explosion slows time to 0.2 even though someone survives it, whereas a sting does so only
    // when it is final.
    EXPECT_FLOAT_EQ(Time::TimeScale(), 0.2f);
    ASSERT_TRUE(RunUntil([&] { return Person("Near")->IsDead; }, 2));
    EXPECT_FALSE(Person("Far")->IsDead);
    EXPECT_EQ(manager_->EliminatedTargetsCount, 1);
    ASSERT_TRUE(RunUntil([&] { return !bee_->Sting; }, 3));
    EXPECT_FLOAT_EQ(Time::TimeScale(), 1);
}

TEST_F(Stinging, AKeyIsCollectedInFlight) {
    LoadLevel(Vector3(0, 1.5f, 0),
              {Prefab("key.json", "Key", Vector3(0, 1.5f, 2)), PersonAt("A", Vector3(6, 0, 30))});
    StartGame();
    ASSERT_TRUE(RunUntil([&] { return SaveMgr::Data->KeysCollected == 1; }, 3));
    // The key is taken without starting a sting routine, so the flight is not slowed.
    EXPECT_FALSE(bee_->Sting);
}

TEST_F(Stinging, AnObstacleLevelsTheBeeOutAndItFliesOn) {
    LoadLevel(Vector3(0, 1.5f, 0), {Prefab("obstacle_wall.json", "Wall", Vector3(0, 0, 5)),
                                    PersonAt("A", Vector3(6, 0, 30))});
    StartAndWaitForSteering();
    bee_->GetTransform().SetLocalEulerAngles(Vector3(20, 0, 0));
    ASSERT_TRUE(RunUntil(
        [&] {
            const Vector3 e = bee_->GetTransform().LocalEulerAngles();
            // Angles wrap at 360, so a level nose may read just above 0 or just below 360.
            return e.x < 1e-3f || e.x > 359.999f;
        },
        5));
    EXPECT_FALSE(bee_->IsDead);
    EXPECT_GT(steering_->Speed(), 0);
}

TEST_F(Stinging, AWallTurnsTheBeeBackIntoThePlayfield) {
    struct Case {
        float yaw;          // heading when flying at the wall
        float expectedYaw;  // heading after the bounce
    };
    // The wall reverses the z part of the heading and keeps the x part, which turns a yaw into 180
    // - yaw: 30 becomes 150 and -20 becomes 200.
    for (const Case c : {Case{0, 180}, Case{30, 150}, Case{-20, 200}}) {
        LoadLevel(Vector3(0, 1.5f, 0), {Prefab("obstacle_wall.json", "Wall", Vector3(0, 0, 5)),
                                        PersonAt("A", Vector3(30, 0, -30))});
        StartAndWaitForSteering();
        // The heading is set only after the launch has handed over steering, so the bee flies
        // straight at the start in each case.
        bee_->GetTransform().SetLocalEulerAngles(Vector3(0, c.yaw, 0));
        float farthest = 0;
        // The condition never holds, so this runs the full 2.5 s and uses each check to record the
        // farthest z reached.
        RunUntil(
            [&] {
                farthest = std::max(farthest, bee_->GetTransform().Position().z);
                return false;
            },
            2.5);
        const float yaw = bee_->GetTransform().LocalEulerAngles().y;
        // DeltaAngle compares on the circle, so readings a full turn apart count as equal.
        EXPECT_NEAR(Mathf::DeltaAngle(yaw, c.expectedYaw), 0, 1) << c.yaw;
        EXPECT_LT(farthest, 5.5f) << c.yaw;  // never through the wall
        // Ending below z = 4 shows that the bee really flew away from the wall at 5 and did not
        // just turn on the spot.
        EXPECT_LT(bee_->GetTransform().Position().z, 4.0f) << c.yaw;
        EXPECT_FALSE(bee_->IsDead);
    }
}

}  // namespace
