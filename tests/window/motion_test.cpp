// Things that move without being simulated: animation poses, particles, and what post-processing
// makes of a volume's overrides.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/render/animation_pose.h"
#include "engine/render/particles.h"
#include "engine/render/post_settings.h"
#include "window_harness.h"

using namespace render;

namespace {

const BodyPart Parts[] = {BodyPart::Whole,   BodyPart::Hips,     BodyPart::Spine,
                          BodyPart::Head,    BodyPart::LeftLeg,  BodyPart::RightLeg,
                          BodyPart::LeftArm, BodyPart::RightArm, BodyPart::Wings};

// How far the parts of a body travel over two seconds of a state: offsets in units, angles in
// degrees, summed over every part.
float Travel(Motion motion) {
    float travel = 0;
    for (BodyPart part : Parts) {
        Pose previous = PoseFor(motion, part, 0);
        for (int i = 1; i <= 120; ++i) {
            const Pose pose = PoseFor(motion, part, static_cast<float>(i) / 60.0f);
            travel += glm::length(pose.Offset - previous.Offset) * 100 +
                      glm::length(pose.EulerDegrees - previous.EulerDegrees) +
                      glm::length(pose.Scale - previous.Scale) * 100;
            previous = pose;
        }
    }
    return travel;
}

}  // namespace

// Every state the game's content names does something visible, and the families differ.
TEST(AnimationPose, EveryStateNameMoves) {
    const MotionNames& names = window_test::SharedArt().Motions;
    ASSERT_TRUE(names.Problems().empty()) << names.Problems().front();
    const std::vector<std::string> states = {
        "Idle",    "HappyIdle", "Nervous",   "Dancing",    "Working",
        "Sitting", "Flex",      "PunkDance", "Stretching", "SittingKick",
        "Walking", "Naruto",    "Yelling",   "Cheering",   "Pooping",
        "Running", "Flair",     "Shuffle",   "ArmWave",    "Bite",
        "Punch",   "Fly",       "Sting",     "Celebrate",  "Whatever the content says"};
    for (const std::string& state : states) {
        EXPECT_GT(Travel(names.Of(state)), 5.0f) << state;
    }
    EXPECT_EQ(names.Of("Walking"), Motion::Walk);
    EXPECT_EQ(names.Of("Running"), Motion::Run);
    EXPECT_EQ(names.Of("Dancing"), Motion::Dance);
    EXPECT_EQ(names.Of("Yelling"), Motion::Yell);
    EXPECT_EQ(names.Of("Punch"), Motion::Punch);
    EXPECT_EQ(names.Of("SittingKick"), Motion::SitKick);
    EXPECT_EQ(names.Of("Sting"), Motion::Dart);
    EXPECT_EQ(names.Of("Fly"), Motion::Fly);
    EXPECT_EQ(names.Of("idle"), Motion::Idle);
    // A name outside the families always gets the same one.
    EXPECT_EQ(names.Of("Mystery"), names.Of("Mystery"));
    // Running swings the legs harder than walking.
    auto swing = [](Motion m) {
        float most = 0;
        for (int i = 0; i < 60; ++i) {
            most =
                std::max(most, std::abs(PoseFor(m, BodyPart::LeftLeg, i / 60.0f).EulerDegrees.x));
        }
        return most;
    };
    EXPECT_GT(swing(Motion::Run), swing(Motion::Walk) * 1.3f);
}

TEST(AnimationPose, DartGoesForwardAndComesBack) {
    const float start = PoseFor(Motion::Dart, BodyPart::Whole, 0).Offset.z;
    const float jab = PoseFor(Motion::Dart, BodyPart::Whole, 0.1f).Offset.z;
    const float after = PoseFor(Motion::Dart, BodyPart::Whole, 0.6f).Offset.z;
    EXPECT_NEAR(start, 0, 1e-6f);
    EXPECT_GT(jab, 0.05f);
    EXPECT_NEAR(after, 0, 1e-6f);
    EXPECT_GT(PoseFor(Motion::Dart, BodyPart::Whole, 0.1f).EulerDegrees.x, 10);  // nose down
}

TEST(AnimationPose, PartsComeFromTransformNames) {
    EXPECT_EQ(PartOf("Hips"), BodyPart::Hips);
    EXPECT_EQ(PartOf("Spine"), BodyPart::Spine);
    EXPECT_EQ(PartOf("mixamorig:Head"), BodyPart::Head);
    EXPECT_EQ(PartOf("LeftLeg"), BodyPart::LeftLeg);
    EXPECT_EQ(PartOf("RightLeg"), BodyPart::RightLeg);
    EXPECT_EQ(PartOf("arm_l"), BodyPart::LeftArm);
    EXPECT_EQ(PartOf("Wings"), BodyPart::Wings);
    EXPECT_EQ(PartOf("Skeleton"), BodyPart::Other);
    EXPECT_EQ(PartOf("Leg"), BodyPart::Other);  // no side
    EXPECT_TRUE(PoseFor(Motion::Dance, BodyPart::Other, 1).IsRest());
}

namespace {

ParticleState Burst() {
    ParticleState s;
    s.Style = ParticleStyle::Burst;
    s.Count = 30;
    s.Duration = 0.1f;
    s.Lifetime = 0.5f;
    s.Size = 0.1f;
    s.Speed = 3;
    s.Serial = 1;
    s.Seed = 7;
    return s;
}

std::vector<Particle> At(ParticleState s, float time) {
    s.Time = time;
    std::vector<Particle> out;
    EmitParticles(s, Vector3(0), out);
    return out;
}

}  // namespace

TEST(Particles, APlayEmitsItsCountOverItsDurationAndDiesAfterItsLifetime) {
    const ParticleState s = Burst();
    EXPECT_EQ(At(s, 0.0f).size(), 1u);     // the first one is born at once
    EXPECT_EQ(At(s, 0.051f).size(), 16u);  // half the duration: half the count
    EXPECT_EQ(At(s, 0.2f).size(), 30u);
    EXPECT_EQ(At(s, 0.575f).size(), 7u);  // the earliest have died
    EXPECT_TRUE(At(s, 0.61f).empty());
    // The same play looks the same; another play (or effect) differs.
    const auto a = At(s, 0.2f), b = At(s, 0.2f);
    ParticleState other = s;
    other.Serial = 2;
    const auto c = At(other, 0.2f);
    ASSERT_EQ(a.size(), c.size());
    EXPECT_EQ(a[5].Position, b[5].Position);
    EXPECT_NE(a[5].Position, c[5].Position);
}

TEST(Particles, StopAndClearEndTheParticles) {
    ParticleState s = Burst();
    s.EmissionEnd = 0.05f;  // stopped half-way
    EXPECT_EQ(At(s, 0.2f).size(), 15u);
    s.ClearedBefore = 0.3f;  // cleared
    EXPECT_TRUE(At(s, 0.3f).empty());
    ParticleState unplayed = Burst();
    unplayed.Serial = 0;
    EXPECT_TRUE(At(unplayed, 0.2f).empty());
}

TEST(Particles, LoopingKeepsItsPaceAndIsBounded) {
    ParticleState s = Burst();
    s.Loop = true;
    s.Duration = 1;
    s.Count = 10;
    s.Lifetime = 2;
    EXPECT_EQ(At(s, 5.05f).size(), 20u);  // ten a second, two seconds' worth alive
    s.Count = 100000;
    EXPECT_LE(At(s, 5.05f).size(), static_cast<std::size_t>(MaxParticlesPerEffect));
}

// Each style moves its own way: a splash falls back, a poof grows, a burst spreads and shrinks,
// blood falls dark.
TEST(Particles, StylesMoveAndLookDifferently) {
    ParticleState s = Burst();
    s.Duration = 0;
    s.Lifetime = 2;
    s.Speed = 4;
    auto meanY = [](const std::vector<Particle>& ps) {
        float y = 0;
        for (const Particle& p : ps)
            y += p.Position.y;
        return ps.empty() ? 0 : y / static_cast<float>(ps.size());
    };
    auto meanSize = [](const std::vector<Particle>& ps) {
        float size = 0;
        for (const Particle& p : ps)
            size += p.Size;
        return ps.empty() ? 0 : size / static_cast<float>(ps.size());
    };
    s.Style = ParticleStyle::Splash;
    EXPECT_GT(meanY(At(s, 0.15f)), 0.1f);  // thrown up
    EXPECT_LT(meanY(At(s, 1.5f)), -1.0f);  // and falling back
    s.Style = ParticleStyle::Poof;
    EXPECT_GT(meanSize(At(s, 1.5f)), meanSize(At(s, 0.05f)) * 1.8f);
    s.Style = ParticleStyle::Burst;
    EXPECT_LT(meanSize(At(s, 1.5f)), meanSize(At(s, 0.05f)));
    EXPECT_EQ(At(s, 0.5f).front().Look, ParticleLook::Spark);
    s.Style = ParticleStyle::Blood;
    const auto blood = At(s, 0.5f);
    ASSERT_FALSE(blood.empty());
    EXPECT_GT(blood.front().Tint.r, blood.front().Tint.g * 4);
    EXPECT_EQ(blood.front().Look, ParticleLook::Disc);
}

TEST(PostSettings, ThinLensBlurOfThePresets) {
    DepthOfField menu;  // the menu preset
    menu.FocusDistance = 3;
    menu.FocalLength = 60;
    menu.Aperture = 1;
    EXPECT_NEAR(BlurDiameter(menu, 3), 0, 1e-6f);
    // 60 mm at f/1 focused at 3 m: a far background blurs by about 5% of the picture's height.
    EXPECT_NEAR(CocScaleOf(menu), 0.06f * 0.06f / (1 * 2.94f) / 0.024f, 1e-5f);
    EXPECT_NEAR(BlurDiameter(menu, 1e6f), CocScaleOf(menu), 1e-4f);
    EXPECT_GT(BlurDiameter(menu, 1.5f), BlurDiameter(menu, 6));
    DepthOfField game;  // the hive-upgrade preset: shorter lens, nearer focus, less blur
    game.FocusDistance = 1.25f;
    game.FocalLength = 27;
    game.Aperture = 1;
    EXPECT_LT(BlurDiameter(game, 20), BlurDiameter(menu, 20));
    DepthOfField closed = menu;
    closed.Aperture = 8;
    EXPECT_NEAR(BlurDiameter(closed, 20), BlurDiameter(menu, 20) / 8, 1e-5f);
}
