// The mixer.

#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace audio {

namespace {

// Time constants of the glides (seconds).
constexpr float GainGlide = 0.005f;
constexpr float RateGlide = 0.02f;
constexpr float MuteGlide = 0.01f;
constexpr float LimiterRelease = 0.15f;

// The share of the remaining distance a glide covers in one frame, so that about 63% is covered
// after the given seconds. For 0.005 s at 48000 Hz that is 240 frames and a step of about 0.0042.
float Coefficient(float seconds, int rate) {
    return 1 - std::exp(-1 / (seconds * static_cast<float>(rate)));
}

// Tested before clamping, because a NaN compares false with both bounds and would come through.
float ClampVolume(float volume) {
    return std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

// The lower bound is above zero, so a voice keeps advancing and a one-shot reaches its end.
float ClampPitch(float pitch) {
    return std::isfinite(pitch) ? std::clamp(pitch, 0.05f, 4.0f) : 1.0f;
}

}  // namespace

VoiceId Mixer::Play(const Clip& clip, float volume, float pitch, bool loop) {
    // Next reads a sample without checking the size, so an empty clip must not become a voice.
    if (clip.Samples.empty())
        return 0;
    if (voices_.size() >= MaxVoices) {
        // Voices are appended and erasing keeps their order, so the first one that is not a loop
        // is the oldest.
        auto oldest =
            std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.Loop; });
        if (oldest == voices_.end())
            return 0;
        voices_.erase(oldest);
    }
    Voice voice;
    voice.Id = nextId_++;
    // When the counter wraps around, 0 is skipped because it means no voice.
    if (nextId_ == 0)
        nextId_ = 1;
    voice.Source = &clip;
    voice.TargetGain = ClampVolume(volume);
    // A one-shot begins at its own (faded-in) start; a loop may be asked to begin anywhere in its
    // waveform and fades in.
    voice.Gain = loop ? 0.0f : voice.TargetGain;
    voice.Rate = voice.TargetRate = ClampPitch(pitch);
    voice.Loop = loop;
    voices_.push_back(voice);
    return voice.Id;
}

Mixer::Voice* Mixer::Find(VoiceId id) {
    for (Voice& v : voices_) {
        if (v.Id == id)
            return &v;
    }
    return nullptr;
}

bool Mixer::Playing(VoiceId id) const {
    return std::any_of(voices_.begin(), voices_.end(),
                       [id](const Voice& v) { return v.Id == id && !v.Done; });
}

void Mixer::Set(VoiceId id, float volume, float pitch) {
    Voice* v = Find(id);
    // A new target gain would lift a stopping voice above the level at which Next ends it, and it
    // would play on.
    if (!v || v->Stopping)
        return;
    v->TargetGain = ClampVolume(volume);
    v->TargetRate = ClampPitch(pitch);
}

void Mixer::Stop(VoiceId id) {
    Voice* v = Find(id);
    if (!v)
        return;
    if (v->Gain < 1e-4f) {
        // Never heard (or already faded): nothing to fade.
        voices_.erase(voices_.begin() + (v - voices_.data()));
        return;
    }
    v->Stopping = true;
    v->TargetGain = 0;
}

// Expects the position to lie inside the clip; Play starts it at 0, and the end of this method
// wraps it or marks the voice done.
float Mixer::Next(Voice& v, float gainStep, float rateStep) {
    const std::vector<float>& s = v.Source->Samples;
    const std::size_t n = s.size();
    const std::size_t i = static_cast<std::size_t>(v.Position);
    const float frac = static_cast<float>(v.Position - static_cast<double>(i));
    const float a = s[i];
    // After the last sample a loop blends towards its first one, which hides the seam, and a
    // one-shot towards silence.
    const float b = i + 1 < n ? s[i + 1] : (v.Loop ? s[0] : 0.0f);
    const float value = (a + (b - a) * frac) * v.Gain;

    v.Gain += (v.TargetGain - v.Gain) * gainStep;
    v.Rate += (v.TargetRate - v.Rate) * rateStep;
    // A 44100 Hz clip at rate 1 on a 48000 Hz output advances 0.91875 samples a frame.
    v.Position += static_cast<double>(v.Rate) * v.Source->SampleRate / rate_;
    if (v.Position >= static_cast<double>(n)) {
        if (v.Loop) {
            // The remainder keeps the fraction past the end, so the loop's period does not drift,
            // and it also covers a step longer than the clip.
            v.Position = std::fmod(v.Position, static_cast<double>(n));
        } else {
            v.Done = true;
        }
    }
    // The glide only approaches zero, so a small threshold decides when the fade is over.
    if (v.Stopping && v.Gain < 1e-4f)
        v.Done = true;
    return value;
}

void Mixer::Render(float* out, int frames, int channels) {
    const float gainStep = Coefficient(GainGlide, rate_);
    const float rateStep = Coefficient(RateGlide, rate_);
    const float muteStep = Coefficient(MuteGlide, rate_);
    const float release = std::exp(-1 / (LimiterRelease * static_cast<float>(rate_)));
    for (int f = 0; f < frames; ++f) {
        float sum = 0;
        for (Voice& v : voices_) {
            if (!v.Done)
                sum += Next(v, gainStep, rateStep);
        }
        // The mute scales the sum after the voices have advanced, so loops keep their place while
        // muted.
        master_ += ((muted_ ? 0.0f : 1.0f) - master_) * muteStep;
        if (muted_ && master_ < 1e-4f)
            master_ = 0;  // muted means silent, not nearly
        sum *= master_;
        // Instant attack, slow release: the output never exceeds the ceiling.
        envelope_ = std::max(std::abs(sum), envelope_ * release);
        // A first peak of 1.782 sets the envelope to 1.782 and is scaled by 0.5, down to 0.891.
        if (envelope_ > Ceiling)
            sum *= Ceiling / envelope_;
        for (int c = 0; c < channels; ++c)
            out[f * channels + c] = sum;
    }
    // Finished voices are removed only after the frame loop, which iterates over this vector.
    voices_.erase(
        std::remove_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.Done; }),
        voices_.end());
}

}  // namespace audio
