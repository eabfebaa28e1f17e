// Animation controllers: the state entered at creation, switching states, unknown names, and the
// state clock.

#include <gtest/gtest.h>

#include "graphics_fixture.h"
#include "platform/graphics.h"
#include "platform/log.h"
#include "platform/time.h"

namespace {

constexpr double Quarter = 0.25;

class AnimatorTest : public GraphicsTest {
protected:
    // An animator whose fields are set before its object wakes up, as a scene file does.
    Animator& MakeAnimator(std::vector<std::string> states, std::string defaultState = "") {
        GameObject* object = GameObject::Create("Person");
        object->SetActive(false);
        Animator* animator = object->AddComponent<Animator>();
        animator->SetStates(std::move(states));
        animator->SetDefaultState(defaultState);
        object->SetActive(true);
        return *animator;
    }
};

TEST_F(AnimatorTest, CreationEntersTheDefaultStateOrElseTheFirstKnownOne) {
    EXPECT_EQ(MakeAnimator({"Idle", "HappyIdle"}, "HappyIdle").CurrentState(), "HappyIdle");
    EXPECT_EQ(MakeAnimator({"Fly", "Sting"}).CurrentState(), "Fly");
    EXPECT_EQ(MakeAnimator({}).CurrentState(), "");
}

TEST_F(AnimatorTest, PlaySwitchesStateAndStartsItFromTheBeginning) {
    Animator& animator = MakeAnimator({"Fly", "Sting"});
    Frames(2, Quarter);
    EXPECT_FLOAT_EQ(animator.StateTime(), 0.5f);

    EXPECT_TRUE(animator.Play("Sting"));
    EXPECT_EQ(animator.CurrentState(), "Sting");
    EXPECT_FLOAT_EQ(animator.StateTime(), 0.0f);
    Frames(1, Quarter);
    EXPECT_FLOAT_EQ(animator.StateTime(), 0.25f);

    // A second sting restarts the state.
    EXPECT_TRUE(animator.Play("Sting"));
    EXPECT_FLOAT_EQ(animator.StateTime(), 0.0f);
    EXPECT_EQ(animator.StatesEntered(), 3);  // Fly at creation, Sting twice
}

TEST_F(AnimatorTest, AnUnknownStateIsRefusedWithAWarning) {
    Animator& animator = MakeAnimator({"Idle", "Punch"});
    Frames(1, Quarter);
    EXPECT_FALSE(animator.Play("Dance"));
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "no state 'Dance'"));
    EXPECT_EQ(animator.CurrentState(), "Idle");
    EXPECT_FLOAT_EQ(animator.StateTime(), 0.25f);
}

TEST_F(AnimatorTest, WithoutAStateListAnyNameIsAccepted) {
    Animator& animator = MakeAnimator({});
    EXPECT_TRUE(animator.Play("Walking"));
    EXPECT_EQ(animator.CurrentState(), "Walking");
    EXPECT_FALSE(animator.Play(""));
}

TEST_F(AnimatorTest, TheStateClockRunsInScaledTimeTimesSpeedWhileEnabled) {
    Animator& animator = MakeAnimator({"Idle"});
    animator.SetSpeed(2);
    Time::SetTimeScale(0.5f);
    Frames(2, Quarter);
    EXPECT_FLOAT_EQ(animator.StateTime(), 0.5f);

    animator.SetEnabled(false);  // a ragdoll holds its pose
    Frames(4, Quarter);
    EXPECT_FLOAT_EQ(animator.StateTime(), 0.5f);
    // Playing on a disabled controller still selects the state for when it comes back.
    EXPECT_TRUE(animator.Play("Idle"));
    EXPECT_FLOAT_EQ(animator.StateTime(), 0.0f);
}

TEST_F(AnimatorTest, AStatePlayedBeforeCreationIsKept) {
    GameObject* object = GameObject::Create("Person");
    object->SetActive(false);
    Animator* animator = object->AddComponent<Animator>();
    animator->SetStates({"Idle", "Dancing"});
    animator->Play("Dancing");
    object->SetActive(true);
    EXPECT_EQ(animator->CurrentState(), "Dancing");
}

}  // namespace
