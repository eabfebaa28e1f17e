// Rigid bodies through the engine's frame loop: forces, the fixed step length, poses written back,
// kinematic bodies following their transforms, and ragdolls switched to simulated.

#include <glm/glm.hpp>

#include "engine/physics/physics_scene.h"
#include "physics_fixture.h"

namespace {

class Bodies : public PhysicsTest {};

TEST_F(Bodies, ImpulseChangesVelocityByImpulseOverMassInTheNextStep) {
    GameObject& box = Make("Box", {0, 0, 0});
    AddBox(box, {1, 1, 1});
    Rigidbody& body = AddBody(box, false);
    body.SetMass(2);
    Steps(1);
    const Vector3 before = body.Velocity();
    const float startY = box.GetTransform().Position().y;

    body.AddForce({0, 10, 0}, ForceMode::Impulse);
    EXPECT_EQ(body.Velocity(), before);  // not before the step
    Steps(1);
    // v = (-9.81 dt) + 5 - 9.81 dt after the first step of falling and this one.
    EXPECT_NEAR(body.Velocity().y - before.y, 5 - 9.81f * 0.02f, 1e-4f);
    EXPECT_NEAR(box.GetTransform().Position().y - startY, body.Velocity().y * 0.02f, 1e-5f);
}

TEST_F(Bodies, ForceModesScaleWithMassAndTheStepLength) {
    const struct {
        ForceMode mode;
        float expected;  // Δv.x for a push of 4 on a body of mass 2
        float stepLength;
    } cases[] = {
        {ForceMode::Force, 4 / 2.0f * 0.02f, 0.02f},
        {ForceMode::Acceleration, 4 * 0.02f, 0.02f},
        {ForceMode::Impulse, 2, 0.02f},
        {ForceMode::VelocityChange, 4, 0.02f},
        {ForceMode::Force, 4 / 2.0f * 0.01f, 0.01f},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        Time::SetFixedDeltaTime(c.stepLength);
        GameObject& ball = Make("Ball", {0, 0, 0});
        AddSphere(ball, 0.5f);
        Rigidbody& body = AddBody(ball, false, false);
        body.SetMass(2);
        Steps(1);
        body.AddForce({4, 0, 0}, c.mode);
        Steps(1);
        EXPECT_NEAR(body.Velocity().x, c.expected, 1e-5f) << static_cast<int>(c.mode);
        EXPECT_NEAR(ball.GetTransform().Position().x, c.expected * c.stepLength, 1e-6f);
    }
}

TEST_F(Bodies, StepLengthIsTheFixedDeltaTimeOfEachStep) {
    GameObject& ball = Make("Ball", {0, 0, 0});
    AddSphere(ball, 0.5f);
    Rigidbody& body = AddBody(ball, false, false);
    body.SetVelocity({1, 0, 0});
    EXPECT_EQ(body.Velocity(), Vector3(1, 0, 0));  // at once
    Steps(1);
    EXPECT_NEAR(ball.GetTransform().Position().x, 0.02f, 1e-6f);
    Time::SetFixedDeltaTime(0.005f);  // the camera hitch shortens the step
    Steps(4);
    EXPECT_NEAR(ball.GetTransform().Position().x, 0.04f, 1e-6f);
}

TEST_F(Bodies, KinematicAndSleepingBodiesIgnorePushes) {
    GameObject& box = Make("Box", {0, 5, 0});
    AddBox(box, {1, 1, 1});
    Rigidbody& body = AddBody(box, true);
    body.AddForce({0, 100, 0}, ForceMode::Impulse);
    body.SetVelocity({3, 0, 0});
    Steps(10);
    EXPECT_EQ(box.GetTransform().Position(), Vector3(0, 5, 0));
    EXPECT_EQ(body.Velocity(), Vector3(0, 0, 0));
}

TEST_F(Bodies, KinematicBodyFollowsItsTransformAndPushesOthersAside) {
    GameObject& pusher = Make("Pusher", {0, 0, 0});
    AddBox(pusher, {1, 1, 1});
    Rigidbody& kinematic = AddBody(pusher, true);
    GameObject& ball = Make("Ball", {1.2f, 0, 0});
    AddSphere(ball, 0.5f);
    AddBody(ball, false, false);
    Steps(1);
    for (int i = 1; i <= 40; ++i) {
        pusher.GetTransform().SetPosition({0.05f * i, 0, 0});  // game code moves it each frame
        Steps(1);
        EXPECT_EQ(kinematic.Position(), pusher.GetTransform().Position());
    }
    EXPECT_EQ(pusher.GetTransform().Position(), Vector3(2, 0, 0));
    EXPECT_GT(ball.GetTransform().Position().x, 2.95f);  // never left inside the pusher
}

TEST_F(Bodies, SimulatedPoseIsWrittenToTheTransformAndTeleportsAreRead) {
    GameObject& ball = Make("Ball", {0, 10, 0});
    AddSphere(ball, 0.5f);
    Rigidbody& body = AddBody(ball, false);
    Steps(25);
    const float y = ball.GetTransform().Position().y;
    EXPECT_LT(y, 10 - 0.5f * 9.81f * 0.25f + 0.1f);
    EXPECT_EQ(body.Position(), ball.GetTransform().Position());

    ball.GetTransform().SetPosition({5, 20, 0});  // teleport by game code; the fall goes on
    const float vy = body.Velocity().y;
    Steps(1);
    EXPECT_NEAR(ball.GetTransform().Position().x, 5, 1e-5f);
    EXPECT_NEAR(ball.GetTransform().Position().y, 20 + (vy - 9.81f * 0.02f) * 0.02f, 1e-4f);
}

TEST_F(Bodies, SwitchingToSimulatedStartsAtRestFromTheCurrentPose) {
    GameObject& box = Make("Box", {0, 2, 0});
    AddBox(box, {1, 1, 1});
    Rigidbody& body = AddBody(box, true, false);
    Steps(3);
    box.GetTransform().SetPosition({4, 6, 0});
    body.SetIsKinematic(false);
    body.SetUseGravity(true);
    EXPECT_EQ(body.Velocity(), Vector3(0, 0, 0));
    body.AddForce({10, 0, 0}, ForceMode::Impulse);
    Steps(1);
    EXPECT_NEAR(body.Velocity().x, 10, 1e-4f);
    EXPECT_NEAR(body.Velocity().y, -9.81f * 0.02f, 1e-4f);
    EXPECT_NEAR(box.GetTransform().Position().x, 4.2f, 1e-4f);
}

// A person: a root object that walks, and a skeleton of three bodies joined like a ragdoll.
class Ragdoll : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        person_ = &Make("Person", {0, 0, 0});
        GameObject& ground = Make("Ground", {0, -0.5f, 0});
        AddBox(ground, {40, 1, 40});
        GameObject& hips = Make("Hips", {0, 1, 0}, person_);
        hips.GetTransform().SetLocalPosition({0, 1, 0});
        GameObject& spine = Make("Spine", {0, 0, 0}, &hips);
        spine.GetTransform().SetLocalPosition({0, 0.5f, 0});
        GameObject& head = Make("Head", {0, 0, 0}, &spine);
        head.GetTransform().SetLocalPosition({0, 0.45f, 0});
        bones_ = {&hips, &spine, &head};
        AddBox(hips, {0.4f, 0.3f, 0.25f});
        AddBox(spine, {0.35f, 0.45f, 0.2f});
        AddSphere(head, 0.15f);
        const float masses[] = {3.1f, 3.1f, 1.25f};  // the usual split of a 20 kg ragdoll's top
        for (int i = 0; i < 3; ++i) {
            bodies_.push_back(&AddBody(*bones_[i], true, false));
            bodies_.back()->SetMass(masses[i]);
        }
        for (int i = 1; i < 3; ++i) {
            CharacterJoint& joint = Add<CharacterJoint>(*bones_[i]);
            joint.ConnectedBody = bodies_[i - 1];
            joint.Anchor = {0, i == 1 ? -0.25f : -0.2f, 0};
            joint.Axis = {0, 1, 0};
            joint.SwingAxis = {1, 0, 0};
            joints_.push_back(&joint);
        }
    }

    // Where each joint's pivot is now, as carried by its own body and by the connected body.
    float WorstJointGap() const {
        float worst = 0;
        for (std::size_t i = 0; i < joints_.size(); ++i) {
            const Vector3 onOwn = bones_[i + 1]->GetTransform().TransformPoint(joints_[i]->Anchor);
            const Vector3 onOther = bones_[i]->GetTransform().TransformPoint(pivotsInParent_[i]);
            worst = std::max(worst, glm::distance(onOwn, onOther));
        }
        return worst;
    }

    void NotePivots() {
        pivotsInParent_.clear();
        for (std::size_t i = 0; i < joints_.size(); ++i) {
            const Vector3 world = bones_[i + 1]->GetTransform().TransformPoint(joints_[i]->Anchor);
            pivotsInParent_.push_back(bones_[i]->GetTransform().InverseTransformPoint(world));
        }
    }

    GameObject* person_ = nullptr;
    std::vector<GameObject*> bones_;
    std::vector<Rigidbody*> bodies_;
    std::vector<CharacterJoint*> joints_;
    std::vector<Vector3> pivotsInParent_;
};

TEST_F(Ragdoll, KinematicRagdollKeepsItsPoseAndWalksWithThePerson) {
    NotePivots();
    Steps(5);
    for (CharacterJoint* joint : joints_)
        EXPECT_TRUE(joint->IsConnected());
    for (int i = 0; i < 50; ++i) {
        person_->GetTransform().Translate({0.02f, 0, 0});
        Steps(1);
    }
    EXPECT_NEAR(glm::distance(bones_[0]->GetTransform().Position(), Vector3(1, 1, 0)), 0, 1e-4f);
    EXPECT_NEAR(glm::distance(bones_[2]->GetTransform().Position(), Vector3(1, 1.95f, 0)), 0,
                1e-4f);
    EXPECT_NEAR(bodies_[2]->Position().x, 1, 1e-4f);
    EXPECT_LT(WorstJointGap(), 1e-4f);
}

// A person standing still: the kinematic bones sleep and their joints stay out of the solver.
// Stung after a moment or after a long while, the ragdoll falls the same way.
class RagdollRest : public Ragdoll, public ::testing::WithParamInterface<int> {};

TEST_P(RagdollRest, SimulatedRagdollFallsTumblesAndStaysJoined) {
    Steps(GetParam());
    PhysicsScene& scene = *PhysicsScene::Current();
    for (Rigidbody* body : bodies_)
        EXPECT_FALSE(scene.World().IsAwake(scene.SimOf(*body)));  // still, so asleep
    NotePivots();
    const Quaternion startSpine = bones_[1]->GetTransform().Rotation();
    for (Rigidbody* body : bodies_) {
        body->SetIsKinematic(false);
        body->SetUseGravity(true);
    }
    // The sting's push on the second body: away from the bee and up.
    bodies_[1]->AddForce({0.5f * 100, 0.25f * 100, 0}, ForceMode::Impulse);
    float highest = 0;
    for (int i = 0; i < 100; ++i) {
        Steps(1);
        highest = std::max(highest, bones_[1]->GetTransform().Position().y);
        // The kick stretches the joints for a moment; they pull together within a few steps.
        ASSERT_LT(WorstJointGap(), i < 10 ? 0.15f : 0.03f) << "step " << i;
    }
    EXPECT_GT(highest, 1.6f);                                 // thrown up first
    EXPECT_GT(bones_[1]->GetTransform().Position().x, 1.0f);  // and away
    EXPECT_LT(bones_[0]->GetTransform().Position().y, 0.6f);  // then down on the ground
    EXPECT_GT(bones_[0]->GetTransform().Position().y, 0.0f);
    const float turned =
        glm::degrees(glm::angle(glm::inverse(startSpine) * bones_[1]->GetTransform().Rotation()));
    EXPECT_GT(turned, 20);
    for (CharacterJoint* joint : joints_)
        EXPECT_TRUE(joint->IsConnected());
}
INSTANTIATE_TEST_SUITE_P(AfterARest, RagdollRest, ::testing::Values(2, 200));

TEST_F(Ragdoll, JointWaitsForItsConnectedBody) {
    bones_[0]->SetActive(false);  // the hips, and with them every bone, leave the world
    Steps(1);
    for (CharacterJoint* joint : joints_)
        EXPECT_FALSE(joint->IsConnected());
    bones_[0]->SetActive(true);
    Steps(1);
    for (CharacterJoint* joint : joints_)
        EXPECT_TRUE(joint->IsConnected());
}

}  // namespace
