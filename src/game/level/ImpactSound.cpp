/*
 * Each physics step stores the body's speed in a ring of four and compares the new speed with the
 * fastest stored one. VolumeFor turns the drop into a volume, where 0 means silence.
 */
#include "game/level/ImpactSound.h"

#include <algorithm>

#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/time.h"

REGISTER_COMPONENT(ImpactSound);

void ImpactSound::Fields(FieldVisitor& f) {
    f("Source", Source);
    f("Body", Body);
    f("MinImpactSpeed", MinImpactSpeed);
    f("FullImpactSpeed", FullImpactSpeed);
    f("Cooldown", Cooldown);
}

float ImpactSound::VolumeFor(float speedDrop) const {
    if (speedDrop < MinImpactSpeed)
        return 0;
    const float range = std::max(FullImpactSpeed - MinImpactSpeed, 0.001f);
    // With the default speeds a drop of 3.9 gives 0.3 + 0.7 * 2.1 / 4.2 = 0.65.
    return std::clamp(0.3f + 0.7f * (speedDrop - MinImpactSpeed) / range, 0.3f, 1.0f);
}

void ImpactSound::OnFixedUpdate() {
    if (!Body || Body->IsKinematic()) {
        // Drops the history, so the first free step afterwards has nothing to compare with.
        _steps = 0;
        return;
    }
    const float speed = Vec3::Magnitude(Body->Velocity());
    if (_steps > 0) {
        // A hit may take a few steps to stop a body held by joints: compare with the fastest of
        // the last few steps.
        float fastest = 0;
        // Until four steps have passed, just the slots already written are read.
        for (int i = 0; i < std::min(_steps, RecentSteps); ++i)
            fastest = std::max(fastest, _recent[static_cast<std::size_t>(i)]);
        const float volume = VolumeFor(fastest - speed);
        const float now = Time::FixedTime();
        if (volume > 0 && now >= _quietUntil && Source) {
            Source->Play(volume, 1);
            _quietUntil = now + Cooldown;
        }
    }
    _recent[static_cast<std::size_t>(_steps % RecentSteps)] = speed;
    ++_steps;
}
