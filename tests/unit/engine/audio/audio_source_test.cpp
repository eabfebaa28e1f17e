// The sound component: plays on activation in the frame's late update, loops while on, follows
// the time scale unless told not to, and is silent in a paused game.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/recording_audio.h"
#include "platform/audio.h"
#include "platform/time.h"
#include "support/engine_fixture.h"

namespace {

// Runs real AudioSource components in an engine and reads the outcome from the process-wide
// recorder. The recorder outlives each test, so it is reset before the engine is made and again
// after the engine has stopped.
class AudioSourceTest : public EngineFixture {
protected:
    void SetUp() override {
        // A fatal assertion inside a helper leaves only that helper; this wrapper makes SetUp stop
        // as well.
        ASSERT_NO_FATAL_FAILURE(MakeRoot("beeline-audio"));
        MakeAssetsFolder(root_);
        QuietStart();
        Recorder().Reset();
        engine_ = std::make_unique<Engine>();
        Frames(1);
    }
    void TearDown() override {
        StopEngine();
        Recorder().Reset();
        ReleaseFolders();
    }
    static RecordingAudio& Recorder() { return RecordingAudio::Instance(); }

    // An inactive object with a source of `clip`.
    AudioSource& MakeSource(const std::string& clip, bool loop) {
        GameObject* object = GameObject::Create(clip);
        // Switched off before the component is added, so the clip, the loop flag and whatever the
        // test sets afterwards are in place before the activation that starts the sound.
        object->SetActive(false);
        AudioSource* source = object->AddComponent<AudioSource>();
        source->Clip = clip;
        source->Loop = loop;
        return *source;
    }
    static std::vector<std::string> Played() {
        std::vector<std::string> clips;
        for (const PlayedSound& p : Recorder().Played())
            clips.push_back(p.Clip);
        return clips;
    }
};

TEST_F(AudioSourceTest, AOneShotPlaysOncePerActivation) {
    AudioSource& sting = MakeSource("Sting", false);
    sting.GetGameObject().SetActive(true);
    EXPECT_TRUE(Played().empty());  // not before the frame's late update
    Frames(1);
    EXPECT_EQ(Played(), (std::vector<std::string>{"Sting"}));
    // Five more frames with the object still on: a sound belongs to an activation, not to a frame.
    Frames(5);
    EXPECT_EQ(Played().size(), 1u);
    // Off and on again with no frame between still counts as a new activation, so the next late
    // update plays a second time.
    sting.GetGameObject().SetActive(false);
    sting.GetGameObject().SetActive(true);
    Frames(1);
    EXPECT_EQ(Played().size(), 2u);

    // Switched on and off within one frame: silent.
    sting.GetGameObject().SetActive(false);
    sting.GetGameObject().SetActive(true);
    sting.GetGameObject().SetActive(false);
    Frames(1);
    EXPECT_EQ(Played().size(), 2u);

    // Without PlayOnEnable only Play() sounds.
    sting.PlayOnEnable = false;
    sting.GetGameObject().SetActive(true);
    Frames(1);
    EXPECT_EQ(Played().size(), 2u);
    // No frame runs before the check: Play() reaches the recorder at once, while an activation
    // waits for the late update.
    sting.Play(0.5f, 2);
    ASSERT_EQ(Played().size(), 3u);
    EXPECT_FLOAT_EQ(Recorder().Played().back().Volume, 0.5f);
    EXPECT_FLOAT_EQ(Recorder().Played().back().Pitch, 2.0f);
}

TEST_F(AudioSourceTest, ALoopRunsWhileItsObjectIsOnAndFollowsItsFields) {
    AudioSource& buzz = MakeSource("Buzz", true);
    buzz.Volume = 0.5f;
    buzz.GetGameObject().SetActive(true);
    Frames(1);
    ASSERT_TRUE(buzz.IsPlaying());
    // Must be fatal, because the next line dereferences the result.
    ASSERT_NE(Recorder().FindLoop("Buzz"), nullptr);
    EXPECT_FLOAT_EQ(Recorder().FindLoop("Buzz")->Volume, 0.5f);

    // Changed fields reach the loop that is already running at the next frame, without a restart.
    buzz.Pitch = 1.3f;
    buzz.Volume = 0.2f;
    Frames(1);
    EXPECT_FLOAT_EQ(Recorder().FindLoop("Buzz")->Pitch, 1.3f);
    EXPECT_FLOAT_EQ(Recorder().FindLoop("Buzz")->Volume, 0.2f);

    buzz.GetGameObject().SetActive(false);
    // Checked without running a frame: switching the object off ends the loop immediately.
    EXPECT_FALSE(buzz.IsPlaying());
    EXPECT_TRUE(Recorder().Loops().empty());
    buzz.GetGameObject().SetActive(true);
    Frames(1);
    EXPECT_EQ(Recorder().Loops().size(), 1u);
    Destroy(buzz.GetGameObject());
    Frames(1);
    EXPECT_TRUE(Recorder().Loops().empty());
}

TEST_F(AudioSourceTest, SlowMotionLowersWhatFollowsTheTimeScaleAndNotTheRest) {
    AudioSource& buzz = MakeSource("Buzz", true);
    AudioSource& menu = MakeSource("Hum", true);
    // Hum is the control: it runs through the same scale changes and must keep its pitch and
    // volume.
    menu.FollowTimeScale = false;
    buzz.GetGameObject().SetActive(true);
    menu.GetGameObject().SetActive(true);
    Frames(1);
    Time::SetTimeScale(0.2f);
    Frames(1);
    // The pitch follows the square root of the time scale: the root of 0.2 is 0.4472.
    EXPECT_NEAR(Recorder().FindLoop("Buzz")->Pitch, 0.4472f, 1e-3f);
    EXPECT_FLOAT_EQ(Recorder().FindLoop("Hum")->Pitch, 1.0f);

    // A one-shot that starts during slow motion is lowered in the same way as a running loop.
    AudioSource& sting = MakeSource("Sting", false);
    sting.GetGameObject().SetActive(true);
    Frames(1);
    EXPECT_NEAR(Recorder().Played().back().Pitch, 0.4472f, 1e-3f);

    // Paused: the loop that follows the time scale is silent and one-shots are dropped.
    Time::SetTimeScale(0);
    Frames(1);
    // The paused loop is still found, at volume 0: it is silenced, not stopped, and so can return
    // below without a new activation.
    EXPECT_FLOAT_EQ(Recorder().FindLoop("Buzz")->Volume, 0.0f);
    EXPECT_FLOAT_EQ(Recorder().FindLoop("Hum")->Volume, 1.0f);
    // Counted just before the call, so the check does not depend on how many sounds came earlier.
    const std::size_t before = Recorder().Played().size();
    sting.Play();
    EXPECT_EQ(Recorder().Played().size(), before);

    Time::SetTimeScale(1);
    Frames(1);
    EXPECT_FLOAT_EQ(Recorder().FindLoop("Buzz")->Volume, 1.0f);
    EXPECT_FLOAT_EQ(Recorder().FindLoop("Buzz")->Pitch, 1.0f);
}

TEST_F(AudioSourceTest, ScenesNameTheirSoundsInData) {
    // Volume and pitch differ from 1, the value an untouched source plays with, so a field that
    // was not read from the scene would show up in the checks.
    LoadSceneFile("Sounds", R"({"objects": [{"name": "Barrel", "components": [
        {"type": "AudioSource", "Clip": "Explosion", "Volume": 0.7, "Pitch": 0.9, "Loop": false,
         "PlayOnEnable": true, "FollowTimeScale": false}]}]})");
    Frames(1);
    // Fatal, so the first entry is read below only when exactly one sound was played.
    ASSERT_EQ(Played(), (std::vector<std::string>{"Explosion"}));
    EXPECT_FLOAT_EQ(Recorder().Played()[0].Volume, 0.7f);
    EXPECT_FLOAT_EQ(Recorder().Played()[0].Pitch, 0.9f);
}

}  // namespace
