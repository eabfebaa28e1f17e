// The game's synthesised sounds: every clip the content names exists, none clips or is silent,
// one-shots start and end at rest, and loops join their end to their start without a click.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/clip_bank.h"
#include "game/level/GameSounds.h"
#include "platform/audio_synth.h"

namespace {

struct Expected {
    const char* Name;
    float MinSeconds, MaxSeconds;
    bool Loop;
};

// Every clip the scenes, templates and screens name, with the length a player expects.
const Expected kClips[] = {
    {"Buzz", 0.9f, 1.1f, true},       {"Hum", 1.9f, 2.1f, true},
    {"Launch", 0.3f, 0.8f, false},    {"Sting", 0.15f, 0.4f, false},
    {"Headshot", 0.4f, 1.0f, false},  {"Thud", 0.2f, 0.5f, false},
    {"Explosion", 1.0f, 2.5f, false}, {"Key", 0.3f, 0.8f, false},
    {"Coin", 0.08f, 0.25f, false},    {"Click", 0.02f, 0.08f, false},
    {"Win", 1.0f, 2.0f, false},       {"Lose", 1.0f, 2.0f, false},
    {"Death", 0.3f, 0.9f, false},     {"Bump", 0.1f, 0.3f, false},
};

// The largest step between neighbouring samples.
float LargestStep(const std::vector<float>& s) {
    float largest = 0;
    for (std::size_t i = 1; i < s.size(); ++i)
        largest = std::max(largest, std::abs(s[i] - s[i - 1]));
    return largest;
}

TEST(GameSounds, EveryClipExistsWithItsLengthAndALevelBelowFullScale) {
    const audio::ClipBank& bank = audio::ClipBank::Game();
    for (const Expected& e : kClips) {
        SCOPED_TRACE(e.Name);
        const audio::Clip* clip = bank.Find(e.Name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->Loopable, e.Loop);
        EXPECT_GE(clip->Seconds(), e.MinSeconds);
        EXPECT_LE(clip->Seconds(), e.MaxSeconds);
        for (float s : clip->Samples)
            ASSERT_TRUE(std::isfinite(s));
        const float peak = audio::PeakOf(clip->Samples);
        EXPECT_LE(peak, 0.9f);  // headroom: never clips on its own
        EXPECT_GE(peak, 0.4f);  // and is not a whisper
        EXPECT_GT(audio::RmsOf(clip->Samples), 0.02f);
    }
    EXPECT_EQ(bank.All().size(), std::size(kClips));
    EXPECT_EQ(bank.Find("NoSuchSound"), nullptr);
}

TEST(GameSounds, OneShotsStartAndEndAtRestAndLoopsJoinWithoutAClick) {
    for (const audio::Clip& clip : audio::ClipBank::Game().All()) {
        SCOPED_TRACE(clip.Name);
        const std::vector<float>& s = clip.Samples;
        ASSERT_GT(s.size(), 2u);
        if (clip.Loopable) {
            // The join is no larger a step than the clip's ordinary steps.
            const float join = std::abs(s.front() - s.back());
            EXPECT_LE(join, 1.05f * LargestStep(s));
            // And the loop continues its waveform: the step over the join is like the steps
            // next to it.
            const float before = std::abs(s[s.size() - 1] - s[s.size() - 2]);
            const float after = std::abs(s[1] - s[0]);
            EXPECT_LE(join, 3 * std::max(before, after) + 0.01f);
        } else {
            EXPECT_LT(std::abs(s.front()), 0.01f);
            EXPECT_LT(std::abs(s.back()), 0.01f);
        }
    }
}

TEST(GameSounds, SynthesisIsTheSameEveryTime) {
    const std::vector<audio::Clip> again = GameSounds::Synthesise(44100);
    const audio::ClipBank& bank = audio::ClipBank::Game();
    ASSERT_EQ(again.size(), bank.All().size());
    for (const audio::Clip& clip : again)
        EXPECT_EQ(clip.Samples, bank.Find(clip.Name)->Samples) << clip.Name;
}

TEST(Synth, FiltersPassAndStopWhatTheirModeSays) {
    // A 100 Hz and a 5 kHz sine through each filter: the low pass keeps the first, the high pass
    // the second.
    const float rate = 44100;
    auto level = [&](audio::StateVariableFilter::Mode mode, float frequency) {
        audio::StateVariableFilter filter(mode, rate);
        std::vector<float> out;
        for (int i = 0; i < 8820; ++i) {
            const float y =
                filter.Process(audio::Sine(frequency * static_cast<float>(i) / rate), 1000, 0.707f);
            if (i > 4410)
                out.push_back(y);
        }
        return audio::RmsOf(out);
    };
    using Mode = audio::StateVariableFilter::Mode;
    EXPECT_GT(level(Mode::LowPass, 100), 0.6f);
    EXPECT_LT(level(Mode::LowPass, 5000), 0.05f);
    EXPECT_LT(level(Mode::HighPass, 100), 0.05f);
    EXPECT_GT(level(Mode::HighPass, 5000), 0.6f);
    EXPECT_LT(level(Mode::BandPass, 100), 0.2f);
    EXPECT_LT(level(Mode::BandPass, 5000), 0.2f);
}

}  // namespace
