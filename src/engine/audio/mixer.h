#pragma once
// Mixes playing clips into an output buffer: any number of one-shots and loops (up to MaxVoices),
// each with a volume and a pitch that glide to new values instead of jumping, loops that fade in
// and out instead of starting or stopping on a click, a master mute that fades too, and a peak
// limiter at the end that keeps the sum below full scale however many sounds pile up. Not
// thread-safe: an output that renders on another thread locks around every call.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/audio/clip_bank.h"

namespace audio {

using VoiceId = std::uint32_t;  // 0 is no voice

class Mixer {
public:
    static constexpr std::size_t MaxVoices = 32;
    // The level the limiter holds the output under (-1 dBFS).
    static constexpr float Ceiling = 0.891f;

    explicit Mixer(int sampleRate = 48000) : rate_(sampleRate) {}

    void SetSampleRate(int sampleRate) { rate_ = sampleRate > 0 ? sampleRate : 48000; }
    int SampleRate() const { return rate_; }

    // Starts `clip` (which must outlive its voice). With every voice busy the oldest one-shot
    // makes room; when there is none, nothing starts and 0 is returned.
    VoiceId Play(const Clip& clip, float volume, float pitch, bool loop);
    // New volume and pitch for a voice; unknown voices are ignored.
    void Set(VoiceId voice, float volume, float pitch);
    // Fades a voice out and ends it.
    void Stop(VoiceId voice);
    // Mutes or unmutes, fading over a few milliseconds; `fade` false switches at once (an output
    // that starts muted must not begin with the tail of a fade).
    void SetMuted(bool muted, bool fade = true) {
        muted_ = muted;
        if (!fade)
            master_ = muted ? 0.0f : 1.0f;
    }
    bool Muted() const { return muted_; }

    // Mixes the next `frames` frames into `out` (`channels` interleaved values a frame; each
    // channel gets the same mono mix). Overwrites `out`.
    void Render(float* out, int frames, int channels);

    std::size_t VoiceCount() const { return voices_.size(); }
    bool Playing(VoiceId voice) const;

private:
    struct Voice {
        VoiceId Id = 0;
        const Clip* Source = nullptr;
        double Position = 0;  // in the clip's samples
        float Gain = 0, TargetGain = 0;
        float Rate = 1, TargetRate = 1;  // playback rate (pitch)
        bool Loop = false;
        bool Stopping = false;
        bool Done = false;
    };
    Voice* Find(VoiceId voice);
    float Next(Voice& voice, float gainStep, float rateStep);

    int rate_;
    std::vector<Voice> voices_;
    VoiceId nextId_ = 1;
    bool muted_ = false;
    float master_ = 1;    // the mute's fade
    float envelope_ = 0;  // the limiter's peak follower
};

}  // namespace audio
