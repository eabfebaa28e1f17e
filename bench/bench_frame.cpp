// One engine frame with a level-sized load: 2,000 active objects each with a component updated
// every frame, 500 running routines (most waiting on seconds, some every frame).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/scene/engine.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace {
// Component that gives each object a transform write every frame: it drifts along local z by Speed
// units per second, and a parent's move carries its three children with it.
class Spinner : public Component {
public:
    float Speed = 1;

protected:
    void OnUpdate() override {
        Transform& t = GetTransform();
        t.SetLocalPosition(t.LocalPosition() + Vector3(0, 0, Speed * Time::DeltaTime()));
    }
};

Routine Pulse(float seconds, int* counter) {
    // Never finishes by itself, so counter must stay valid for as long as the routine can be
    // resumed.
    for (;;) {
        co_await WaitForSeconds(seconds);
        ++*counter;
    }
}

Routine EveryFrame(int* counter) {
    for (;;) {
        co_await NextFrame();
        ++*counter;
    }
}

void BM_Frame(benchmark::State& state) {
    Log::SetEchoToStderr(false);
    auto engine = std::make_unique<Engine>();
    const int objects = static_cast<int>(state.range(0));
    const int routines = static_cast<int>(state.range(1));
    int counter = 0;
    std::vector<Spinner*> spinners;
    GameObject* parent = nullptr;
    for (int i = 0; i < objects; ++i) {
        GameObject* object = GameObject::Create("Object" + std::to_string(i));
        // Small hierarchies, as in a level: every fourth object starts a new parent.
        if (i % 4 == 0) {
            // Runs for i = 0, so parent is set before any child needs it; objects 1 to 3 go under
            // 0, 5 to 7 under 4.
            parent = object;
        } else {
            object->GetTransform().SetParent(&parent->GetTransform(), false);
        }
        spinners.push_back(object->AddComponent<Spinner>());
    }
    for (int i = 0; i < routines; ++i) {
        // The modulo wraps round when routines outnumber objects; with routines but no objects it
        // would divide by zero.
        Spinner* owner = spinners[static_cast<std::size_t>(i) % spinners.size()];
        // One in five resumes every frame: 100 of 500, leaving 400 on timers.
        if (i % 5 == 0) {
            owner->StartRoutine(EveryFrame(&counter));
        } else {
            // Staggered waits, 0.251 s for i = 1 up to 0.749 s for i = 499, keep the timers from
            // all falling due in the same frame.
            owner->StartRoutine(Pulse(0.25f + 0.001f * static_cast<float>(i), &counter));
        }
    }
    // Run before the timed loop, so first-frame work stays out of the measurement.
    engine->Frame(1.0 / 60.0);
    for (auto _ : state) {
        engine->Frame(1.0 / 60.0);
    }
    benchmark::DoNotOptimize(counter);
    state.SetItemsProcessed(state.iterations());
    // A total over the whole run, not a per-frame figure.
    state.counters["routine_resumes"] = counter;
}
// Arguments are objects, then routines; the pair with 0 routines shows the cost of the components
// alone.
BENCHMARK(BM_Frame)
    ->Args({2000, 500})
    ->Args({2000, 0})
    ->Args({200, 50})
    ->Unit(benchmark::kMicrosecond);
}  // namespace
