#pragma once
// A fresh engine per test, driven one fixed step per frame, and a component that records the
// trigger contacts its object receives.

#include <functional>
#include <string>
#include <vector>

#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "support/engine_fixture.h"

// Every contact received by a ContactLog, as "receiver<-other collider's object", in call order.
std::vector<std::string>& Contacts();

// Records OnTriggerEntered calls into Contacts(); an optional action runs on each one.
class ContactLog : public Component {
public:
    std::function<void(ContactLog&, Collider&)> OnContact;

protected:
    void OnTriggerEntered(Collider& other) override;
};

// Counts the fixed steps the engine runs.
class StepCounter : public Component {
public:
    int Steps = 0;

protected:
    void OnFixedUpdate() override { ++Steps; }
};

class PhysicsTest : public EngineFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs frames until `count` more fixed steps have run (each frame runs one).
    void Steps(int count);
    // A new root object at `position` (layer `layer`) with a ContactLog.
    GameObject& Make(const std::string& name, Vector3 position, GameObject* parent = nullptr,
                     int layer = 0);
    template <class T>
    T& Add(GameObject& object) {
        return *object.AddComponent<T>();
    }
    BoxCollider& AddBox(GameObject& object, Vector3 size, bool trigger = false);
    SphereCollider& AddSphere(GameObject& object, float radius, bool trigger = false);
    Rigidbody& AddBody(GameObject& object, bool kinematic, bool gravity = true);

    StepCounter* counter_ = nullptr;
};
