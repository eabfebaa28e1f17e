// The recording sound service: what it keeps, the master mute, unknown clips, and the output it
// hands every request to.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/recording_audio.h"
#include "platform/log.h"
#include "support/engine_fixture.h"

namespace {

// An output that writes down every call.
class FakeOutput final : public AudioService {
public:
    std::vector<std::string> Calls;
    // Loops are numbered from 100 so the expected texts below can name the ids this output gave
    // out: Hum gets 100 and Buzz 101.
    LoopId Next = 100;
    bool IsMuted = false;

    void PlayOneShot(std::string_view clip, float, float) override {
        Calls.push_back("shot " + std::string(clip));
    }
    LoopId StartLoop(std::string_view clip, float, float) override {
        Calls.push_back("loop " + std::string(clip) + " " + std::to_string(Next));
        // The text above used the number before it is raised, so the log and the returned id
        // agree.
        return Next++;
    }
    void SetLoop(LoopId loop, float volume, float) override {
        // std::to_string prints a float with six decimals, so a volume of 0.5 appears as 0.500000.
        Calls.push_back("set " + std::to_string(loop) + " " + std::to_string(volume));
    }
    void StopLoop(LoopId loop) override { Calls.push_back("stop " + std::to_string(loop)); }
    void SetMuted(bool muted) override {
        IsMuted = muted;
        Calls.push_back(muted ? "mute" : "unmute");
    }
    bool Muted() const override { return IsMuted; }
    bool HasClip(std::string_view) const override { return true; }
};

// Tests a recorder of its own rather than the shared instance, so nothing carries over between
// tests. The engine is there for the frame number and time that go into each entry.
class RecordingAudioTest : public EngineFixture {
protected:
    void SetUp() override {
        QuietStart();
        engine_ = std::make_unique<Engine>();
    }
    void TearDown() override { StopEngine(); }
    std::vector<std::string> Clips() const {
        std::vector<std::string> clips;
        for (const PlayedSound& p : audio_.Played())
            clips.push_back(p.Clip + (p.What == PlayedSound::Kind::Loop ? " loop" : ""));
        return clips;
    }
    RecordingAudio audio_{audio::ClipBank::Game()};
};

TEST_F(RecordingAudioTest, KeepsWhatWasPlayedInOrderWithTimeVolumeAndPitch) {
    // Frames run first so the entries carry a frame and time that differ from the starting values.
    Frames(3);
    audio_.PlayOneShot("Sting", 0.5f, 0.8f);
    const LoopId buzz = audio_.StartLoop("Buzz", 0.4f, 1.2f);
    Frames(1);
    audio_.PlayOneShot("Win", 2, 1);  // volume held at 1
    EXPECT_EQ(Clips(), (std::vector<std::string>{"Sting", "Buzz loop", "Win"}));
    const PlayedSound& sting = audio_.Played()[0];
    EXPECT_FLOAT_EQ(sting.Volume, 0.5f);
    EXPECT_FLOAT_EQ(sting.Pitch, 0.8f);
    EXPECT_EQ(sting.Frame, 3);
    // Frame 1 starts at 0, so two steps of 1/60 second have passed: about 0.0333.
    EXPECT_NEAR(sting.Time, 2.0 / 60, 1e-4);  // real time at the start of frame 3
    EXPECT_FLOAT_EQ(audio_.Played()[2].Volume, 1.0f);

    audio_.SetLoop(buzz, 0.2f, 0.6f);
    ASSERT_NE(audio_.FindLoop("Buzz"), nullptr);
    EXPECT_FLOAT_EQ(audio_.FindLoop("Buzz")->Pitch, 0.6f);
    audio_.StopLoop(buzz);
    EXPECT_TRUE(audio_.Loops().empty());
    audio_.StopLoop(buzz);  // twice: ignored
    // The id is no longer valid; there is nothing to compare, the call only has to return without
    // harm.
    audio_.SetLoop(buzz, 1, 1);
}

TEST_F(RecordingAudioTest, MutedNothingIsHeardAndRunningLoopsReturnOnUnmute) {
    audio_.SetMuted(true);
    audio_.PlayOneShot("Sting", 1, 1);
    const LoopId buzz = audio_.StartLoop("Buzz", 1, 1);
    // A muted start still gives a real id, because the caller needs it to change or stop the loop
    // later.
    EXPECT_NE(buzz, 0u);
    EXPECT_TRUE(audio_.Played().empty());
    EXPECT_EQ(audio_.Loops().size(), 1u);  // running, silently

    audio_.SetMuted(false);
    // The loop enters the record only now that it can be heard, while the one-shot asked for
    // during the mute is lost for good.
    EXPECT_EQ(Clips(), (std::vector<std::string>{"Buzz loop"}));
    audio_.SetMuted(false);  // no change: nothing again
    EXPECT_EQ(audio_.Played().size(), 1u);
    audio_.StopLoop(buzz);
    audio_.SetMuted(true);
    audio_.SetMuted(false);
    EXPECT_EQ(audio_.Played().size(), 1u);  // a stopped loop does not come back
}

TEST_F(RecordingAudioTest, AnUnknownClipPlaysNothingAndIsReportedOnce) {
    audio_.PlayOneShot("Kazoo", 1, 1);
    // 0 is the id that stands for no loop.
    EXPECT_EQ(audio_.StartLoop("Kazoo", 1, 1), 0u);
    audio_.PlayOneShot("Kazoo", 1, 1);
    EXPECT_TRUE(audio_.Played().empty());
    EXPECT_TRUE(audio_.Loops().empty());
    // Three requests, two for a one-shot and one for a loop, share a single message: the report is
    // made once per name.
    EXPECT_EQ(CountLog(LogLevel::Error, "Audio: there is no sound named 'Kazoo'"), 1);
    EXPECT_FALSE(audio_.HasClip("Kazoo"));
    EXPECT_TRUE(audio_.HasClip("Buzz"));
}

TEST_F(RecordingAudioTest, TheOutputHearsEveryRequestAndCatchesUpWhenPluggedInLate) {
    const LoopId hum = audio_.StartLoop("Hum", 0.3f, 1);
    audio_.SetMuted(true);
    FakeOutput output;
    audio_.SetOutput(&output);
    // The mute is passed on before the loop, so an output plugged in late never sounds a loop that
    // should be silent.
    EXPECT_EQ(output.Calls, (std::vector<std::string>{"mute", "loop Hum 100"}));
    output.Calls.clear();

    audio_.SetMuted(false);
    audio_.PlayOneShot("Click", 1, 1);
    const LoopId buzz = audio_.StartLoop("Buzz", 1, 1);
    audio_.SetLoop(buzz, 0.5f, 1);
    audio_.StopLoop(hum);
    // The stop and set texts carry the output's ids, not the caller's: the recorder has to
    // translate each id, also for Hum, which started before there was an output.
    EXPECT_EQ(output.Calls, (std::vector<std::string>{"unmute", "shot Click", "loop Buzz 101",
                                                      "set 101 0.500000", "stop 100"}));
    output.Calls.clear();
    // The output is a local variable and the recorder a fixture member that outlives it, so it has
    // to be unplugged before the test body ends.
    audio_.SetOutput(nullptr);
    // Hum was stopped earlier, so Buzz is the only loop left to stop on unplugging.
    EXPECT_EQ(output.Calls, (std::vector<std::string>{"stop 101"}));
    audio_.PlayOneShot("Click", 1, 1);
    // Still just the stop from above: the click after unplugging did not reach the old output.
    EXPECT_EQ(output.Calls.size(), 1u);
}

TEST(PitchForTimeScale, FollowsTheSquareRootWithinLimits) {
    // Between the limits the pitch is the square root: 0.7 gives 0.83666. The root of 0.01 is 0.1
    // and is held at 0.35, the root of 9 is 3 and is held at 2. Zero and negative scales give 0,
    // below the lower limit, which marks a paused game.
    const struct {
        float Scale, Pitch;
    } cases[] = {{1, 1}, {0.7f, 0.83666f}, {0.2f, 0.44721f}, {0.01f, 0.35f},
                 {9, 2}, {0, 0},           {-1, 0}};
    for (const auto& c : cases)
        EXPECT_NEAR(Audio::PitchForTimeScale(c.Scale), c.Pitch, 1e-4f) << c.Scale;
}

}  // namespace
