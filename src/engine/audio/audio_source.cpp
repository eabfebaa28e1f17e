// The sound component of scene objects.

#include "platform/audio.h"
#include "platform/time.h"

// Plays a scene object's sound from its component callbacks. OnEnable only marks a start as
// pending; the next OnLateUpdate calls Play and then passes the current volume and pitch to a
// running loop. The handle in loop_, 0 for none, links these calls, and OnDisable ends the loop
// through Stop.
REGISTER_COMPONENT(AudioSource);

void AudioSource::Fields(FieldVisitor& f) {
    f("Clip", Clip);
    f("Loop", Loop);
    f("Volume", Volume);
    f("Pitch", Pitch);
    f("PlayOnEnable", PlayOnEnable);
    f("FollowTimeScale", FollowTimeScale);
}

bool AudioSource::Effective(float& volume, float& pitch) const {
    volume = Volume;
    pitch = Pitch;
    if (!FollowTimeScale)
        return true;
    // A time scale of 0.25 gives the factor 0.5; a scale of 0 gives 0, which means not audible.
    const float factor = Audio::PitchForTimeScale(Time::TimeScale());
    if (factor <= 0)
        return false;
    pitch *= factor;
    return true;
}

void AudioSource::Play(float volumeFactor, float pitchFactor) {
    if (Clip.empty())
        return;
    float volume = 0, pitch = 1;
    const bool audible = Effective(volume, pitch);
    volume *= volumeFactor;
    pitch *= pitchFactor;
    if (Loop) {
        // Playing again keeps the running loop, so its handle is not overwritten and lost.
        if (loop_ == 0)
            loop_ = Audio::Service().StartLoop(Clip, audible ? volume : 0.0f, pitch);
    } else if (audible) {
        Audio::Service().PlayOneShot(Clip, volume, pitch);
    }
}

void AudioSource::Stop() {
    if (loop_ != 0)
        Audio::Service().StopLoop(loop_);
    loop_ = 0;
}

void AudioSource::OnEnable() {
    pending_ = PlayOnEnable;
}

void AudioSource::OnDisable() {
    pending_ = false;
    Stop();
}

void AudioSource::OnLateUpdate() {
    if (pending_) {
        pending_ = false;
        Play();
    }
    if (loop_ != 0) {
        float volume = 0, pitch = 1;
        const bool audible = Effective(volume, pitch);
        Audio::Service().SetLoop(loop_, audible ? volume : 0.0f, pitch);
    }
}
