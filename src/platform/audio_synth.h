#pragma once
// Sounds made from numbers: the clip type every sound output plays, a small synthesiser to make
// clips with (oscillators, noise, envelopes and filters that work one sample at a time, and the
// finishing steps a clip needs: normalising, edge fades), and the registration through which
// content hands its clips to the engine. Everything is deterministic: noise comes from its own
// seeded generator, never from the game's random numbers.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace audio {

// A sound as sample data: mono float samples with a name.
struct Clip {
    std::string Name;
    int SampleRate = 44100;
    std::vector<float> Samples;  // mono, -1..1
    bool Loopable = false;       // its end joins its start without a click

    float Seconds() const {
        return static_cast<float>(Samples.size()) / static_cast<float>(SampleRate);
    }
};

// Something that makes a set of clips at a sample rate.
using ClipMaker = std::function<std::vector<Clip>(int sampleRate)>;
// Adds a maker whose clips join the sound bank when it is first built (the first sound played).
// Call it from a static initialiser; makers added later are not heard. Returns true.
// `version` names what the maker makes: the game may keep the bank between starts and reuses it
// only while every maker gives the version it was made with, so a maker that would make other
// clips must give another version (its build time, say: __DATE__ " " __TIME__). A maker without
// one keeps the bank from being kept at all.
bool RegisterClips(ClipMaker maker, std::string_view version = {});

inline constexpr float Pi = 3.14159265358979f;
inline constexpr float TwoPi = 2 * Pi;

// A phase accumulator in cycles (0..1). Advance it by frequency / sampleRate each sample.
class Phase {
public:
    // Moves on by `increment` cycles and returns the phase before the step.
    float Step(float increment);
    float Value() const { return phase_; }

private:
    float phase_ = 0;
};

// Band-limited waveforms at phase `phase` (cycles) with `increment` cycles per sample; the saw and
// square use polyBLEP corrections, so high notes do not alias into hiss.
float Sine(float phase);
float Saw(float phase, float increment);
float Square(float phase, float increment);
float Triangle(float phase);

// White noise in -1..1 from a 32-bit xorshift generator.
class Noise {
public:
    explicit Noise(std::uint32_t seed = 0x9E3779B9u) : state_(seed ? seed : 1) {}
    float Next();
    // A uniform number in 0..1.
    float Uniform();

private:
    std::uint32_t state_;
};

// An attack, then an exponential decay: 0 at t = 0, 1 at t = attack, 1/e `decay` seconds after.
float AttackDecay(float t, float attack, float decay);
// A linear attack, a hold at 1, then a linear release to 0 at `attack + hold + release`.
float AttackHoldRelease(float t, float attack, float hold, float release);
// An exponential glide from `from` to `to` over `seconds`, then `to`.
float Glide(float t, float from, float to, float seconds);

// A state-variable filter (Chamberlin, two passes per sample for stability up to ~0.4 of the
// sample rate). The cutoff may change every sample.
class StateVariableFilter {
public:
    enum class Mode { LowPass, BandPass, HighPass };
    StateVariableFilter(Mode mode, float sampleRate) : mode_(mode), rate_(sampleRate) {}
    // `q` above 0.5; higher rings more.
    float Process(float input, float cutoff, float q);

private:
    Mode mode_;
    float rate_;
    float low_ = 0, band_ = 0;
};

// A one-pole filter; the high pass removes DC and rumble.
class OnePole {
public:
    enum class Mode { LowPass, HighPass };
    OnePole(Mode mode, float sampleRate) : mode_(mode), rate_(sampleRate) {}
    float Process(float input, float cutoff);

private:
    Mode mode_;
    float rate_;
    float state_ = 0;
};

// Scales the samples so that the largest magnitude is `peak` (silence stays silent).
void Normalize(std::vector<float>& samples, float peak);
// Fades the first and last `seconds` in and out (cosine ramps), so a one-shot starts and ends at
// zero without a click.
void FadeEdges(std::vector<float>& samples, float sampleRate, float seconds);
// Removes the mean.
void RemoveDc(std::vector<float>& samples);
// The largest magnitude, and the root mean square.
float PeakOf(const std::vector<float>& samples);
float RmsOf(const std::vector<float>& samples);

}  // namespace audio
