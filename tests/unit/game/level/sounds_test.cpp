// The sounds the game's content makes at its moments: the barrel's blast, a key, a body landing,
// the bee's buzz following its speed and its death, the coins counted, and the sound switch of
// the save record as the master mute.

#include <functional>
#include <string>
#include <vector>

#include "actors_fixture.h"
#include "engine/audio/recording_audio.h"
#include "game/level/AudioMgr.h"
#include "game/level/BeeBuzz.h"
#include "game/level/Collectible.h"
#include "game/level/Explode.h"
#include "game/level/ImpactSound.h"
#include "game/level/LevelSounds.h"
#include "game/level/PlayerMoveController.h"
#include "game/level/StartHive.h"
#include "game/save/SaveMgr.h"
#include "platform/audio.h"
#include "platform/graphics.h"

namespace {

// Triggers gameplay moments on spawned templates and hand-built objects, then reads the result
// from the shared audio recorder instead of listening to a device. One-shots pile up in its log in
// playing order, while loops are looked up by clip name and are absent once stopped. No test here
// empties the log midway, so later checks compare against an earlier count or a running total.
// Most sounds depend on component updates, so frames are run between a trigger and its check.
class ContentSounds : public ActorsTest {
protected:
    static RecordingAudio& Recorder() { return RecordingAudio::Instance(); }
    // Builds a fresh list from the log on each call, leaving out entries of other kinds and
    // keeping the playing order; a list taken earlier does not grow with later sounds.
    static std::vector<std::string> OneShots() {
        std::vector<std::string> clips;
        for (const PlayedSound& p : Recorder().Played()) {
            if (p.What == PlayedSound::Kind::OneShot)
                clips.push_back(p.Clip);
        }
        return clips;
    }
    static int Count(const std::string& clip) {
        int n = 0;
        for (const std::string& c : OneShots())
            n += c == clip ? 1 : 0;
        return n;
    }
    // A wide floor for bodies to land on.
    static void MakeGround() {
        GameObject* ground = GameObject::Create("Ground");
        // A unit box scaled to a height of 1 and centred at -0.5 has its top at y = 0, the height
        // at which the person is placed.
        ground->GetTransform().SetPosition(Vector3(0, -0.5f, 0));
        ground->GetTransform().SetLocalScale(Vector3(100, 1, 100));
        ground->AddComponent<BoxCollider>();
    }
};

TEST_F(ContentSounds, TheBarrelBlowsUpAndTheKeyChimesOnceEach) {
    GameObject* barrel = Spawn("prefabs/barrel.json", Vector3(0, 0, 0));
    GameObject* key = Spawn("prefabs/key.json", Vector3(20, 1, 0));
    Manager();
    Frames(5);
    EXPECT_TRUE(OneShots().empty());  // nothing before its moment
    barrel->GetComponent<Explode>()->Activate();
    key->GetComponent<Collectible>()->Collect();
    Frames(30);
    // Comparing the whole list checks the order and also rules out a repeat or a stray clip during
    // the 30 frames.
    EXPECT_EQ(OneShots(), (std::vector<std::string>{"Explosion", "Key"}));
}

TEST_F(ContentSounds, EachEffectTemplateSoundsItsOwnMoment) {
    PlayerController& bee = SpawnBee(Vector3(0, 1, 0));
    GameObject* hive = Spawn("prefabs/hive.json", Vector3(0, 1, 0));
    Frames(2);
    ASSERT_NE(Recorder().FindLoop("Hum"), nullptr);  // the hive hums while it waits
    EXPECT_TRUE(OneShots().empty());

    // The cases share one scene and run in this order: the launch needs the hive still waiting,
    // and the bee is killed only after the sting effect on it has been used.
    const struct {
        const char* What;
        std::function<void()> Moment;
        const char* Clip;
    } cases[] = {
        {"launch", [&] { hive->GetComponent<StartHive>()->Launch(); }, "Launch"},
        {"sting", [&] { bee.StingImpactEffect->GetGameObject().SetActive(true); }, "Sting"},
        {"bump", [&] { Spawn("prefabs/effects/impact.json", Vector3(0, 0, 0)); }, "Bump"},
        {"headshot", [&] { Spawn("prefabs/effects/headshot_text.json", Vector3(0, 0, 0)); },
         "Headshot"},
        {"death", [&] { bee.Kill(GameManager::DeathReasons::Hit); }, "Death"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // The log keeps the earlier cases' clips, so each moment must add exactly one: at the
        // bump, the third case, two are already there and three must follow.
        const std::size_t before = OneShots().size();
        c.Moment();
        Frames(1);
        ASSERT_EQ(OneShots().size(), before + 1);
        EXPECT_EQ(OneShots().back(), c.Clip);
    }
    EXPECT_EQ(Recorder().FindLoop("Hum"), nullptr);  // the launch ended the hum
}

TEST_F(ContentSounds, AStungPersonThudsWhenLandingNotWhenPushed) {
    MakeGround();
    Target* person = SpawnPerson(Vector3(0, 0, 0));
    SpawnBee(Vector3(0, 1, -2));
    Frames(10);
    EXPECT_EQ(Count("Thud"), 0);  // standing: kinematic and silent
    person->GetStung(150);
    Frames(3);
    EXPECT_EQ(Count("Thud"), 0);  // the push itself is silent
    // The argument is a point on the game clock, not a duration, hence the current time plus 4
    // seconds for the body to fall and settle.
    RunUntil(Time::TimeSinceStart() + 4);
    EXPECT_GE(Count("Thud"), 1);
    EXPECT_LE(Count("Thud"), 6);  // a landing and a few bounces, not a rattle every step
}

TEST_F(ContentSounds, ImpactVolumeGrowsWithTheHit) {
    ImpactSound impact;
    // From the threshold between 1.7 and 1.8 the expected volume is the drop divided by 6, capped
    // at 1: 3.9 / 6 = 0.65, while 20 still gives 1. Smaller drops give 0 instead of a faint sound.
    const struct {
        float Drop, Volume;
    } cases[] = {{0, 0}, {1.7f, 0}, {1.8f, 0.3f}, {3.9f, 0.65f}, {6, 1}, {20, 1}};
    for (const auto& c : cases)
        EXPECT_NEAR(impact.VolumeFor(c.Drop), c.Volume, 1e-4f) << c.Drop;
}

TEST_F(ContentSounds, TheBuzzFollowsTheBeesSpeedAndStopsWhenItDies) {
    PlayerController& bee = SpawnBee(Vector3(0, 1, 0));
    Manager().DefaultSpeed = 10;
    Frames(2);
    EXPECT_EQ(Recorder().FindLoop("Buzz"), nullptr);  // hidden in the hive: silent
    bee.ToggleMesh(true);
    PlayerMoveController& mover = *bee.PlayerMoveController;
    AudioSource& buzz = *bee.Mesh->GetComponent<AudioSource>();
    const float basePitch = 1, baseVolume = 0.45f;

    // Speeds as multiples of the cruising speed of 10.
    const struct {
        float Cruise, Pitch, Volume;
    } cases[] = {{3, 1.5f, 1}, {1, 1, 1}, {0.5f, 0.875f, 0.75f}, {0, 0.75f, 0}};
    for (const auto& c : cases) {
        mover.Cruise(c.Cruise);
        Frames(60);  // past the glide
        SCOPED_TRACE(c.Cruise);
        // Holds for the standing bee too: at speed 0 the loop keeps running at volume 0 and is not
        // stopped.
        ASSERT_NE(Recorder().FindLoop("Buzz"), nullptr);
        EXPECT_NEAR(buzz.Pitch, basePitch * c.Pitch, 0.01f);
        // The source's own field was checked above; this confirms that the new pitch also reached
        // the loop already playing.
        EXPECT_NEAR(Recorder().FindLoop("Buzz")->Pitch, basePitch * c.Pitch, 0.01f);
        EXPECT_NEAR(Recorder().FindLoop("Buzz")->Volume, baseVolume * c.Volume, 0.01f);
    }

    // The last case left the buzz at volume 0, so the bee gets back to speed first and its death
    // interrupts an audible loop.
    mover.Cruise(1);
    Frames(2);
    bee.Kill(GameManager::DeathReasons::Hit);
    Frames(2);
    EXPECT_EQ(Recorder().FindLoop("Buzz"), nullptr);
    EXPECT_EQ(Count("Death"), 1);
}

TEST_F(ContentSounds, CoinsCountUpInRisingTicks) {
    GameManager& manager = Manager();
    GameObject* holder = GameObject::Create("LevelSounds");
    holder->SetActive(false);
    GameObject* coin = GameObject::Create("Coin");
    coin->GetTransform().SetParent(&holder->GetTransform());
    AudioSource* tick = coin->AddComponent<AudioSource>();
    tick->Clip = "Coin";
    // Otherwise activating the holder could sound the coin by itself and upset the exact counts
    // below.
    tick->PlayOnEnable = false;
    tick->FollowTimeScale = false;
    LevelSounds* sounds = holder->AddComponent<LevelSounds>();
    sounds->CoinSound = tick;
    sounds->MaxCoinTicks = 5;
    holder->SetActive(true);
    Frames(2);

    // The first number is the change and the second the new total, as the later calls show: 150 +
    // 10 = 160, then 160 - 10 = 150.
    manager.OnFlyingCurrency.Invoke(50, 150, Vector2(0, 0));
    Frames(60);
    ASSERT_EQ(Count("Coin"), 5);  // at most MaxCoinTicks
    const auto& played = Recorder().Played();
    // Neighbours are compared strictly, so two ticks at the same instant or at the same pitch
    // would fail.
    for (std::size_t i = 1; i < played.size(); ++i) {
        EXPECT_GT(played[i].Pitch, played[i - 1].Pitch);
        EXPECT_GT(played[i].Time, played[i - 1].Time);
    }
    manager.OnCurrencyUpdated.Invoke(10, 160);
    // No frame has run since the call, so this tick is played inside the event handler itself,
    // unlike the spread-out coin ticks.
    EXPECT_EQ(Count("Coin"), 6);  // a change without coins: one tick
    manager.OnCurrencyUpdated.Invoke(-10, 150);
    EXPECT_EQ(Count("Coin"), 6);  // spending is silent
}

TEST_F(ContentSounds, TheSoundSwitchMutesEverythingAndTheManagerFollowsItsChanges) {
    // No manager object has been made in this test yet: the static call alone carries the saved
    // switch to the output.
    SaveMgr::Data->Sound = false;
    AudioMgr::ApplySoundSetting();
    EXPECT_TRUE(Recorder().Muted());
    SaveMgr::Data->Sound = true;
    AudioMgr::ApplySoundSetting();
    EXPECT_FALSE(Recorder().Muted());

    AudioMgr* manager = GameObject::Create("AudioMgr")->AddComponent<AudioMgr>();
    Frames(1);
    SaveMgr::Data->Sound = false;  // switched by a screen that does not call the manager
    // Nothing calls ApplySoundSetting here; the manager has to notice the changed record during
    // this one frame.
    Frames(1);
    EXPECT_TRUE(Recorder().Muted());
    manager->BuzzSound = "Buzz";
    manager->PlayOneShot(AudioMgr::SoundEffects::Buzz);
    EXPECT_TRUE(Recorder().Played().empty());  // muted: dropped
    SaveMgr::Data->Sound = true;
    Frames(1);
    manager->PlayOneShot(AudioMgr::SoundEffects::Buzz);
    // Exactly one entry also shows that the request made while muted was not kept and played after
    // unmuting.
    EXPECT_EQ(OneShots(), (std::vector<std::string>{"Buzz"}));
    manager->BuzzSound.clear();
    manager->PlayOneShot(AudioMgr::SoundEffects::Buzz);
    EXPECT_EQ(OneShots().size(), 1u);  // nothing named: nothing played
}

}  // namespace
