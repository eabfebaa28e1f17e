// Particle effects: a play tracked by scaled game time.

#include <algorithm>

#include "platform/graphics_effects.h"
#include "platform/math.h"
#include "platform/time.h"

REGISTER_COMPONENT(ParticleSystem);

void ParticleSystem::Fields(FieldVisitor& f) {
    f("Style", style_);
    f("Color", color_);
    f("Duration", duration_);
    f("Lifetime", lifetime_);
    f("Count", count_);
    f("Size", size_);
    f("Speed", speed_);
    f("Gravity", gravity_);
    f("Loop", loop_);
    f("PlayOnEnable", playOnEnable_);
    f("DeactivateWhenDone", deactivateWhenDone_);
}

// Does nothing while a play is running, and that includes the fade-out after a non-looping
// emission ended, as playing_ stays set until the last particle expires.
void ParticleSystem::Play() {
    if (playing_)
        return;
    serial_ += 1;
    time_ = 0;
    emissionEnd_ = Mathf::Infinity;
    clearedAt_ = 0;
    emitting_ = true;
    playing_ = true;
    alive_ = true;
}

void ParticleSystem::Stop(bool clear) {
    if (!playing_ && !alive_)
        return;
    emitting_ = false;
    playing_ = false;
    // An end that already passed is kept: with a duration of 1 and a stop at 1.5 it stays 1.
    emissionEnd_ = std::min(emissionEnd_, time_);
    if (clear) {
        clearedAt_ = time_;
        alive_ = false;
        Finish();
    }
}

void ParticleSystem::Clear() {
    if (!alive_)
        return;
    clearedAt_ = time_;
    // With emission over nothing new can appear, so clearing ends the play at once; while
    // emitting, only the mark moves.
    if (!emitting_) {
        playing_ = false;
        alive_ = false;
        Finish();
    }
}

void ParticleSystem::OnEnable() {
    if (playOnEnable_)
        Play();
}

// Ends the play without Finish, so disabling the component does not deactivate the object.
void ParticleSystem::OnDisable() {
    emitting_ = false;
    playing_ = false;
    alive_ = false;
    emissionEnd_ = std::min(emissionEnd_, time_);
}

void ParticleSystem::OnUpdate() {
    if (!alive_)
        return;
    time_ += Time::DeltaTime();
    if (emitting_ && !loop_ && time_ >= duration_) {
        emitting_ = false;
        // Uses the duration, not time_, so a frame's overshoot does not lengthen the play:
        // duration 1 and lifetime 2 end at 3 even if this runs at 1.02.
        emissionEnd_ = std::max(duration_, 0.0f);
    }
    if (!emitting_ && time_ >= emissionEnd_ + std::max(lifetime_, 0.0f)) {
        playing_ = false;
        alive_ = false;
        Finish();
    }
}

void ParticleSystem::Finish() {
    if (deactivateWhenDone_ && GetGameObject().ActiveSelf())
        GetGameObject().SetActive(false);
}
