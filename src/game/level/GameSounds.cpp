// The recipes of the game's sounds. Each is a few oscillators, noise, envelopes and filters mixed
// sample by sample, then finished: one-shots are faded at their edges and normalised to a peak
// below full scale; loops are rendered twice over and the second, settled period kept, with every
// partial, modulation and noise table repeating exactly within the loop, so the end joins the
// start without a click.

#include "game/level/GameSounds.h"

#include <cmath>
#include <functional>
#include <memory>

#include "platform/audio_synth.h"

using namespace audio;

namespace {

using Filter = StateVariableFilter;
using FilterMode = StateVariableFilter::Mode;

// The phase (cycles, 0..1) of a partial of `frequency` at sample `i`, computed from the sample
// index, so a partial with a whole number of cycles in a loop repeats exactly.
float PhaseAt(double frequency, long i, int rate) {
    const double cycles = frequency * static_cast<double>(i) / rate;
    return static_cast<float>(cycles - std::floor(cycles));
}

// A one-shot of `seconds`: `sample(t)` for each sample, edges faded, normalised to `peak`.
Clip OneShot(const char* name, int rate, float seconds, float peak,
             const std::function<float(float t)>& sample) {
    Clip clip;
    clip.Name = name;
    clip.SampleRate = rate;
    const long count = static_cast<long>(seconds * static_cast<float>(rate));
    clip.Samples.resize(static_cast<std::size_t>(count));
    for (long i = 0; i < count; ++i) {
        clip.Samples[static_cast<std::size_t>(i)] =
            sample(static_cast<float>(i) / static_cast<float>(rate));
    }
    FadeEdges(clip.Samples, static_cast<float>(rate), 0.003f);
    Normalize(clip.Samples, peak);
    return clip;
}

// A loop of `seconds`: `sample(i)` is called for two periods (i counts samples from 0) and the
// second period is kept, so the filters have settled into the periodic state.
Clip LoopClip(const char* name, int rate, float seconds, float peak,
              const std::function<float(long i)>& sample) {
    Clip clip;
    clip.Name = name;
    clip.SampleRate = rate;
    clip.Loopable = true;
    const long period = static_cast<long>(std::lround(seconds * static_cast<float>(rate)));
    clip.Samples.resize(static_cast<std::size_t>(period));
    for (long i = 0; i < 2 * period; ++i) {
        const float s = sample(i);
        if (i >= period)
            clip.Samples[static_cast<std::size_t>(i - period)] = s;
    }
    RemoveDc(clip.Samples);
    Normalize(clip.Samples, peak);
    return clip;
}

// A table of white noise that a loop reads modulo its length.
std::vector<float> NoiseTable(long length, std::uint32_t seed) {
    Noise noise(seed);
    std::vector<float> table(static_cast<std::size_t>(length));
    for (float& v : table)
        v = noise.Next();
    return table;
}

// The bee's buzz: two detuned saws a little above 190 Hz with a sub-octave square, a fast wing
// flutter, a slow vibrato and a breath of noise, shaped by a low pass and a high pass.
Clip Buzz(int rate) {
    const long period = rate;  // one second: every rate below is a whole number of hertz
    auto noise = std::make_shared<std::vector<float>>(NoiseTable(period, 0xB0221u));
    auto body = std::make_shared<Filter>(FilterMode::LowPass, static_cast<float>(rate));
    auto air = std::make_shared<Filter>(FilterMode::BandPass, static_cast<float>(rate));
    auto rumble = std::make_shared<OnePole>(OnePole::Mode::HighPass, static_cast<float>(rate));
    return LoopClip("Buzz", rate, 1.0f, 0.6f, [=](long i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        const float vibrato = 0.12f * std::sin(TwoPi * 5 * t);  // cycles of phase offset
        const float inc = 190.0f / static_cast<float>(rate);
        float p1 = PhaseAt(190, i, rate) + vibrato;
        p1 -= std::floor(p1);
        float p2 = PhaseAt(193, i, rate) + vibrato;
        p2 -= std::floor(p2);
        const float tone = 0.55f * Saw(p1, inc) + 0.35f * Saw(p2, inc) +
                           0.25f * Square(PhaseAt(95, i, rate), inc / 2);
        const float flutter = 0.82f + 0.18f * std::sin(TwoPi * 24 * t);
        const float breath =
            air->Process((*noise)[static_cast<std::size_t>(i % period)], 3200, 1.2f);
        const float shaped = body->Process(tone * flutter, 2300, 0.9f) + 0.06f * breath;
        return rumble->Process(shaped, 140);
    });
}

// The hive's hum: many bees far off, four detuned low saws and soft noise, slowly swelling.
Clip Hum(int rate) {
    const long period = 2L * rate;  // two seconds: every rate is a multiple of 0.5 Hz
    auto noise = std::make_shared<std::vector<float>>(NoiseTable(period, 0x41u));
    auto body = std::make_shared<Filter>(FilterMode::LowPass, static_cast<float>(rate));
    auto air = std::make_shared<Filter>(FilterMode::BandPass, static_cast<float>(rate));
    auto rumble = std::make_shared<OnePole>(OnePole::Mode::HighPass, static_cast<float>(rate));
    return LoopClip("Hum", rate, 2.0f, 0.5f, [=](long i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        const float inc = 150.0f / static_cast<float>(rate);
        float tone = 0;
        for (const double f : {146.0, 148.5, 151.0, 153.5})
            tone += 0.25f * Saw(PhaseAt(f, i, rate), inc);
        const float swell = 0.8f + 0.2f * std::sin(TwoPi * 0.5f * t);
        const float flutter = 0.9f + 0.1f * std::sin(TwoPi * 7 * t);
        const float breath =
            air->Process((*noise)[static_cast<std::size_t>(i % period)], 900, 0.8f);
        const float shaped = body->Process(tone * swell * flutter, 650, 0.7f) + 0.15f * breath;
        return rumble->Process(shaped, 90);
    });
}

// The launch from the hive: a rising whoosh of noise, a soft thump and the buzz winding up.
Clip Launch(int rate) {
    Noise noise(0x1A0u);
    Filter whoosh(FilterMode::BandPass, static_cast<float>(rate));
    Filter windUp(FilterMode::LowPass, static_cast<float>(rate));
    Phase thump, wing;
    const float r = static_cast<float>(rate);
    return OneShot("Launch", rate, 0.6f, 0.85f, [&](float t) {
        const float air = whoosh.Process(noise.Next(), Glide(t, 300, 2600, 0.35f), 1.5f) *
                          AttackDecay(t, 0.03f, 0.15f);
        const float low =
            Sine(thump.Step(Glide(t, 150, 50, 0.12f) / r)) * AttackDecay(t, 0.002f, 0.07f);
        const float f = Glide(t, 110, 330, 0.3f);
        const float buzz = windUp.Process(Saw(wing.Step(f / r), f / r), 1500, 0.8f) *
                           AttackHoldRelease(t, 0.02f, 0.1f, 0.35f);
        return 1.4f * air + 0.9f * low + 0.35f * buzz;
    });
}

// The sting: a falling zip, a sharp click and a short thwack.
Clip Sting(int rate) {
    Noise noise(0x5717u);
    Filter zipTone(FilterMode::LowPass, static_cast<float>(rate));
    OnePole clickTone(OnePole::Mode::HighPass, static_cast<float>(rate));
    Phase zip, thwack;
    const float r = static_cast<float>(rate);
    return OneShot("Sting", rate, 0.3f, 0.85f, [&](float t) {
        const float f = Glide(t, 1600, 220, 0.09f);
        const float zipped = zipTone.Process(Saw(zip.Step(f / r), f / r), 5000, 0.7f) *
                             AttackDecay(t, 0.002f, 0.05f);
        const float click = clickTone.Process(noise.Next(), 2500) * AttackDecay(t, 0.0005f, 0.006f);
        const float body =
            Sine(thwack.Step(Glide(t, 180, 70, 0.1f) / r)) * AttackDecay(t, 0.003f, 0.08f);
        return 0.6f * zipped + 0.8f * click + 0.9f * body;
    });
}

// A headshot: a crack, a punch and a bright bell with a fifth and inharmonic partials.
Clip Headshot(int rate) {
    Noise noise(0x4EADu);
    OnePole crackTone(OnePole::Mode::HighPass, static_cast<float>(rate));
    Phase punch;
    const float r = static_cast<float>(rate);
    struct Partial {
        float Frequency, Amplitude, Decay;
    };
    const Partial bell[] = {{1046.5f, 0.5f, 0.35f},
                            {1568.0f, 0.3f, 0.3f},
                            {2099.3f, 0.25f, 0.2f},
                            {2827.0f, 0.2f, 0.12f}};
    return OneShot("Headshot", rate, 0.8f, 0.8f, [&](float t) {
        const float crack = crackTone.Process(noise.Next(), 1200) * AttackDecay(t, 0.0005f, 0.02f);
        const float low =
            Sine(punch.Step(Glide(t, 120, 60, 0.08f) / r)) * AttackDecay(t, 0.002f, 0.05f);
        float ring = 0;
        const float bt = t - 0.015f;
        for (const Partial& p : bell)
            ring += p.Amplitude * Sine(p.Frequency * std::max(bt, 0.0f)) *
                    AttackDecay(bt, 0.002f, p.Decay);
        return 0.9f * crack + 0.8f * low + 0.7f * ring;
    });
}

// A body hitting the ground: a deep falling thump and a dull rustle.
Clip Thud(int rate) {
    Noise noise(0x7D0u);
    Filter dull(FilterMode::LowPass, static_cast<float>(rate));
    Phase drop;
    const float r = static_cast<float>(rate);
    return OneShot("Thud", rate, 0.4f, 0.8f, [&](float t) {
        const float low =
            Sine(drop.Step(Glide(t, 110, 45, 0.15f) / r)) * AttackDecay(t, 0.002f, 0.09f);
        const float rustle = dull.Process(noise.Next(), 350, 0.7f) * AttackDecay(t, 0.001f, 0.04f);
        return low + 1.5f * rustle;
    });
}

// The barrel's explosion: a roar of noise closing down, a sub-bass boom and crackling debris.
Clip Explosion(int rate) {
    Noise noise(0xB00Du);
    Noise sparks(0xC4AC);
    Filter roar(FilterMode::LowPass, static_cast<float>(rate));
    Filter crackle(FilterMode::BandPass, static_cast<float>(rate));
    OnePole rumble(OnePole::Mode::HighPass, static_cast<float>(rate));
    Phase boom;
    const float r = static_cast<float>(rate);
    return OneShot("Explosion", rate, 1.8f, 0.9f, [&](float t) {
        const float blast = roar.Process(noise.Next(), Glide(t, 5000, 180, 1.2f), 0.8f) *
                            AttackDecay(t, 0.004f, 0.45f);
        const float sub =
            Sine(boom.Step(Glide(t, 75, 30, 0.6f) / r)) * AttackDecay(t, 0.005f, 0.35f);
        const float chance = 0.004f * std::max(0.0f, 1 - t / 1.0f);
        const float spark = sparks.Uniform() < chance ? sparks.Next() * 6 : 0.0f;
        const float debris = crackle.Process(spark, 2500, 2.0f);
        const float end = AttackHoldRelease(t, 0, 1.7f, 0.1f);
        return rumble.Process(1.2f * blast + 1.1f * sub + 0.5f * debris, 25) * end;
    });
}

// A key picked up: a quick rising arpeggio of bright bell tones.
Clip Key(int rate) {
    const float notes[][2] = {
        {0.0f, 1318.5f}, {0.06f, 1661.2f}, {0.12f, 1975.5f}, {0.18f, 2637.0f}};
    return OneShot("Key", rate, 0.7f, 0.7f, [&](float t) {
        float sum = 0;
        for (const auto& note : notes) {
            const float local = t - note[0];
            if (local < 0)
                continue;
            float ph = note[1] * local;
            ph -= std::floor(ph);
            sum += (0.6f * Triangle(ph) + 0.2f * Sine(2 * note[1] * local)) *
                   AttackDecay(local, 0.003f, 0.18f);
        }
        return sum;
    });
}

// One coin counted: a short two-step chime.
Clip Coin(int rate) {
    Filter soft(FilterMode::LowPass, static_cast<float>(rate));
    Phase first, second;
    const float r = static_cast<float>(rate);
    return OneShot("Coin", rate, 0.18f, 0.5f, [&](float t) {
        const float a =
            Square(first.Step(987.8f / r), 987.8f / r) * AttackHoldRelease(t, 0.002f, 0.04f, 0.01f);
        const float b =
            Square(second.Step(1318.5f / r), 1318.5f / r) * AttackDecay(t - 0.05f, 0.002f, 0.05f);
        return soft.Process(a + b, 4000, 0.7f);
    });
}

// A button: a tiny tick.
Clip Click(int rate) {
    Noise noise(0xC11Cu);
    OnePole tick(OnePole::Mode::HighPass, static_cast<float>(rate));
    return OneShot("Click", rate, 0.05f, 0.45f, [&](float t) {
        return Sine(1700 * t) * AttackDecay(t, 0.0008f, 0.008f) +
               0.5f * tick.Process(noise.Next(), 3000) * AttackDecay(t, 0.0003f, 0.002f);
    });
}

// The win stinger: a rising major arpeggio into a shimmering chord.
Clip Win(int rate) {
    Filter soft(FilterMode::LowPass, static_cast<float>(rate));
    const float r = static_cast<float>(rate);
    struct Note {
        float Start, Frequency, Decay;
    };
    const Note notes[] = {{0.0f, 523.25f, 0.25f}, {0.12f, 659.26f, 0.25f}, {0.24f, 783.99f, 0.25f},
                          {0.36f, 1046.5f, 0.5f}, {0.36f, 1318.5f, 0.5f},  {0.36f, 1568.0f, 0.5f}};
    return OneShot("Win", rate, 1.6f, 0.85f, [&](float t) {
        float sum = 0;
        for (const Note& n : notes) {
            const float local = t - n.Start;
            if (local < 0)
                continue;
            // The chord's vibrato: the frequency swings 0.4 % at 5.5 Hz (its phase integrated).
            const float vibrato = n.Decay > 0.3f ? -n.Frequency * 0.004f / (TwoPi * 5.5f) *
                                                       std::cos(TwoPi * 5.5f * local)
                                                 : 0.0f;
            float ph = n.Frequency * local + vibrato;
            ph -= std::floor(ph);
            const float voice = 0.35f * Square(ph, n.Frequency / r) + 0.65f * Triangle(ph);
            sum += voice * AttackDecay(local, 0.005f, n.Decay);
        }
        return soft.Process(0.5f * sum, 3500, 0.7f);
    });
}

// The lose stinger: three falling "wah"s and a long sagging last one.
Clip Lose(int rate) {
    Filter wah(FilterMode::LowPass, static_cast<float>(rate));
    Phase voice;
    const float r = static_cast<float>(rate);
    return OneShot("Lose", rate, 1.8f, 0.65f, [&](float t) {
        float f = 329.6f, env = 0;
        if (t < 0.9f) {
            const int note = static_cast<int>(t / 0.3f);
            const float local = t - 0.3f * static_cast<float>(note);
            const float steps[] = {392.0f, 370.0f, 349.2f};
            f = steps[note];
            env = AttackHoldRelease(local, 0.04f, 0.16f, 0.08f);
        } else {
            const float local = t - 0.9f;
            f = 329.6f * (1 + 0.015f * std::sin(TwoPi * 6 * local)) *
                Glide(local, 1.0f, 0.94f, 0.8f);
            env = AttackHoldRelease(local, 0.05f, 0.55f, 0.3f);
        }
        const float tone = Saw(voice.Step(f / r), f / r);
        return wah.Process(tone, 250 + 2000 * env, 1.4f) * env;
    });
}

// The bee's death: a wet splat, a pop and the buzz sagging away.
Clip Death(int rate) {
    Noise noise(0xDEADu);
    Filter splat(FilterMode::BandPass, static_cast<float>(rate));
    Filter fade(FilterMode::LowPass, static_cast<float>(rate));
    Phase pop, wing;
    const float r = static_cast<float>(rate);
    return OneShot("Death", rate, 0.7f, 0.85f, [&](float t) {
        const float wet = splat.Process(noise.Next(), 800, 1.2f) * AttackDecay(t, 0.001f, 0.06f);
        const float popped =
            Sine(pop.Step(Glide(t, 300, 90, 0.08f) / r)) * AttackDecay(t, 0.001f, 0.05f);
        const float f = Glide(t, 240, 55, 0.5f);
        const float sag = fade.Process(Saw(wing.Step(f / r), f / r), 1200, 0.8f) *
                          AttackHoldRelease(t, 0.005f, 0.15f, 0.45f);
        return 1.6f * wet + 0.8f * popped + 0.5f * sag;
    });
}

// The bee bouncing off an obstacle: a short wooden knock.
Clip Bump(int rate) {
    Noise noise(0xB0Bu);
    Filter tick(FilterMode::LowPass, static_cast<float>(rate));
    return OneShot("Bump", rate, 0.2f, 0.6f, [&](float t) {
        return Sine(420 * t) * AttackDecay(t, 0.001f, 0.04f) +
               0.6f * Sine(610 * t) * AttackDecay(t, 0.001f, 0.025f) +
               0.8f * tick.Process(noise.Next(), 2000, 0.7f) * AttackDecay(t, 0.0005f, 0.008f);
    });
}

}  // namespace

std::vector<Clip> GameSounds::Synthesise(int rate) {
    std::vector<Clip> clips;
    for (Clip (*make)(int) : {Buzz, Hum, Launch, Sting, Headshot, Thud, Explosion, Key, Coin, Click,
                              Win, Lose, Death, Bump}) {
        clips.push_back(make(rate));
    }
    return clips;
}

// The sounds join the bank before anything plays. This file holds every recipe: a new build of it
// may sound different, so a bank kept from another build is synthesised again.
[[maybe_unused]] static const bool kRegistered =
    RegisterClips(GameSounds::Synthesise, "game sounds, built " __DATE__ " " __TIME__);
