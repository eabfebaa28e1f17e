#pragma once
// A body that makes a sound when it hits something: each physics step it compares its body's speed
// with the fastest of the few steps before, and a sudden drop of at least MinImpactSpeed (the body
// was stopped by the
// ground, a wall, another body) plays the source once, louder for harder hits (full volume from
// FullImpactSpeed), at most once per Cooldown of game time. Speeding up never counts, so the push
// of a sting is silent and the landing after it is heard. A kinematic body (a person still
// standing, animated) makes no sound.

#include <array>

#include "platform/fields.h"
#include "platform/object.h"
#include "platform/scene.h"

class AudioSource;
class Rigidbody;

class ImpactSound : public Component {
public:
    Ref<AudioSource> Source;      // the hit sound, a one-shot that does not play on enable
    Ref<Rigidbody> Body;          // the body that hits
    float MinImpactSpeed = 1.8f;  // units per second lost within RecentSteps physics steps
    float FullImpactSpeed = 6.0f;
    float Cooldown = 0.25f;

    void Fields(FieldVisitor& f) override;

    // The volume factor for a drop of speed (0 below MinImpactSpeed, 0.3 to 1 above).
    float VolumeFor(float speedDrop) const;

protected:
    void OnFixedUpdate() override;

private:
    static constexpr int RecentSteps = 4;
    std::array<float, RecentSteps> _recent{};  // the body's speed in the last steps
    int _steps = 0;                            // steps the body has been moving freely
    float _quietUntil = -1;                    // game time before which it stays silent
};
