#pragma once
// Shared setup for the tween tests: a clean tween store per test, a float property with a probe
// that records every write and callback in order, and functions that run passes with fixed deltas.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tween/tween_runner.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/tween.h"

// An engine object whose destruction the test decides.
class TestObject : public Object {
public:
    void Destroy() { EndLife(); }
};

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        KillAllTweens();
        Log::SetEchoToStderr(false);
        Log::Clear();
    }
    void TearDown() override {
        KillAllTweens();
        Log::Clear();
        Log::SetEchoToStderr(true);
    }

    // One update pass with the same scaled and unscaled delta.
    static void Pass(float delta) { RunTweenPass(TweenPhase::Update, delta, delta); }
    static void Passes(float delta, int count) {
        for (int i = 0; i < count; ++i)
            Pass(delta);
    }

    // A float tween on `value` from its current value to `end`, recording writes and callbacks.
    Tween Track(float end, float duration) {
        return Tweens::To([this] { return value; },
                          [this](float v) {
                              value = v;
                              writes.push_back(v);
                          },
                          end, duration)
            .OnStart([this] { events.push_back("start"); })
            .OnUpdate([this] { events.push_back("update"); })
            .OnStepComplete([this] { events.push_back("step"); })
            .OnComplete([this] { events.push_back("complete"); })
            .OnKill([this] { events.push_back("kill"); });
    }

    // Runs one pass and returns the value written in it, or nothing.
    std::vector<float> WritesOf(float delta) {
        const std::size_t before = writes.size();
        Pass(delta);
        return {writes.begin() + static_cast<std::ptrdiff_t>(before), writes.end()};
    }

    int Count(const std::string& event) const {
        int n = 0;
        for (const std::string& e : events)
            n += (e == event) ? 1 : 0;
        return n;
    }

    float value = 0;
    std::vector<float> writes;
    std::vector<std::string> events;
};

// Element-wise float comparison reporting the first difference.
inline testing::AssertionResult SameValues(const std::vector<float>& actual,
                                           const std::vector<float>& want,
                                           float tolerance = 1e-5f) {
    if (actual.size() != want.size()) {
        auto failure = testing::AssertionFailure()
                       << "got " << actual.size() << " values, expected " << want.size() << ":";
        for (float v : actual)
            failure << " " << v;
        return failure;
    }
    for (std::size_t i = 0; i < want.size(); ++i) {
        const float diff = actual[i] - want[i];
        if (!(diff <= tolerance && -diff <= tolerance)) {
            return testing::AssertionFailure()
                   << "value " << i << " is " << actual[i] << ", expected " << want[i];
        }
    }
    return testing::AssertionSuccess();
}
