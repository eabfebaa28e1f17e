#include "game/level/AudioMgr.h"

REGISTER_COMPONENT(AudioMgr);

void AudioMgr::Fields(FieldVisitor& f) {
    f("AudioSource", AudioSource);
    f("BuzzSound", BuzzSound);
}

void AudioMgr::PlayOneShot(SoundEffects sound) {
    (void)sound;
}
