// The synthesiser's building blocks.

#include "platform/audio_synth.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/clip_bank.h"

namespace audio {

// Part of the key of the cached sound bank (clip_bank.h).
const char* SynthCompiled() {
    return __DATE__ " " __TIME__;
}

namespace {

// The polyBLEP residual that smooths a step at phase 0 of a waveform with `dt` cycles a sample.
float PolyBlep(float t, float dt) {
    // Without an increment there is no sample width to smooth over, and the divisions below would
    // fail.
    if (dt <= 0)
        return 0;
    // The first sample after the step: the residual rises from -1 to 0, and is -0.25 at half a
    // sample.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    // The last sample before the step: it rises from 0 to 1, and is 0.25 at half a sample.
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

}  // namespace

// Returns the phase before advancing, so the first sample uses the starting phase. Taking off the
// floor wraps in both directions: 0.1 with an increment of -0.3 becomes 0.8.
float Phase::Step(float increment) {
    const float before = phase_;
    phase_ += increment;
    phase_ -= std::floor(phase_);
    return before;
}

float Sine(float phase) {
    return std::sin(TwoPi * phase);
}

float Saw(float phase, float increment) {
    // The wave drops from 1 to -1 at the wrap, so the residual is subtracted. At phase 0 the
    // result is 0, the middle of the drop.
    return 2 * phase - 1 - PolyBlep(phase, increment);
}

float Square(float phase, float increment) {
    float value = phase < 0.5f ? 1.0f : -1.0f;
    value += PolyBlep(phase, increment);
    // The falling edge lies at phase 0.5. Shifting by half a cycle brings it to 0, where PolyBlep
    // expects a step, and the subtraction turns the correction downwards.
    float shifted = phase + 0.5f;
    shifted -= std::floor(shifted);
    value -= PolyBlep(shifted, increment);
    return value;
}

float Triangle(float phase) {
    // Runs from -1 at phase 0 to 1 at 0.5 and back; it has no jump that would need PolyBlep.
    return 1 - 4 * std::abs(phase - 0.5f);
}

float Noise::Next() {
    return Uniform() * 2 - 1;
}

float Noise::Uniform() {
    // These shifts turn 0 into 0, so the state must start at another value or the noise stays
    // constant.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // The 24 bits kept fit a float exactly, so the result stays below 1 and is not rounded up to
    // it.
    return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24);
}

float AttackDecay(float t, float attack, float decay) {
    if (t < 0)
        return 0;
    // With an attack of 0 this is false for every remaining time, so the division is not reached.
    if (t < attack)
        return t / attack;
    return std::exp(-(t - attack) / decay);
}

float AttackHoldRelease(float t, float attack, float hold, float release) {
    if (t < 0)
        return 0;
    if (t < attack)
        return t / attack;
    // Time is counted anew from each stage. With attack 0.1, hold 0.2 and release 0.4, a time of
    // 0.5 is 0.2 into the release and gives 0.5.
    t -= attack;
    if (t < hold)
        return 1;
    t -= hold;
    return t < release ? 1 - t / release : 0;
}

float Glide(float t, float from, float to, float seconds) {
    if (t >= seconds || seconds <= 0)
        return to;
    const float k = std::max(t, 0.0f) / seconds;
    // Moves by equal ratios, as pitch is heard: halfway from 200 to 800 is 400. Both ends must be
    // non-zero and of the same sign.
    return from * std::pow(to / from, k);
}

float StateVariableFilter::Process(float input, float cutoff, float q) {
    const float limited = std::clamp(cutoff, 10.0f, rate_ * 0.4f);
    // Two passes at twice the rate keep the filter stable near the top of its range.
    const float f = 2 * std::sin(Pi * limited / (2 * rate_));
    // The lower bound on q avoids a division by zero and limits the damping to 2.
    const float damping = 1 / std::max(q, 0.5f);
    float high = 0;
    for (int pass = 0; pass < 2; ++pass) {
        // Each pass uses the values just updated: low feeds high, and high feeds band. Changing
        // the order changes the filter.
        low_ += f * band_;
        high = input - low_ - damping * band_;
        band_ += f * high;
    }
    switch (mode_) {
        case Mode::LowPass:
            return low_;
        case Mode::BandPass:
            return band_;
        case Mode::HighPass:
            return high;
    }
    return low_;
}

float OnePole::Process(float input, float cutoff) {
    const float a = 1 - std::exp(-TwoPi * std::max(cutoff, 1.0f) / rate_);
    state_ += a * (input - state_);
    // The high-pass is what the low-pass leaves of the input, so both modes share one state.
    return mode_ == Mode::LowPass ? state_ : input - state_;
}

void Normalize(std::vector<float>& samples, float peak) {
    const float largest = PeakOf(samples);
    // Silence has no peak to scale by and is left as it is.
    if (largest <= 0)
        return;
    const float gain = peak / largest;
    for (float& s : samples)
        s *= gain;
}

void FadeEdges(std::vector<float>& samples, float sampleRate, float seconds) {
    // Limited to half the clip, so the two fades do not overlap; an empty or one-sample clip gets
    // none.
    const std::size_t n =
        std::min(samples.size() / 2, static_cast<std::size_t>(seconds * sampleRate));
    for (std::size_t i = 0; i < n; ++i) {
        const float ramp =
            0.5f - 0.5f * std::cos(Pi * static_cast<float>(i) / static_cast<float>(n));
        samples[i] *= ramp;
        samples[samples.size() - 1 - i] *= ramp;
    }
}

void RemoveDc(std::vector<float>& samples) {
    if (samples.empty())
        return;
    // Summed in double, because a float would lose small samples against a large sum in a long
    // clip.
    double sum = 0;
    for (float s : samples)
        sum += s;
    const float mean = static_cast<float>(sum / static_cast<double>(samples.size()));
    for (float& s : samples)
        s -= mean;
}

float PeakOf(const std::vector<float>& samples) {
    float largest = 0;
    for (float s : samples)
        largest = std::max(largest, std::abs(s));
    return largest;
}

float RmsOf(const std::vector<float>& samples) {
    if (samples.empty())
        return 0;
    double sum = 0;
    for (float s : samples)
        sum += static_cast<double>(s) * s;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())));
}

}  // namespace audio
