// The camera arm of the shipped level: the chase behind the bee, the kill cam that starts an
// eighth of a game second after the final blow and then follows the thrown body instead of the
// bee, and the camera stop that freezes the arm only while the kill cam runs.

#include <algorithm>

#include "camera_fixture.h"
#include "game/level/CameraStop.h"
#include "platform/graphics.h"
#include "platform/physics.h"

namespace {

// Seconds of game time from the final blow to the kill cam.
constexpr float kKillCamDelay = 0.125f;

class CameraFollowTest : public ForestLevelTest {
protected:
    // The angle, in degrees, between the main camera's view and the direction to `point`.
    float LookError(Vector3 point) const {
        const Transform& eye = camera_->GetTransform();
        return Vec3::Angle(eye.Forward(), point - eye.Position());
    }
};

TEST_F(CameraFollowTest, TheArmSettlesBehindAndBelowTheBeeAndTurnsWithIt) {
    LoadForest(Vector3(0, 1.5f, 0), {PersonAt("Far", Vector3(8, 0, 40))});
    Frames();
    for (const LogEntry& entry : Log::Entries())
        EXPECT_NE(entry.Level, LogLevel::Error) << entry.Text;  // the scene's set-up is complete
    EXPECT_EQ(arm_->Camera.Get(), camera_) << "the camera of the arm's first child";
    EXPECT_EQ(arm_->Target.Get(), &bee_->GetTransform());
    // The bee waits in the hive: the arm comes to rest 1.37 behind it and 0.25 below.
    Transform& bee = bee_->GetTransform();
    bee.SetRotation(Quat::Euler(0, 40, 0));
    Frames(180);
    const Vector3 goal = bee.TransformPoint(Vector3(0, -0.25f, -1.37f));
    EXPECT_LT(Vec3::Distance(arm_->GetTransform().Position(), goal), 1e-3f);
    EXPECT_LT(Quat::Angle(arm_->GetTransform().Rotation(), bee.Rotation()), 0.5f);

    // In flight it keeps up with the bee without reaching past it.
    StartAndWaitForSteering();
    Frames(60);
    const Vector3 flying = bee.TransformPoint(arm_->Offset);
    EXPECT_LT(Vec3::Distance(arm_->GetTransform().Position(), flying), 0.2f);
    EXPECT_FALSE(arm_->InKillCam);
}

TEST_F(CameraFollowTest, AFlickOfTheBeeTurnsTheArmWithinTwentyDegreesOfItAndKeepsItInThePicture) {
    LoadForest(Vector3(0, 1.5f, 0), {PersonAt("Far", Vector3(8, 0, 40))});
    Transform& bee = bee_->GetTransform();
    Frames(120);
    for (const float yaw : {90.0f, -60.0f, 150.0f}) {
        bee.SetRotation(Quat::Euler(0, yaw, 0));
        Frames();
        EXPECT_LE(Quat::Angle(arm_->GetTransform().Rotation(), bee.Rotation()), 20.01f) << yaw;
        const Vector3 seen = camera_->WorldToViewportPoint(bee.Position());
        EXPECT_GT(seen.z, camera_->NearClipPlane) << yaw;
        EXPECT_TRUE(seen.x > 0 && seen.x < 1 && seen.y > 0 && seen.y < 1)
            << yaw << ": " << seen.x << ", " << seen.y;
    }
    // Then the smoothing catches up as before.
    Frames(120);
    EXPECT_LT(Quat::Angle(arm_->GetTransform().Rotation(), bee.Rotation()), 0.5f);
}

TEST_F(CameraFollowTest, ACameraThatWouldCutIntoAWallComesNearerToTheBeeInFrontOfIt) {
    // A wall right where the camera rests behind the waiting bee.
    LoadForest(Vector3(0, 1.5f, 0), {PersonAt("Far", Vector3(8, 0, 40)),
                                     R"({"name": "Wall", "position": [0, 2, -3],
                    "components": [{"type": "BoxCollider", "Size": [6, 6, 0.4]}]})"});
    Frames(120);
    const Vector3 eye = camera_->GetTransform().Position();
    EXPECT_GT(eye.z, -3 + 0.2f + camera_->NearClipPlane - 1e-3f) << "in front of the wall";
    for (Collider* near : Physics::OverlapSphere(eye, camera_->NearClipPlane, Physics::AllLayers,
                                                 QueryTriggerInteraction::Ignore)) {
        EXPECT_TRUE(near->GetTransform().IsChildOf(bee_->GetTransform()))
            << "the camera cuts into " << near->GetGameObject().Name();
    }
    EXPECT_LT(LookError(bee_->GetTransform().Position()), 15.0f) << "still looking at the bee";
    EXPECT_GT(Vec3::Distance(eye, bee_->GetTransform().Position()), 0.5f);
}

TEST_F(CameraFollowTest, TheKillCamStartsAnEighthOfAGameSecondAfterTheFinalBlowOnTheThirdBody) {
    LoadForest(Vector3(0, 1.5f, 0), {PersonAt("Only", Vector3(0, 0, 3))});
    Target* only = Person("Only");
    StartGame();
    ASSERT_TRUE(RunUntil([&] { return static_cast<bool>(bee_->Sting); }, 5));
    ASSERT_FLOAT_EQ(Time::TimeScale(), 0.2f) << "the final sting";
    const float blow = Time::FixedTime();  // contacts are found in the physics step
    EXPECT_FALSE(arm_->InKillCam);

    float before = Time::TimeSinceStart();
    while (!arm_->InKillCam && Time::TimeSinceStart() < blow + 1) {
        before = Time::TimeSinceStart();
        Frames();
    }
    ASSERT_TRUE(arm_->InKillCam);
    // The routine resumed in the first frame whose game time reached the end of the wait.
    EXPECT_LT(before, blow + kKillCamDelay);
    EXPECT_GE(Time::TimeSinceStart(), blow + kKillCamDelay - 1e-5f);
    EXPECT_LT(Time::TimeSinceStart() - blow, kKillCamDelay + 0.01f);

    ASSERT_GE(only->RigidBodies.size(), 3u);
    Transform& body = only->RigidBodies[2]->GetTransform();
    EXPECT_EQ(arm_->Target.Get(), &body);
    const Vector3 offset = camera_->GetTransform().Position() - body.Position();
    EXPECT_NEAR(arm_->KillOffset.x, offset.x, 1e-3f);
    EXPECT_NEAR(arm_->KillOffset.y, offset.y, 1e-3f);
    EXPECT_NEAR(arm_->KillOffset.z, offset.z, 1e-3f);
}

TEST_F(CameraFollowTest, DuringTheKillCamTheArmKeepsItsOffsetFromTheBodyAndIgnoresTheBee) {
    LoadForest(Vector3(0, 1.5f, 0), {PersonAt("Only", Vector3(0, 0, 3))});
    StartGame();
    ASSERT_TRUE(RunUntil([&] { return arm_->InKillCam; }, 6));
    // Hold the body in the air where it is (before it comes down on the camera stop), and send
    // the bee far away.
    for (const Ref<Rigidbody>& body : Person("Only")->RigidBodies)
        body->SetIsKinematic(true);
    const Vector3 held = Person("Only")->RigidBodies[2]->GetTransform().Position();
    bee_->GetTransform().SetPosition(held + Vector3(50, 20, -30));
    Frames(90);

    const Vector3 goal = held + arm_->KillOffset;
    EXPECT_LT(Vec3::Distance(arm_->GetTransform().Position(), goal), 1e-2f);
    EXPECT_LT(LookError(held), 0.5f) << "the camera keeps the body in the centre";
    EXPECT_GT(Vec3::Distance(arm_->GetTransform().Position(),
                             bee_->GetTransform().TransformPoint(arm_->Offset)),
              40.0f);
    EXPECT_TRUE(arm_->InKillCam) << "never cleared within the level";
}

TEST_F(CameraFollowTest, TheThrownBodyComingDownAfterTheFinalStingFreezesThePicture) {
    // A level of one person: the final sting throws it up, and it falls back through the stop.
    LoadForest(Vector3(0, 1.5f, 0), {PersonAt("Only", Vector3(0, 0, 3))});
    GameObject* found = GameObject::Find("CameraStop");
    ASSERT_NE(found, nullptr);
    const CameraStop* stop = found->GetComponent<CameraStop>();
    StartGame();
    ASSERT_TRUE(RunUntil([&] { return arm_->InKillCam; }, 6));
    ASSERT_TRUE(RunUntil([&] { return !arm_->Enabled(); }, 10));
    EXPECT_TRUE(stop->Hit);
}

TEST_F(CameraFollowTest, AnExplosionStartsTheKillCamOnlyWhenItEndsTheLevel) {
    // Barrels stand 1.2 high: the bee flies low enough to touch one. It takes one of two people.
    LoadForest(Vector3(0, 0.9f, 0),
               {R"({"prefab": "prefabs/barrel.json", "name": "Barrel", "position": [0, 0, 3]})",
                PersonAt("Near", Vector3(2, 0, 4)), PersonAt("Far", Vector3(8, 0, 40))});
    StartGame();
    ASSERT_TRUE(RunUntil([&] { return Person("Near")->IsDead; }, 5));
    Frames(120);
    EXPECT_FALSE(arm_->InKillCam) << "the level goes on";
    EXPECT_EQ(arm_->Target.Get(), &bee_->GetTransform());
}

TEST_F(CameraFollowTest, AnExplosionThatTakesTheLastPersonStartsTheKillCam) {
    LoadForest(Vector3(0, 0.9f, 0),
               {R"({"prefab": "prefabs/barrel.json", "name": "Barrel", "position": [0, 0, 3]})",
                PersonAt("Near", Vector3(2, 0, 4))});
    StartGame();
    ASSERT_TRUE(RunUntil([&] { return Person("Near")->IsDead; }, 5));
    const float blow = Time::TimeSinceStart();
    ASSERT_TRUE(RunUntil([&] { return arm_->InKillCam; }, 2));
    EXPECT_NEAR(Time::TimeSinceStart() - blow, kKillCamDelay, 0.01f);
    EXPECT_EQ(arm_->Target.Get(), &Person("Near")->RigidBodies[2]->GetTransform());
}

class CameraStopTest : public CameraFollowTest {
protected:
    void SetUp() override {
        CameraFollowTest::SetUp();
        // A person floating high above the camera stop, and one standing on the ground.
        LoadForest(Vector3(0, 1.5f, 0), {PersonAt("Standing", Vector3(6, 0, 30)),
                                         PersonAt("Floating", Vector3(-6, 12, 30))});
        GameObject* found = GameObject::Find("CameraStop");
        ASSERT_NE(found, nullptr);
        stop_ = found->GetComponent<CameraStop>();
        ASSERT_NE(stop_, nullptr);
        ASSERT_TRUE(stop_->ImpactEffect);
        Frames(5);
    }
    // Lowers the floating person (its bodies follow, being kinematic) into the stop's volume.
    Vector3 DropFloatingPerson() {
        Transform& person = Person("Floating")->GetTransform();
        person.SetPosition(Vector3(-6, 0, 30));
        Frames(3);
        return Person("Floating")->RigidBodies[0]->GetTransform().Position();
    }

    CameraStop* stop_ = nullptr;
};

TEST_F(CameraStopTest, APersonEnteringOutsideTheKillCamChangesNothing) {
    DropFloatingPerson();
    EXPECT_FALSE(stop_->Hit);
    EXPECT_FALSE(stop_->ImpactEffect->GetGameObject().ActiveSelf());
    EXPECT_TRUE(arm_->Enabled());
}

TEST_F(CameraStopTest, APersonEnteringDuringTheKillCamFreezesTheArmAndSplashes) {
    arm_->InKillCam = true;
    // The bee is no person: its contact does nothing.
    bee_->GetTransform().SetPosition(Vector3(0, 0, 30));
    Frames(3);
    EXPECT_FALSE(stop_->Hit);
    EXPECT_TRUE(arm_->Enabled());

    DropFloatingPerson();
    const float splashed = Time::TimeSinceStart();
    EXPECT_TRUE(stop_->Hit);
    EXPECT_FALSE(arm_->Enabled());
    ParticleSystem& splash = *stop_->ImpactEffect;
    EXPECT_TRUE(splash.GetGameObject().ActiveInHierarchy());
    EXPECT_TRUE(splash.IsPlaying());
    // The splash stands where the entering body was (one of the person's bodies).
    float nearest = 1e9f;
    for (const Ref<Rigidbody>& body : Person("Floating")->RigidBodies) {
        nearest = std::min(nearest, Vec3::Distance(splash.GetTransform().Position(),
                                                   body->GetTransform().Position()));
    }
    EXPECT_LT(nearest, 1e-3f);

    const Vector3 frozen = arm_->GetTransform().Position();
    ASSERT_TRUE(RunUntil([&] { return !stop_->Hit; }, 1));
    // Half a second of game time (the drop took a few frames of it already).
    EXPECT_NEAR(Time::TimeSinceStart() - splashed, 0.5f, 0.06f);
    EXPECT_EQ(arm_->GetTransform().Position(), frozen);
}

TEST_F(CameraStopTest, TheStoppedCameraStillTurnsToTheBodyItFollowed) {
    Target* floating = Person("Floating");
    Transform& body = floating->RigidBodies[2]->GetTransform();
    arm_->InKillCam = true;
    arm_->Target = &body;
    DropFloatingPerson();
    ASSERT_FALSE(arm_->Enabled());
    const Vector3 frozen = arm_->GetTransform().Position();
    // The body rolls on after landing, far to the side: the arm stays, the camera turns.
    floating->GetTransform().SetPosition(Vector3(-14, 0, 34));
    Frames(3);
    EXPECT_EQ(arm_->GetTransform().Position(), frozen);
    EXPECT_LT(LookError(body.Position()), 0.5f);
}

}  // namespace
