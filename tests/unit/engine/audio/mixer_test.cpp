// The mixer: many sounds never clip, loops run through their loop points and stop without a click,
// volume and pitch glide, the mute silences and returns, and pitch is the playback rate.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/clip_bank.h"
#include "engine/audio/mixer.h"
#include "platform/audio_synth.h"

namespace {

constexpr int kRate = 44100;

// A clip of `seconds` of a sine of `frequency` (whole cycles, so it loops cleanly).
audio::Clip SineClip(float frequency, float seconds, float amplitude, bool loop) {
    audio::Clip clip;
    clip.Name = "sine";
    clip.SampleRate = kRate;
    clip.Loopable = loop;
    const int n = static_cast<int>(seconds * kRate);
    for (int i = 0; i < n; ++i)
        clip.Samples.push_back(amplitude * audio::Sine(frequency * static_cast<float>(i) / kRate));
    return clip;
}

std::vector<float> Render(audio::Mixer& mixer, int frames) {
    std::vector<float> out(static_cast<std::size_t>(frames));
    mixer.Render(out.data(), frames, 1);
    return out;
}

float LargestStep(const std::vector<float>& s) {
    float largest = 0;
    for (std::size_t i = 1; i < s.size(); ++i)
        largest = std::max(largest, std::abs(s[i] - s[i - 1]));
    return largest;
}

int ZeroCrossings(const std::vector<float>& s) {
    int count = 0;
    for (std::size_t i = 1; i < s.size(); ++i)
        count += (s[i - 1] < 0) != (s[i] < 0) ? 1 : 0;
    return count;
}

TEST(Mixer, EverySoundAtOnceStaysBelowTheCeiling) {
    audio::Mixer mixer(kRate);
    for (const audio::Clip& clip : audio::ClipBank::Game().All())
        mixer.Play(clip, 1, 1, clip.Loopable);
    for (const audio::Clip& clip : audio::ClipBank::Game().All())
        mixer.Play(clip, 1, 1.3f, false);
    const std::vector<float> out = Render(mixer, kRate * 2);
    EXPECT_LE(audio::PeakOf(out), audio::Mixer::Ceiling + 1e-6f);
    EXPECT_GT(audio::PeakOf(out), 0.5f);  // the limiter lowers, it does not silence
    EXPECT_LE(mixer.VoiceCount(), audio::Mixer::MaxVoices);
}

TEST(Mixer, TheGameLoopsRunThroughTheirLoopPointsWithoutAClick) {
    for (const char* name : {"Buzz", "Hum"}) {
        SCOPED_TRACE(name);
        const audio::Clip& clip = *audio::ClipBank::Game().Find(name);
        for (const float pitch : {1.0f, 0.45f, 1.5f}) {
            audio::Mixer mixer(kRate);
            mixer.Play(clip, 1, pitch, true);
            Render(mixer, kRate / 10);  // past the fade-in
            const std::vector<float> out =
                Render(mixer, static_cast<int>(clip.Samples.size() * 3 / pitch));
            // Three passes over the loop point: no step larger than the clip's own largest (which
            // grow with the playback rate).
            EXPECT_LE(LargestStep(out), 1.05f * std::max(1.0f, pitch) * LargestStep(clip.Samples))
                << pitch;
        }
    }
}

TEST(Mixer, ALoopFadesInAndOutAndAStoppedLoopEnds) {
    const audio::Clip tone = SineClip(441, 1, 0.8f, true);
    audio::Mixer mixer(kRate);
    const audio::VoiceId loop = mixer.Play(tone, 1, 1, true);
    const std::vector<float> start = Render(mixer, kRate / 2);
    // Sine steps at 441 Hz and amplitude 0.8 are at most 0.8 * 2 pi * 441 / 44100 = 0.05.
    EXPECT_LE(LargestStep(start), 0.051f);
    EXPECT_LT(std::abs(start.front()), 0.01f);
    mixer.Stop(loop);
    const std::vector<float> end = Render(mixer, kRate / 5);
    EXPECT_LE(LargestStep(end), 0.051f);
    EXPECT_LT(audio::PeakOf(std::vector<float>(end.end() - 100, end.end())), 1e-3f);
    EXPECT_FALSE(mixer.Playing(loop));
    EXPECT_EQ(mixer.VoiceCount(), 0u);
}

TEST(Mixer, VolumeAndPitchGlideAndPitchIsThePlaybackRate) {
    const audio::Clip tone = SineClip(441, 1, 0.8f, true);
    audio::Mixer mixer(kRate);
    const audio::VoiceId loop = mixer.Play(tone, 0.5f, 1, true);
    Render(mixer, kRate / 10);
    const std::vector<float> normal = Render(mixer, kRate / 2);
    mixer.Set(loop, 1, 2);  // an octave up and twice as loud, asked at once
    const std::vector<float> glide = Render(mixer, kRate / 2);
    EXPECT_LE(LargestStep(glide), 0.8f * 2 * audio::Pi * 882 / kRate + 0.005f);  // no jump
    const std::vector<float> high = Render(mixer, kRate / 2);
    EXPECT_NEAR(ZeroCrossings(high), 2 * ZeroCrossings(normal), 4);
    EXPECT_NEAR(audio::PeakOf(high), 2 * audio::PeakOf(normal), 0.02f);
}

TEST(Mixer, TheMuteSilencesEverythingAndLoopsComeBack) {
    const audio::Clip tone = SineClip(441, 1, 0.8f, true);
    audio::Mixer mixer(kRate);
    mixer.Play(tone, 1, 1, true);
    Render(mixer, kRate / 10);
    mixer.SetMuted(true);
    const std::vector<float> fading = Render(mixer, kRate / 10);
    EXPECT_LE(LargestStep(fading), 0.051f);  // the mute fades, it does not cut
    EXPECT_EQ(audio::PeakOf(Render(mixer, kRate / 10)), 0.0f);
    mixer.SetMuted(false);
    Render(mixer, kRate / 10);
    EXPECT_NEAR(audio::PeakOf(Render(mixer, kRate / 10)), 0.8f, 0.01f);

    // An output that starts muted begins in silence, not with a fade.
    audio::Mixer quiet(kRate);
    quiet.Play(tone, 1, 1, true);
    quiet.SetMuted(true, false);
    EXPECT_EQ(audio::PeakOf(Render(quiet, kRate / 10)), 0.0f);
}

TEST(Mixer, AOneShotPlaysOnceAndTheOldestMakesRoomWhenAllVoicesAreBusy) {
    const audio::Clip blip = SineClip(441, 0.1f, 0.5f, false);
    audio::Mixer mixer(kRate);
    mixer.Play(blip, 1, 1, false);
    EXPECT_GT(audio::PeakOf(Render(mixer, kRate / 10)), 0.4f);
    EXPECT_EQ(audio::PeakOf(Render(mixer, kRate / 10)), 0.0f);
    EXPECT_EQ(mixer.VoiceCount(), 0u);

    const audio::Clip tone = SineClip(441, 1, 0.01f, true);
    for (std::size_t i = 0; i + 1 < audio::Mixer::MaxVoices; ++i)
        mixer.Play(tone, 1, 1, true);
    const audio::VoiceId shot = mixer.Play(blip, 1, 1, false);
    const audio::VoiceId next = mixer.Play(blip, 1, 1, false);  // takes the first one's place
    EXPECT_NE(next, 0u);
    EXPECT_FALSE(mixer.Playing(shot));
    EXPECT_NE(mixer.Play(tone, 1, 1, true), 0u);  // a loop takes the last one-shot's place
    EXPECT_FALSE(mixer.Playing(next));
    EXPECT_EQ(mixer.Play(blip, 1, 1, false), 0u);  // nothing but loops: refused
    EXPECT_EQ(mixer.VoiceCount(), audio::Mixer::MaxVoices);
}

TEST(Mixer, BadNumbersAreHeldInRange) {
    const audio::Clip tone = SineClip(441, 1, 0.8f, true);
    audio::Mixer mixer(kRate);
    const audio::VoiceId loop = mixer.Play(tone, NAN, INFINITY, true);
    Render(mixer, kRate / 10);
    EXPECT_EQ(audio::PeakOf(Render(mixer, 1000)), 0.0f);  // no volume: silent, not NaN
    mixer.Set(loop, 7, -3);                               // volume held at 1, pitch at the lowest
    Render(mixer, kRate / 10);
    const std::vector<float> out = Render(mixer, kRate / 10);
    for (float s : out)
        ASSERT_TRUE(std::isfinite(s));
    EXPECT_LE(audio::PeakOf(out), 0.81f);
}

}  // namespace
