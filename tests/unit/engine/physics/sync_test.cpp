// What the physics world learns between steps without looking at every object: moves (also of a
// parent), setter changes and layer changes; what a trigger never pairs with (its own parts); and
// kinematic bodies that sleep while they stay put and wake when moved.

#include <gmock/gmock.h>

#include "engine/physics/physics_scene.h"
#include "physics_fixture.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class Sync : public PhysicsTest {
protected:
    bool Awake(Rigidbody& body) {
        PhysicsScene& scene = *PhysicsScene::Current();
        return scene.World().IsAwake(scene.SimOf(body));
    }
};

// A person's trigger volume and the bodies of its own ragdoll inside it never make a contact; a
// body of someone else does, and a body that leaves the person (or joins it) is asked about again.
TEST_F(Sync, TriggerNeverPairsWithItsOwnParts) {
    GameObject& person = Make("Person", {0, 0, 0});
    AddBox(person, {2, 2, 2}, true);
    GameObject& ragdoll = Make("Ragdoll", {0, 0, 0}, &person);
    GameObject& hips = Make("Hips", {0, 0, 0}, &ragdoll);
    AddBox(hips, {0.5f, 0.5f, 0.5f});
    AddBody(hips, true);
    GameObject& head = Make("Head", {0, 0.5f, 0}, &hips);
    AddSphere(head, 0.2f);
    AddBody(head, true);
    GameObject& other = Make("Other", {0.5f, 0, 0});
    AddSphere(other, 0.3f);
    AddBody(other, true);
    Steps(2);
    EXPECT_THAT(Contacts(), ElementsAre("Person<-Other", "Other<-Person"));

    Contacts().clear();
    other.GetTransform().SetParent(&person.GetTransform());  // now one of its parts
    head.GetTransform().SetParent(nullptr);                  // no longer one of them
    Steps(2);
    EXPECT_THAT(Contacts(), ElementsAre("Person<-Head", "Head<-Person"));

    // A trigger on a body does not pair with the bodies below it either.
    Contacts().clear();
    GameObject& bee = Make("Bee", {20, 0, 0});
    AddSphere(bee, 1, true);
    AddBody(bee, true);
    GameObject& sting = Make("Sting", {20.5f, 0, 0}, &bee);
    AddSphere(sting, 0.2f);
    AddBody(sting, true);
    Steps(2);
    EXPECT_THAT(Contacts(), IsEmpty());
}

// Changes made through the colliders' setters and the objects' layers reach the world at the next
// step, as do moves of a parent that carries colliders.
TEST_F(Sync, SetterLayerAndParentChangesReachTheNextStep) {
    GameObject& gate = Make("Gate", {0, 0, 0});
    BoxCollider& box = AddBox(gate, {1, 1, 1}, true);
    GameObject& bee = Make("Bee", {2, 0, 0}, nullptr, 3);
    SphereCollider& sphere = AddSphere(bee, 0.5f);
    AddBody(bee, true);
    Steps(2);
    EXPECT_THAT(Contacts(), IsEmpty());

    box.SetSize({4, 1, 1});  // now reaches the bee
    Steps(1);
    EXPECT_THAT(Contacts(), ElementsAre("Gate<-Bee", "Bee<-Gate"));

    Contacts().clear();
    box.SetSize({1, 1, 1});
    box.SetCenter({1.2f, 0, 0});
    Steps(2);
    EXPECT_THAT(Contacts(), IsEmpty());  // still touching after the move: no new contact
    box.SetIsTrigger(false);
    Steps(1);
    box.SetIsTrigger(true);
    Steps(1);
    EXPECT_THAT(Contacts(), ElementsAre("Gate<-Bee", "Bee<-Gate"));

    Contacts().clear();
    Physics::IgnoreLayerCollision(0, 4);
    bee.SetLayer(4);
    Steps(1);
    bee.SetLayer(3);
    Steps(1);
    EXPECT_THAT(Contacts(), ElementsAre("Gate<-Bee", "Bee<-Gate"));

    Contacts().clear();
    sphere.SetRadius(0.1f);
    Steps(1);
    GameObject& holder = Make("Holder", {0, 0, 0});
    gate.GetTransform().SetParent(&holder.GetTransform());
    Steps(1);
    holder.GetTransform().SetPosition({0.7f, 0, 0});  // carries the gate's box onto the bee
    Steps(1);
    EXPECT_THAT(Contacts(), ElementsAre("Gate<-Bee", "Bee<-Gate"));
    Physics::IgnoreLayerCollision(0, 4, false);
}

// A kinematic body that stays put for a step sleeps; moved, it wakes up and pushes what it meets
// as one that never slept; when it stops it has no velocity left; switched to simulated, it takes
// pushes at once.
TEST_F(Sync, KinematicBodiesSleepWhileTheyStayPut) {
    GameObject& paddle = Make("Paddle", {0, 0, 0});
    AddBox(paddle, {1, 1, 1});
    Rigidbody& kinematic = AddBody(paddle, true);
    GameObject& ball = Make("Ball", {1.2f, 0, 0});
    AddSphere(ball, 0.5f);
    Rigidbody& simulated = AddBody(ball, false, false);
    Steps(2);
    EXPECT_FALSE(Awake(kinematic));

    for (int i = 1; i <= 10; ++i) {
        paddle.GetTransform().SetPosition({0.05f * i, 0, 0});
        Steps(1);
        EXPECT_NEAR(kinematic.Velocity().x, 2.5f, 1e-3f) << "step " << i;
    }
    EXPECT_GT(ball.GetTransform().Position().x, 1.45f);  // pushed, never left inside
    EXPECT_GT(simulated.Velocity().x, 0.5f);
    Steps(1);
    EXPECT_EQ(kinematic.Velocity(), Vector3(0, 0, 0));
    Steps(1);  // a whole step at rest
    EXPECT_FALSE(Awake(kinematic));
    EXPECT_EQ(kinematic.Velocity(), Vector3(0, 0, 0));

    kinematic.SetIsKinematic(false);
    kinematic.SetUseGravity(false);
    kinematic.AddForce({-5, 0, 0}, ForceMode::VelocityChange);
    Steps(1);
    EXPECT_NEAR(kinematic.Velocity().x, -5, 1e-4f);
    EXPECT_NEAR(paddle.GetTransform().Position().x, 0.5f - 0.1f, 1e-4f);
}

}  // namespace
