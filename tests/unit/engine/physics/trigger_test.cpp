// Trigger contacts through the engine's frame loop: once per overlap, to both sides and to the
// body's object, never from disabled colliders or inactive objects, in a stable order.

#include <gmock/gmock.h>

#include "physics_fixture.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class Triggers : public PhysicsTest {
protected:
    // A static trigger box "Gate" at the origin and a kinematic sphere "Bee" far away.
    void SetUpGateAndBee() {
        gate_ = &Make("Gate", {0, 0, 0});
        AddBox(*gate_, {2, 2, 2}, true);
        bee_ = &Make("Bee", {10, 0, 0});
        AddSphere(*bee_, 0.5f);
        AddBody(*bee_, true);
    }
    void MoveBee(float x) { bee_->GetTransform().SetPosition({x, 0, 0}); }

    GameObject* gate_ = nullptr;
    GameObject* bee_ = nullptr;
};

TEST_F(Triggers, EnterOncePerOverlapAndAgainAfterSeparating) {
    SetUpGateAndBee();
    Steps(3);
    EXPECT_THAT(Contacts(), IsEmpty());

    MoveBee(1.2f);  // the sphere reaches 0.3 into the box
    Steps(1);
    EXPECT_THAT(Contacts(), ElementsAre("Gate<-Bee", "Bee<-Gate"));

    Contacts().clear();
    MoveBee(0.5f);
    Steps(5);  // still overlapping, moving or not
    EXPECT_THAT(Contacts(), IsEmpty());

    MoveBee(1.6f);  // apart by 0.1
    Steps(2);
    EXPECT_THAT(Contacts(), IsEmpty());
    MoveBee(1.45f);
    Steps(1);
    EXPECT_THAT(Contacts(), ElementsAre("Gate<-Bee", "Bee<-Gate"));
}

TEST_F(Triggers, NothingWithoutABodyOrWithoutATrigger) {
    GameObject& a = Make("StaticTrigger", {0, 0, 0});
    AddBox(a, {1, 1, 1}, true);
    GameObject& b = Make("StaticSolid", {0.5f, 0, 0});
    AddBox(b, {1, 1, 1});
    GameObject& c = Make("DynamicSolid", {-0.5f, 0, 0});
    AddBox(c, {1, 1, 1});
    AddBody(c, false, false);
    GameObject& d = Make("KinematicSolid", {0, 0.5f, 0});
    AddBox(d, {1, 1, 1});
    AddBody(d, true);
    Steps(2);
    // Only the trigger with each of the two bodies; solid pairs and the static pair give nothing.
    EXPECT_THAT(Contacts(),
                ElementsAre("StaticTrigger<-DynamicSolid", "DynamicSolid<-StaticTrigger",
                            "StaticTrigger<-KinematicSolid", "KinematicSolid<-StaticTrigger"));
}

TEST_F(Triggers, DisabledCollidersAndInactiveObjectsReportNothing) {
    SetUpGateAndBee();
    Collider* beeCollider = bee_->GetComponent<Collider>();
    beeCollider->SetEnabled(false);
    MoveBee(0);
    Steps(3);
    EXPECT_THAT(Contacts(), IsEmpty());

    beeCollider->SetEnabled(true);  // enabled while overlapping: a new contact
    Steps(1);
    EXPECT_THAT(Contacts(), ElementsAre("Gate<-Bee", "Bee<-Gate"));

    // Switched off and on again between two steps while still overlapping: a new contact too.
    Contacts().clear();
    beeCollider->SetEnabled(false);
    beeCollider->SetEnabled(true);
    Steps(1);
    EXPECT_THAT(Contacts(), ElementsAre("Gate<-Bee", "Bee<-Gate"));

    Contacts().clear();
    gate_->SetActive(false);
    Steps(2);
    gate_->SetActive(true);
    Steps(1);
    EXPECT_THAT(Contacts(), ElementsAre("Gate<-Bee", "Bee<-Gate"));
}

TEST_F(Triggers, BodyObjectHearsAboutItsChildsColliders) {
    GameObject& bee = Make("Bee", {10, 0, 0});
    AddBody(bee, true);
    GameObject& sting = Make("Sting", {0, 0, 0}, &bee);
    sting.GetTransform().SetLocalPosition({0, 0, 1});
    AddSphere(sting, 0.2f, true);
    GameObject& wall = Make("Wall", {0, 0, 2});
    AddBox(wall, {4, 4, 0.2f});
    Steps(1);
    EXPECT_THAT(Contacts(), IsEmpty());
    EXPECT_EQ(sting.GetComponent<Collider>()->AttachedRigidbody(), bee.GetComponent<Rigidbody>());

    bee.GetTransform().SetPosition({0, 0, 1});  // the sting, 1 ahead, reaches the wall
    Steps(1);
    // The sting's collider is the older one, so its side hears first.
    EXPECT_THAT(Contacts(), ElementsAre("Sting<-Wall", "Bee<-Wall", "Wall<-Sting"));
}

TEST_F(Triggers, DeliveredToDisabledComponents) {
    SetUpGateAndBee();
    gate_->GetComponent<ContactLog>()->SetEnabled(false);
    MoveBee(0);
    Steps(1);
    EXPECT_THAT(Contacts(), ElementsAre("Gate<-Bee", "Bee<-Gate"));
}

TEST_F(Triggers, ContactsOfOneStepComeInCreationOrder) {
    // Three gates created in this order; the bee's trigger reaches all of them in one step.
    GameObject& bee = Make("Bee", {10, 0, 0});
    AddBody(bee, true);
    GameObject& c = Make("C", {0, 0, 0.6f});
    AddBox(c, {1, 1, 0.2f});
    GameObject& a = Make("A", {0, 0, -0.6f});
    AddBox(a, {1, 1, 0.2f});
    GameObject& b = Make("B", {0.6f, 0, 0});
    AddBox(b, {0.2f, 1, 1});
    AddSphere(bee, 0.7f, true);  // created last
    Steps(1);
    bee.GetTransform().SetPosition({0, 0, 0});
    Steps(1);
    EXPECT_THAT(Contacts(),
                ElementsAre("C<-Bee", "Bee<-C", "A<-Bee", "Bee<-A", "B<-Bee", "Bee<-B"));
}

TEST_F(Triggers, ColliderDisabledByACallbackReportsNothingMore) {
    // The bee touches two things in one step; the first contact switches its trigger off.
    GameObject& bee = Make("Bee", {10, 0, 0});
    AddBody(bee, true);
    GameObject& enemy = Make("Enemy", {0.6f, 0, 0});
    AddBox(enemy, {0.2f, 1, 1});
    GameObject& person = Make("Person", {-0.6f, 0, 0});
    AddBox(person, {0.2f, 1, 1});
    SphereCollider& trigger = AddSphere(bee, 0.7f, true);
    bee.GetComponent<ContactLog>()->OnContact = [&](ContactLog&, Collider& other) {
        if (other.Name() == "Enemy")
            trigger.SetEnabled(false);
    };
    bee.GetTransform().SetPosition({0, 0, 0});
    Steps(1);
    EXPECT_THAT(Contacts(), ElementsAre("Enemy<-Bee", "Bee<-Enemy"));
    Steps(2);
    EXPECT_THAT(Contacts(), ElementsAre("Enemy<-Bee", "Bee<-Enemy"));
}

TEST_F(Triggers, ObjectsDestroyedInACallbackLiveUntilTheStepEnds) {
    SetUpGateAndBee();
    gate_->GetComponent<ContactLog>()->OnContact = [&](ContactLog&, Collider& other) {
        Destroy(other.GetGameObject());
    };
    MoveBee(0);
    Steps(1);
    // The bee was destroyed by the gate's callback and still heard its own contact.
    EXPECT_THAT(Contacts(), ElementsAre("Gate<-Bee", "Bee<-Gate"));
    EXPECT_EQ(GameObject::Find("Bee"), nullptr);
    Steps(2);
    EXPECT_EQ(Contacts().size(), 2u);
}

TEST_F(Triggers, SimulatedBodyFallingIntoATrigger) {
    GameObject& zone = Make("Zone", {0, 0, 0});
    AddBox(zone, {4, 1, 4}, true);
    GameObject& ball = Make("Ball", {0, 3, 0});
    AddSphere(ball, 0.25f);
    AddBody(ball, false);
    Steps(30);  // 0.6 s of free fall: 1.77 down, the ball's bottom still above the zone
    EXPECT_THAT(Contacts(), IsEmpty());
    EXPECT_NEAR(ball.GetTransform().Position().y, 3 - 0.5f * 9.81f * 0.6f * 0.6f, 0.12f);
    Steps(10);  // its bottom reaches y = 0.5 after 0.68 s
    EXPECT_THAT(Contacts(), ElementsAre("Zone<-Ball", "Ball<-Zone"));
    EXPECT_LT(ball.GetTransform().Position().y, 0.5f);
}

TEST_F(Triggers, NoStepsNoContactsWhilePaused) {
    SetUpGateAndBee();
    Steps(1);
    Time::SetTimeScale(0);
    MoveBee(0);
    for (int i = 0; i < 5; ++i)
        engine_->Frame(0.02);
    EXPECT_THAT(Contacts(), IsEmpty());
    Time::SetTimeScale(1);
    Steps(1);
    EXPECT_THAT(Contacts(), ElementsAre("Gate<-Bee", "Bee<-Gate"));
}

}  // namespace
