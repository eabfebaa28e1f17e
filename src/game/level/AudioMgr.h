#pragma once
// The sound manager. The game's code plays no sound: every request is accepted and does nothing
// (sounds, if any, are started by scene objects themselves).

#include <string>
#include <string_view>

#include "game/core/Singleton.h"
#include "platform/fields.h"
#include "platform/object.h"

class AudioMgr : public Singleton<AudioMgr> {
public:
    static constexpr std::string_view FullTypeName = "AudioMgr";

    enum class SoundEffects : int { Buzz = 0 };
    friend EnumNameList EnumNames(SoundEffects) { return {{"Buzz", 0}}; }

    Ref<Component> AudioSource;  // the sound source of the scene, if any
    std::string BuzzSound;       // the buzz clip, by name

    void Fields(FieldVisitor& f) override;

    // Accepted and ignored.
    void PlayOneShot(SoundEffects sound);
};
