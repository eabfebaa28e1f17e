#pragma once
// The sound manager of a level scene, and the owner of the master mute: the player's sound switch
// (SaveData.Sound) mutes and unmutes every sound at once. ApplySoundSetting() applies the switch;
// it runs at start-up, when a level scene begins and whenever the saved flag changes while a scene
// plays (the manager checks once a frame). The level's sounds themselves are named by the scene
// objects that make them (AudioSource components in the scenes and templates).
//
// PlayOneShot(Buzz) plays BuzzSound once, with the volume of AudioSource when one is set and
// lowered in slow motion like the bee's own buzz; with BuzzSound empty it plays nothing.

#include <string>
#include <string_view>

#include "game/core/Singleton.h"
#include "platform/fields.h"
#include "platform/object.h"

class AudioSource;

class AudioMgr : public Singleton<AudioMgr> {
public:
    static constexpr std::string_view FullTypeName = "AudioMgr";

    enum class SoundEffects : int { Buzz = 0 };
    friend EnumNameList EnumNames(SoundEffects) { return {{"Buzz", 0}}; }

    Ref<::AudioSource> AudioSource;  // the settings one-shots are played with, if any
    std::string BuzzSound;           // the buzz clip, by name

    void Fields(FieldVisitor& f) override;

    // Plays the sound effect once (see the class comment).
    void PlayOneShot(SoundEffects sound);

    // Mutes every sound when the save record has sound off, unmutes it when on (no record yet:
    // on). The settings screen calls it after switching SaveData.Sound.
    static void ApplySoundSetting();

protected:
    void OnEnable() override;
    void OnUpdate() override;

private:
    bool _appliedSound = true;  // the flag as last applied
};
