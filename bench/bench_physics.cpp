// The engine's physics with 100 simulated bodies and 50 trigger volumes, through the real frame
// loop (one fixed step per frame). Every benchmark iteration is one fixed step of one world, built
// afresh for each run of the benchmark; the library chooses how many steps from the minimum time
// (--benchmark_min_time: the default gives some thousands, a smoke run's 0.01 s a few).
//   Settling: the bodies drop onto a floor among the triggers and come to rest (and sleep).
//   Orbiting: every body circles the middle without gravity (a pull toward the axis each step),
//             so all stay awake and keep crossing the trigger volumes.
//   Pile:     a spring pulls every body toward one point: all awake, all touching each other
//             (the worst case for the solver).
// Counters: steps (of the last run), trigger_contacts per step, awake_at_end.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/scene/engine.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace {
constexpr int kBodies = 100;
constexpr int kTriggers = 50;

int g_contacts = 0;

class ContactCounter : public Component {
protected:
    void OnTriggerEntered(Collider&) override { ++g_contacts; }
};

enum class Motion { Settling, Orbiting, Pile };

// Pulls its body toward the vertical axis (orbit) or the origin (pile), every fixed step.
class Pull : public Component {
public:
    Motion Kind = Motion::Orbiting;

protected:
    void OnFixedUpdate() override {
        if (!body_)
            body_ = GetComponent<Rigidbody>();
        const Vector3 p = GetTransform().Position();
        if (Kind == Motion::Pile) {
            body_->AddForce(p * -4.0f, ForceMode::Acceleration);
            return;
        }
        const Vector3 across(p.x, 0, p.z);
        const float r = Vec3::Magnitude(across);
        const Vector3 v = body_->Velocity();
        const float speed2 = v.x * v.x + v.z * v.z;
        if (r > 0.1f)
            body_->AddForce(across * (-speed2 / (r * r)), ForceMode::Acceleration);
    }

private:
    Rigidbody* body_ = nullptr;
};

void BuildWorld(Motion motion) {
    const bool floating = motion != Motion::Settling;
    GameObject* floor = GameObject::Create("Floor");
    floor->GetTransform().SetPosition({0, floating ? -20.0f : -0.5f, 0});
    floor->AddComponent<BoxCollider>()->SetSize({60, 1, 60});
    for (int i = 0; i < kTriggers; ++i) {
        GameObject* zone = GameObject::Create("Zone" + std::to_string(i));
        const float x = static_cast<float>(i % 10) * 3 - 13.5f;
        const float z = static_cast<float>(i / 10) * 3 - 6;
        zone->GetTransform().SetPosition({x, 1, z});
        BoxCollider* box = zone->AddComponent<BoxCollider>();
        box->SetSize({1.5f, 2, 1.5f});
        box->SetIsTrigger(true);
        zone->AddComponent<ContactCounter>();
    }
    for (int i = 0; i < kBodies; ++i) {
        GameObject* ball = GameObject::Create("Body" + std::to_string(i));
        if (motion == Motion::Orbiting) {
            // Ten rings of ten, 1.2 apart, at three heights through the trigger volumes.
            const float radius = 3 + static_cast<float>(i / 10) * 1.2f;
            const float angle =
                static_cast<float>(i % 10) * 0.628f + static_cast<float>(i / 10) * 0.3f;
            ball->GetTransform().SetPosition({radius * Mathf::Cos(angle),
                                              0.5f + static_cast<float>(i % 3) * 0.5f,
                                              radius * Mathf::Sin(angle)});
        } else {
            const float x = static_cast<float>(i % 10) * 2.5f - 11.25f;
            const float z = static_cast<float>(i / 10) * 1.5f - 6.75f;
            ball->GetTransform().SetPosition({x, 4 + static_cast<float>(i % 3), z});
        }
        if (i % 2 == 0) {
            ball->AddComponent<SphereCollider>()->SetRadius(0.4f);
        } else {
            ball->AddComponent<BoxCollider>()->SetSize({0.7f, 0.7f, 0.7f});
        }
        Rigidbody* body = ball->AddComponent<Rigidbody>();
        body->SetMass(1 + static_cast<float>(i % 4));
        if (floating) {
            body->SetUseGravity(false);
            ball->AddComponent<Pull>()->Kind = motion;
        }
        if (motion == Motion::Orbiting) {
            const Vector3 p = ball->GetTransform().Position();
            body->SetVelocity(Vec3::Normalize(Vector3(-p.z, 0, p.x)) * 4.0f);
        }
    }
}

void RunSteps(benchmark::State& state, Motion motion) {
    Log::SetEchoToStderr(false);
    auto engine = std::make_unique<Engine>();
    BuildWorld(motion);
    g_contacts = 0;
    engine->Frame(0.02);  // the first frame runs the first step
    for (auto _ : state)
        engine->Frame(0.02);
    const auto steps = static_cast<double>(state.iterations());
    state.counters["steps"] = steps;
    state.counters["trigger_contacts"] = steps > 0 ? g_contacts / steps : 0;
    int awake = 0;
    for (Rigidbody* body : FindObjectsOfType<Rigidbody>())
        awake += body->IsSleeping() ? 0 : 1;
    state.counters["awake_at_end"] = awake;
    engine.reset();
}

void BM_PhysicsSettling(benchmark::State& state) {
    RunSteps(state, Motion::Settling);
}
void BM_PhysicsOrbiting(benchmark::State& state) {
    RunSteps(state, Motion::Orbiting);
}
void BM_PhysicsPile(benchmark::State& state) {
    RunSteps(state, Motion::Pile);
}

BENCHMARK(BM_PhysicsSettling)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsOrbiting)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsPile)->Unit(benchmark::kMicrosecond);
}  // namespace
