/*
 * Each frame turns the bee's speed into a smoothed share of cruising speed and scales the source's
 * pitch and volume by it. OnStart captures the source's own values first, so the factors multiply
 * a fixed base and do not compound from frame to frame.
 */
#include "game/level/BeeBuzz.h"

#include <algorithm>
#include <cmath>

#include "game/flow/GameManager.h"
#include "game/level/PlayerMoveController.h"
#include "platform/audio.h"
#include "platform/time.h"

REGISTER_COMPONENT(BeeBuzz);

void BeeBuzz::Fields(FieldVisitor& f) {
    f("Buzz", Buzz);
    f("MoveController", MoveController);
    f("SmoothTime", SmoothTime);
}

float BeeBuzz::PitchFor(float speedShare) {
    return std::clamp(0.75f + 0.25f * speedShare, 0.7f, 1.5f);
}

float BeeBuzz::VolumeFor(float speedShare) {
    if (speedShare <= 0.01f)
        return 0;
    return std::clamp(0.5f + 0.5f * speedShare, 0.0f, 1.0f);
}

void BeeBuzz::OnStart() {
    if (Buzz) {
        _baseVolume = Buzz->Volume;
        _basePitch = Buzz->Pitch;
    }
}

void BeeBuzz::OnUpdate() {
    if (!Buzz || !MoveController)
        return;
    const GameManager* manager = GameManager::Instance();
    const float cruise = manager && manager->DefaultSpeed > 0 ? manager->DefaultSpeed : 1.0f;
    const float share = std::max(0.0f, MoveController->Speed() / cruise);
    const float dt = Time::UnscaledDeltaTime();
    // Exponential smoothing closes the same part of the gap per unit of time at any frame rate:
    // 0.016 s with a SmoothTime of 0.08 closes about 18 %. A SmoothTime of zero jumps straight to
    // the new share.
    const float blend = SmoothTime > 0 ? 1 - std::exp(-dt / SmoothTime) : 1.0f;
    _share += (share - _share) * blend;
    Buzz->Pitch = _basePitch * PitchFor(_share);
    Buzz->Volume = _baseVolume * VolumeFor(_share);
}
