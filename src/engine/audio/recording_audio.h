#pragma once
// The sound service the game talks to on every backend: it keeps what was played, in order, for
// tests and the state dump, and hands every request on to an optional output that makes it heard
// (the window's speakers). Headless it is the whole service: a stand-in that behaves like the
// real thing, mute and loops included, without making a sound.
//
// What counts as played is what a player would hear: a one-shot while not muted, and a loop each
// time it becomes audible (when it starts unmuted, and again when the mute is lifted while it
// runs). Asked for while muted, a one-shot is dropped and a loop runs silently.

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/clip_bank.h"
#include "platform/audio.h"

// One sound that was heard.
struct PlayedSound {
    enum class Kind { OneShot, Loop };
    std::string Clip;
    Kind What = Kind::OneShot;
    double Time = 0;  // real seconds since the engine started
    float Volume = 1;
    float Pitch = 1;
    int Frame = 0;  // the engine frame it was asked in (0 outside a frame)
};

const char* ToString(PlayedSound::Kind kind);  // "oneshot", "loop"

// A loop that is running now.
struct RunningLoop {
    LoopId Id = 0;
    std::string Clip;
    float Volume = 1;
    float Pitch = 1;
};

class RecordingAudio final : public AudioService {
public:
    // The instance Audio::Service() returns.
    static RecordingAudio& Instance();

    explicit RecordingAudio(const audio::ClipBank& bank) : bank_(bank) {}

    void PlayOneShot(std::string_view clip, float volume, float pitch) override;
    LoopId StartLoop(std::string_view clip, float volume, float pitch) override;
    void SetLoop(LoopId loop, float volume, float pitch) override;
    void StopLoop(LoopId loop) override;
    void SetMuted(bool muted) override;
    bool Muted() const override { return muted_; }
    bool HasClip(std::string_view clip) const override;

    // Every request from now on also goes to `output` (nullptr: none). The output is told the
    // mute state and the loops running at once, so it can be plugged in at any time.
    void SetOutput(AudioService* output);

    // What was heard since the start (or the last Reset), oldest first.
    const std::vector<PlayedSound>& Played() const { return played_; }
    // The loops running now, oldest first.
    std::vector<RunningLoop> Loops() const;
    // The running loop of `clip` started last, or nullptr.
    const RunningLoop* FindLoop(std::string_view clip) const;
    // Forgets everything and unmutes (the output stays).
    void Reset();

private:
    struct Loop {
        RunningLoop State;
        LoopId OutputId = 0;
    };
    void Record(std::string_view clip, PlayedSound::Kind kind, float volume, float pitch);
    bool Known(std::string_view clip);

    const audio::ClipBank& bank_;
    AudioService* output_ = nullptr;
    bool muted_ = false;
    LoopId nextLoop_ = 1;
    std::map<LoopId, Loop> loops_;
    std::vector<PlayedSound> played_;
    std::set<std::string, std::less<>> reportedUnknown_;
};
