/*
 * Keeps the audio service's mute in step with the saved sound flag, applying it on enable and
 * again when the per-frame comparison with _appliedSound finds a difference.
 */
#include "game/level/AudioMgr.h"

#include "game/save/SaveMgr.h"
#include "platform/audio.h"
#include "platform/time.h"

REGISTER_COMPONENT(AudioMgr);

namespace {

bool SoundOn() {
    return !SaveMgr::Data || SaveMgr::Data->Sound;
}

}  // namespace

void AudioMgr::Fields(FieldVisitor& f) {
    f("AudioSource", AudioSource);
    f("BuzzSound", BuzzSound);
}

void AudioMgr::ApplySoundSetting() {
    Audio::Service().SetMuted(!SoundOn());
}

void AudioMgr::OnEnable() {
    ApplySoundSetting();
    _appliedSound = SoundOn();
}

void AudioMgr::OnUpdate() {
    if (SoundOn() != _appliedSound) {
        ApplySoundSetting();
        _appliedSound = SoundOn();
    }
}

void AudioMgr::PlayOneShot(SoundEffects sound) {
    if (sound != SoundEffects::Buzz || BuzzSound.empty())
        return;
    // The factor scales the source's pitch: a pitch of 1.2 with a factor of 0.5 plays at 0.6. At
    // zero or below the sound is dropped, not queued.
    const float factor = Audio::PitchForTimeScale(Time::TimeScale());
    if (factor <= 0)
        return;
    const float volume = AudioSource ? AudioSource->Volume : 1.0f;
    const float pitch = AudioSource ? AudioSource->Pitch : 1.0f;
    Audio::Service().PlayOneShot(BuzzSound, volume, pitch * factor);
}
