// The sounds of a level as a player hears them: the shipped program plays the first level with
// the autopilot and the state dump tells what was heard, in order; the sound switch of the save
// record silences everything and brings the bee's buzz back when switched on during play; and
// slow motion lowers the buzz.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/autopilot.h"
#include "booted_game.h"
#include "engine/audio/recording_audio.h"
#include "game/level/PlayerController.h"
#include "game/save/SaveData.h"
#include "game/save/SaveMgr.h"
#include "level_program.h"
#include "platform/audio.h"
#include "platform/time.h"

namespace {

const char* kLaunch = "until scene Forest 5\nuntil state MenuState 5\nframes 2\ntap 540 960\n";

// Writes a save record with sound switched `on` into the data folder `folder`.
void WriteSave(const std::filesystem::path& folder, bool soundOn) {
    SaveData record;
    record.Sound = soundOn;
    const auto bytes = record.Serialize();
    ASSERT_TRUE(bytes) << bytes.Error;
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "Save_v10.Data", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.Value->data()),
               static_cast<std::streamsize>(bytes.Value->size()));
}

// The clips of the dump's one-shots, in order.
std::vector<std::string> OneShots(const nlohmann::json& audio) {
    std::vector<std::string> clips;
    for (const auto& sound : audio.at("played")) {
        if (sound.at("kind") == "oneshot")
            clips.push_back(sound.at("clip"));
    }
    return clips;
}

std::ptrdiff_t IndexOf(const std::vector<std::string>& clips, const std::string& clip) {
    const auto it = std::find(clips.begin(), clips.end(), clip);
    return it == clips.end() ? -1 : it - clips.begin();
}

TEST_F(LevelProgram, ALevelSoundsItsLaunchEachStingAndTheWinInOrder) {
    const RunResult run =
        Run(std::string(kLaunch) + "autopilot on\nuntil state EndState 60\nframes 30\n");
    ASSERT_EQ(run.Status, 0) << run.Errors;
    const nlohmann::json dump = Dump();
    const nlohmann::json& audio = dump.at("audio");
    EXPECT_EQ(audio.at("muted"), false);

    const std::vector<std::string> shots = OneShots(audio);
    const int people = dump.at("game").at("AllTargetsCount");
    EXPECT_EQ(std::count(shots.begin(), shots.end(), "Sting"), people);
    const auto launch = IndexOf(shots, "Launch");
    const auto sting = IndexOf(shots, "Sting");
    const auto win = IndexOf(shots, "Win");
    ASSERT_GE(launch, 0);
    EXPECT_LT(launch, sting);
    EXPECT_LT(sting, win);
    EXPECT_EQ(win, static_cast<std::ptrdiff_t>(shots.size()) - 1);  // the stinger comes last
    EXPECT_EQ(IndexOf(shots, "Lose"), -1);

    // The hive hums in the menu, the buzz starts with the launch.
    const auto& played = audio.at("played");
    ASSERT_GE(played.size(), 3u);
    EXPECT_EQ(played[0].at("clip"), "Hum");
    EXPECT_EQ(played[0].at("kind"), "loop");
    bool buzzAtLaunch = false;
    for (const auto& sound : played) {
        if (sound.at("clip") == "Buzz" && sound.at("kind") == "loop")
            buzzAtLaunch = true;
        if (sound.at("clip") == "Sting") {
            EXPECT_TRUE(buzzAtLaunch);  // the buzz started before the first sting
            break;
        }
    }
    // Each sound has its moment and level.
    double last = 0;
    for (const auto& sound : played) {
        EXPECT_GE(sound.at("time").get<double>(), last);
        last = sound.at("time").get<double>();
        EXPECT_GT(sound.at("volume").get<double>(), 0);
        EXPECT_GT(sound.at("pitch").get<double>(), 0);
    }
}

TEST_F(LevelProgram, WithSoundOffAWholeLevelPlaysNothing) {
    WriteSave(root_ / "data", false);
    const RunResult run =
        Run(std::string(kLaunch) + "autopilot on\nuntil state EndState 60\nframes 30\n");
    ASSERT_EQ(run.Status, 0) << run.Errors;
    const nlohmann::json dump = Dump();
    EXPECT_EQ(dump.at("save").at("Sound"), false);
    EXPECT_EQ(dump.at("state"), "EndState");
    EXPECT_EQ(dump.at("audio").at("muted"), true);
    EXPECT_TRUE(dump.at("audio").at("played").empty()) << dump.at("audio").dump();
}

class LevelSound : public BootedGame {
protected:
    static RecordingAudio& Recorder() { return RecordingAudio::Instance(); }
    static PlayerController* Bee() { return FindObjectOfType<PlayerController>(); }
    // The bee's buzz source.
    static AudioSource* BuzzSource() {
        PlayerController* bee = Bee();
        return bee && bee->Mesh ? bee->Mesh->GetComponent<AudioSource>() : nullptr;
    }
    bool BootWithSound(bool on) {
        Start([&] { WriteSave(data_, on); });
        return Until([] {
            const GameStateMgr* machine = Machine();
            return machine && machine->CurrentState == &machine->MenuState &&
                   !machine->InTransition;
        });
    }
    void Launch() {
        Frames(2);
        Tap(Vector2(540, 960));
    }
    // Frames with the autopilot steering, until `done` or `limit` frames.
    template <class F>
    bool Fly(F done, int limit) {
        Autopilot pilot(*backend_);
        pilot.SetEnabled(true);
        for (int i = 0; i < limit; ++i) {
            if (done())
                return true;
            pilot.BeforeFrame();
            Frame();
        }
        return done();
    }
};

TEST_F(LevelSound, SwitchingSoundOnDuringPlayBringsTheBuzzBackAndOffSilencesItAgain) {
    ASSERT_TRUE(BootWithSound(false));
    EXPECT_TRUE(Recorder().Muted());
    Launch();
    Frames(60);
    EXPECT_TRUE(Recorder().Played().empty());
    ASSERT_NE(Recorder().FindLoop("Buzz"), nullptr);  // flying, silently

    const int switchedAt = Time::FrameCount();
    SaveMgr::Data->Sound = true;
    SaveMgr::Save();
    Frames(1);
    EXPECT_FALSE(Recorder().Muted());
    ASSERT_FALSE(Recorder().Played().empty());
    const PlayedSound& back = Recorder().Played().back();
    EXPECT_EQ(back.Clip, "Buzz");
    EXPECT_EQ(back.What, PlayedSound::Kind::Loop);
    EXPECT_GE(back.Frame, switchedAt);
    EXPECT_GT(Recorder().FindLoop("Buzz")->Volume, 0);

    SaveMgr::Data->Sound = false;
    Frames(1);
    EXPECT_TRUE(Recorder().Muted());
    const std::size_t heard = Recorder().Played().size();
    Frames(120);
    EXPECT_EQ(Recorder().Played().size(), heard);
}

TEST_F(LevelSound, SlowMotionLowersTheBuzz) {
    ASSERT_TRUE(BootWithSound(true));
    Launch();
    // Cruising: the buzz plays at its source's pitch.
    ASSERT_TRUE(Fly([] { return Time::FrameCount() > 120 && Time::TimeScale() == 1; }, 600));
    Frames(1);
    const AudioSource* source = BuzzSource();
    ASSERT_NE(source, nullptr);
    ASSERT_NE(Recorder().FindLoop("Buzz"), nullptr);
    const float cruising = Recorder().FindLoop("Buzz")->Pitch;
    EXPECT_NEAR(cruising, source->Pitch, 1e-4f);

    // The first sting slows time to 0.7: the buzz drops by the time scale's pitch factor on top
    // of what the bee's own slowing down does to it.
    ASSERT_TRUE(Fly([] { return Bee()->Sting && Time::TimeScale() < 0.75f; }, 1200));
    Frames(1);
    const float scale = Time::TimeScale();
    ASSERT_LT(scale, 1);
    const float slowed = Recorder().FindLoop("Buzz")->Pitch;
    EXPECT_NEAR(slowed, source->Pitch * Audio::PitchForTimeScale(scale), 1e-3f);
    EXPECT_LT(slowed, source->Pitch);
    EXPECT_LT(slowed, cruising);
}

}  // namespace
