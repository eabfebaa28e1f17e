// Particle effects: a play runs for its duration, its particles die out after their lifetime, and
// the effect follows activation, time scale and Stop/Clear.

#include <gtest/gtest.h>

#include "graphics_fixture.h"
#include "platform/graphics.h"
#include "platform/time.h"

namespace {

constexpr double Quarter = 0.25;  // exact in binary: clock sums stay exact

class ParticleTest : public GraphicsTest {
protected:
    // A one-second effect whose particles live half a second, playing from its creation.
    ParticleSystem& MakeEffect() {
        // The object is active, so adding the component starts the play at once. Duration and
        // lifetime are set while it is under way, before a frame has advanced it.
        ParticleSystem& effect = Make<ParticleSystem>("Effect");
        effect.SetDuration(1.0f);
        effect.SetLifetime(0.5f);
        return effect;
    }
};

struct PhaseRow {
    // Counted from creation, not from the row before.
    int frames;  // quarter-second frames run since creation
    // While a play runs its course, playing stays true as long as particles are alive, even when
    // emission is over. After Stop the two part: playing ends at once and alive goes on.
    bool emitting, playing, alive;
};

TEST_F(ParticleTest, PlayEmitsForItsDurationThenDiesOutAfterTheLifetime) {
    ParticleSystem& effect = MakeEffect();
    EXPECT_TRUE(effect.IsPlaying());  // play on enable
    EXPECT_EQ(effect.PlaySerial(), 1);

    // Emission lasts 1.0 s and the last particle 0.5 s more, so the effect ends at 1.5 s, the
    // sixth frame. Both limits are exclusive: at exactly 1.00 it no longer emits, and at exactly
    // 1.50 it is no longer alive.
    const PhaseRow rows[] = {
        {1, true, true, true},     // 0.25
        {3, true, true, true},     // 0.75
        {4, false, true, true},    // 1.00: emission over, particles still flying
        {5, false, true, true},    // 1.25
        {6, false, false, false},  // 1.50: the last particle has died
        {8, false, false, false},
    };
    int run = 0;
    for (const PhaseRow& row : rows) {
        // Runs only the frames still missing: going from row 1 to row 3 takes two more.
        Frames(row.frames - run, Quarter);
        run = row.frames;
        SCOPED_TRACE(row.frames);
        EXPECT_EQ(effect.IsEmitting(), row.emitting);
        EXPECT_EQ(effect.IsPlaying(), row.playing);
        EXPECT_EQ(effect.IsAlive(), row.alive);
    }
    EXPECT_FLOAT_EQ(effect.EmissionEndTime(), 1.0f);
    EXPECT_TRUE(effect.GetGameObject().ActiveSelf());  // stays on unless asked to switch off
}

TEST_F(ParticleTest, PlaybackFollowsScaledTime) {
    ParticleSystem& effect = MakeEffect();
    Time::SetTimeScale(0.5f);
    // Four frames of 0.25 s at half speed make 0.5 s of playback.
    Frames(4, Quarter);
    EXPECT_FLOAT_EQ(effect.PlaybackTime(), 0.5f);
    EXPECT_TRUE(effect.IsEmitting());
    Time::SetTimeScale(0);
    // At scale zero the frames still run but add nothing to the clock.
    Frames(10, Quarter);
    EXPECT_FLOAT_EQ(effect.PlaybackTime(), 0.5f);
    Time::SetTimeScale(1);
    // Another 1.0 s at full speed brings the clock from 0.5 to 1.5, the end of the last particle.
    Frames(4, Quarter);
    EXPECT_FALSE(effect.IsAlive());
}

TEST_F(ParticleTest, AFinishedEffectSwitchesItselfOffWhenAsked) {
    ParticleSystem& effect = MakeEffect();
    effect.SetDeactivateWhenDone(true);
    // Five frames reach 1.25 s, when particles are still flying; the sixth reaches 1.5 s and
    // switches the object off.
    Frames(5, Quarter);
    EXPECT_TRUE(effect.GetGameObject().ActiveSelf());
    Frames(1, Quarter);
    EXPECT_FALSE(effect.GetGameObject().ActiveSelf());

    // Switching it on again starts a fresh play, as a pool does when it reuses the effect.
    effect.GetGameObject().SetActive(true);
    EXPECT_TRUE(effect.IsEmitting());
    // The serial counts the plays started, so a new play can be told from one that goes on.
    EXPECT_EQ(effect.PlaySerial(), 2);
    EXPECT_FLOAT_EQ(effect.PlaybackTime(), 0.0f);
}

TEST_F(ParticleTest, StopEndsEmissionAndLetsParticlesLiveOut) {
    ParticleSystem& effect = MakeEffect();
    Frames(2, Quarter);
    // Stopping at 0.5 s moves the end of emission there, so the last particles are gone at 1.0 s:
    // still alive after the third frame, dead after the fourth.
    effect.Stop();
    EXPECT_FALSE(effect.IsEmitting());
    EXPECT_FALSE(effect.IsPlaying());
    EXPECT_TRUE(effect.IsAlive());
    EXPECT_FLOAT_EQ(effect.EmissionEndTime(), 0.5f);
    Frames(1, Quarter);
    EXPECT_TRUE(effect.IsAlive());
    Frames(1, Quarter);
    EXPECT_FALSE(effect.IsAlive());
}

TEST_F(ParticleTest, StopWithClearRemovesEverythingAtOnce) {
    ParticleSystem& effect = MakeEffect();
    effect.SetDeactivateWhenDone(true);
    Frames(1, Quarter);
    // Passing true removes the living particles too. Nothing is left to wait for, so the object is
    // switched off within this call, with no further frame.
    effect.Stop(true);
    EXPECT_FALSE(effect.IsAlive());
    EXPECT_FALSE(effect.GetGameObject().ActiveSelf());
}

TEST_F(ParticleTest, PlayWhilePlayingCarriesOnAndAfterwardsRestarts) {
    ParticleSystem& effect = MakeEffect();
    Frames(2, Quarter);
    // Play during a running play changes nothing: neither the clock nor the serial moves.
    effect.Play();
    EXPECT_FLOAT_EQ(effect.PlaybackTime(), 0.5f);
    EXPECT_EQ(effect.PlaySerial(), 1);

    // Takes the clock from 0.5 to 1.5 s, where the play is over and Play starts a new one.
    Frames(4, Quarter);
    ASSERT_FALSE(effect.IsPlaying());
    effect.Play();
    EXPECT_TRUE(effect.IsEmitting());
    EXPECT_FLOAT_EQ(effect.PlaybackTime(), 0.0f);
    EXPECT_EQ(effect.PlaySerial(), 2);
}

TEST_F(ParticleTest, WithoutPlayOnEnableNothingPlaysUntilAsked) {
    GameObject* object = GameObject::Create("Quiet");
    // The object must be inactive while the option is set, because adding the component to an
    // active one would start a play first.
    object->SetActive(false);
    ParticleSystem* effect = object->AddComponent<ParticleSystem>();
    effect->SetPlayOnEnable(false);
    object->SetActive(true);
    Frames(2, Quarter);
    EXPECT_FALSE(effect->IsAlive());
    effect->Play();
    EXPECT_TRUE(effect->IsEmitting());
}

TEST_F(ParticleTest, DeactivationEndsThePlay) {
    ParticleSystem& effect = MakeEffect();
    Frames(1, Quarter);
    // Unlike Stop, this leaves no particles to live out their time.
    effect.GetGameObject().SetActive(false);
    EXPECT_FALSE(effect.IsAlive());
    EXPECT_FALSE(effect.IsPlaying());
}

TEST_F(ParticleTest, ALoopingEffectEmitsUntilStopped) {
    ParticleSystem& effect = MakeEffect();
    effect.SetLoop(true);
    // Ten seconds, or ten times the duration, so without the loop emission would have ended long
    // before.
    Frames(40, Quarter);
    EXPECT_TRUE(effect.IsEmitting());
    effect.Stop();
    Frames(2, Quarter);
    EXPECT_FALSE(effect.IsAlive());
}

TEST_F(ParticleTest, ClearDuringEmissionKeepsEmittingAndAfterwardsEndsThePlay) {
    ParticleSystem& effect = MakeEffect();
    Frames(2, Quarter);
    effect.Clear();
    EXPECT_TRUE(effect.IsEmitting());
    // The clear is recorded as the playback time at which it happened, two frames of 0.25 s in.
    EXPECT_FLOAT_EQ(effect.ClearedBefore(), 0.5f);
    Frames(2, Quarter);  // emission over at 1.0
    ASSERT_TRUE(effect.IsAlive());
    // Particles emitted between 0.5 and 1.0 s are still alive here. With emission over no new ones
    // follow, so clearing them ends the play.
    effect.Clear();
    EXPECT_FALSE(effect.IsAlive());
}

}  // namespace
