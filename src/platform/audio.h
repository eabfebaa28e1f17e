#pragma once
// Sound: named clips played once or in a loop, and the component through which scene objects name
// the sounds they make. The clips are made by the engine when it starts; a name the engine does
// not know plays nothing (logged once). Requests never block and never fail loudly: a device
// without sound output stays silent.
//
// Volume is a gain from 0 (silent) to 1 (the clip as made); pitch is the playback rate (1 as made,
// 0.5 an octave lower and twice as long). The master mute silences everything at once: one-shots
// asked for while muted are dropped, loops keep running silently and are heard again on unmute.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/fields.h"
#include "platform/scene.h"

// A running loop, as StartLoop returns it; 0 is no loop.
using LoopId = std::uint32_t;

// What the game needs of the device's sound output.
class AudioService {
public:
    virtual ~AudioService() = default;
    // Plays `clip` once from its start.
    virtual void PlayOneShot(std::string_view clip, float volume = 1, float pitch = 1) = 0;
    // Starts `clip` looping seamlessly; 0 for a clip that does not exist.
    virtual LoopId StartLoop(std::string_view clip, float volume = 1, float pitch = 1) = 0;
    // Changes a running loop's volume and pitch; the change glides over a few milliseconds, so
    // it may be called every frame. An unknown or stopped loop is ignored.
    virtual void SetLoop(LoopId loop, float volume, float pitch) = 0;
    // Fades a loop out over a few milliseconds and ends it. An unknown loop is ignored.
    virtual void StopLoop(LoopId loop) = 0;
    // The master mute.
    virtual void SetMuted(bool muted) = 0;
    virtual bool Muted() const = 0;
    // Whether a clip of this name exists.
    virtual bool HasClip(std::string_view clip) const = 0;
};

namespace Audio {
// The sound output of this device (on the desktop: the window's speakers, recorded for the state
// dump; headless: the recording alone).
AudioService& Service();
// The pitch factor a sound that follows the game's time scale gets at `timeScale`: the square
// root, so slow motion lowers sounds without making them too deep to hear (0.2 gives 0.45),
// never below 0.35 and never above 2. 0 for a paused game (time scale 0).
float PitchForTimeScale(float timeScale);
}  // namespace Audio

// A sound a scene object makes: one clip, played once or looped. With PlayOnEnable set it plays
// each time the object is switched on (one-shots: once per activation, like a particle effect's
// burst; loops: for as long as it stays on). A loop stops when the component is disabled or its
// object switched off. A source that follows the time scale is pitched by
// Audio::PitchForTimeScale, frame by frame for loops and at the start for one-shots; in a paused
// game its loop is silent and its one-shots are dropped. UI sounds set FollowTimeScale off.
//
// The play of an activation is started in the late update of the frame it happened in, so an
// object switched on and off again within one frame (a template's set-up) stays silent.
class AudioSource final : public Component {
public:
    std::string Clip;             // the clip's name ("Buzz", "Sting", ...)
    bool Loop = false;            // loop it instead of playing it once
    float Volume = 1;             // 0..1; may be changed at any time (a loop follows)
    float Pitch = 1;              // playback rate; may be changed at any time (a loop follows)
    bool PlayOnEnable = true;     // play at each activation
    bool FollowTimeScale = true;  // slow motion lowers its pitch

    // One-shot: plays the clip once now. Loop: starts the loop unless it runs already.
    void Play() { Play(1, 1); }
    // As Play, with this play's volume and pitch multiplied by the factors (a loop keeps them
    // only until the next frame's update of the source).
    void Play(float volumeFactor, float pitchFactor);
    // Stops the loop (a one-shot already playing plays out).
    void Stop();
    // Whether its loop is running.
    bool IsPlaying() const { return loop_ != 0; }

    void Fields(FieldVisitor& f) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnLateUpdate() override;

private:
    // The volume and pitch to send now, after the time scale; false when nothing may play.
    bool Effective(float& volume, float& pitch) const;

    LoopId loop_ = 0;
    bool pending_ = false;  // activated; the play starts in the next late update
};
