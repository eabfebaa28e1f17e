/*
 * Starts an engine before a test and builds scene objects whose trigger contacts end up in one
 * process-wide list. SetUp empties that list and puts a step counter on a persistent object; Steps
 * then drives frames until the counter reaches its target. TearDown destroys the engine before
 * emptying the list again, so the next test inherits no entries.
 */
#include "physics_fixture.h"

#include "engine/scene/engine_state.h"

std::vector<std::string>& Contacts() {
    static std::vector<std::string> contacts;
    return contacts;
}

void ContactLog::OnTriggerEntered(Collider& other) {
    Contacts().push_back(Name() + "<-" + other.Name());
    if (auto action = OnContact)
        action(*this, other);
}

void PhysicsTest::SetUp() {
    Contacts().clear();
    ASSERT_NO_FATAL_FAILURE(StartEngineInTempAssets("beeline-physics"));
    GameObject* clock = GameObject::Create("Clock");
    MarkPersistent(*clock);  // survives scene loads
    counter_ = clock->AddComponent<StepCounter>();
}

void PhysicsTest::TearDown() {
    engine_.reset();
    Contacts().clear();
    ReleaseFolders();
}

void PhysicsTest::Steps(int count) {
    const int target = counter_->Steps + count;
    // The guard ends the loop when no steps come, as with time stopped: Steps(2) gives up after 12
    // frames and the check below fails.
    for (int guard = 0; counter_->Steps < target && guard < count * 4 + 4; ++guard) {
        engine_->Frame(engine_->State().FixedDelta);
    }
    ASSERT_EQ(counter_->Steps, target) << "frames ran more than one fixed step each";
}

GameObject& PhysicsTest::Make(const std::string& name, Vector3 position, GameObject* parent,
                              int layer) {
    GameObject* object = GameObject::Create(name);
    if (parent)
        object->GetTransform().SetParent(&parent->GetTransform(), false);
    object->SetLayer(layer);
    // Set after the parent and in world space: a child made at x = 20.5 under a parent at x = 20
    // sits 0.5 from it.
    object->GetTransform().SetPosition(position);
    object->AddComponent<ContactLog>();
    return *object;
}

BoxCollider& PhysicsTest::AddBox(GameObject& object, Vector3 size, bool trigger) {
    BoxCollider& box = *object.AddComponent<BoxCollider>();
    box.SetSize(size);
    box.SetIsTrigger(trigger);
    return box;
}

SphereCollider& PhysicsTest::AddSphere(GameObject& object, float radius, bool trigger) {
    SphereCollider& sphere = *object.AddComponent<SphereCollider>();
    sphere.SetRadius(radius);
    sphere.SetIsTrigger(trigger);
    return sphere;
}

Rigidbody& PhysicsTest::AddBody(GameObject& object, bool kinematic, bool gravity) {
    Rigidbody& body = *object.AddComponent<Rigidbody>();
    body.SetIsKinematic(kinematic);
    body.SetUseGravity(gravity);
    return body;
}
