// HeadshotController and the two popups it spawns: placement, following, the grow-hold-shrink
// animation with its lifetime, the text, and the emoji drawn at random.

#include <map>
#include <string>

#include "effects_fixture.h"
#include "game/level/EmojiPopup.h"
#include "game/level/HeadshotController.h"
#include "game/level/HeadshotText.h"
#include "platform/graphics.h"
#include "platform/time.h"

namespace {

// Spawns popups over a person's head and checks them as scaled time passes. SetUp writes the two
// templates and a scene, then keeps the controller and the head that the tests hand to it. A
// spawned popup remembers the head's transform and takes its place from it frame by frame, while
// its scale runs through a timed sequence that ends in its destruction. Timed tests call Spawned
// right after spawning, since RunUntil measures from that moment. The fixed tick keeps the sampled
// moments the same from run to run.
constexpr double Tick = 1.0 / 64;  // exact in binary

class EffectsHeadshotTest : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        // The base SetUp has to come first, since it makes the assets folder and the engine. The
        // templates are written before the scene is loaded because the scene names them.
        WriteAsset("prefabs/headshot.json", R"({"root": {"name": "Headshot",
            "components": [{"type": "HeadshotText", "Text": "@./Label"}],
            "children": [{"name": "Label", "components": [{"type": "TextMesh", "Text": "?"}]}]}})");
        WriteAsset("prefabs/emoji.json", R"({"root": {"name": "Emoji",
            "components": [{"type": "EmojiPopup", "SpriteRenderer": "@./Sprite"}],
            "children": [{"name": "Sprite", "components": [{"type": "SpriteRenderer"}]}]}})");
        // The head's local height of 0.8 on a person at height 1 puts it at (2, 1.8, 5) in the
        // world, the point from which the expected popup positions are worked out.
        LoadScene("Level", R"({"objects": [
            {"name": "Headshots", "components": [{"type": "HeadshotController",
                "HeadshotPrefab": "prefabs/headshot.json", "EmojiPrefab": "prefabs/emoji.json",
                "TargetLayer": 256, "Emojis": ["laugh", "shock", "cry"]}]},
            {"name": "Person", "position": [2, 1, 5], "children": [
                {"name": "Head", "position": [0, 0.8, 0]}]}]})");
        controller_ = HeadshotController::Instance();
        head_ = GameObject::Find("Person/Head");
        ASSERT_NE(controller_, nullptr);
        ASSERT_NE(head_, nullptr);
    }
    // Runs frames until `seconds` of scaled time have passed since the spawn.
    void RunUntil(double seconds) {
        // The time is checked before a frame is run, so this stops on the first tick at or past
        // the target. Targets count from the spawn and do not add up: 0.09 and then 0.17 means
        // about 6 ticks and then 5 more, not 0.26 seconds.
        while (Time::TimeSinceStart() - spawnedAt_ < seconds)
            Frames(1, Tick);
    }
    void Spawned() { spawnedAt_ = Time::TimeSinceStart(); }

    HeadshotController* controller_ = nullptr;
    GameObject* head_ = nullptr;
    double spawnedAt_ = 0;
};

TEST_F(EffectsHeadshotTest, TheControllerTakesItsFieldsFromTheScene) {
    EXPECT_EQ(controller_->TargetLayer, 256);
    EXPECT_EQ(controller_->Emojis.size(), 3u);
    EXPECT_TRUE(controller_->HeadshotPrefab);
    EXPECT_TRUE(controller_->EmojiPrefab);
}

TEST_F(EffectsHeadshotTest, AHeadshotTextShowsItsWordsAboveTheHeadAndFollowsIt) {
    controller_->SpawnHeashotText(head_->GetTransform());
    HeadshotText* text = FindObjectOfType<HeadshotText>();
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(Vec3::Equal(text->GetTransform().Position(), Vector3(2, 1.8f, 5)));
    EXPECT_EQ(text->GetTransform().Rotation(), Quat::Identity);
    EXPECT_EQ(text->Parent.Get(), &head_->GetTransform());
    ASSERT_TRUE(text->Text);
    EXPECT_EQ(text->Text->GetText(), "HEADSHOT!");

    Frames(1, Tick);
    // The spawn places the text at the head itself; the first frame lifts it by one unit, from 1.8
    // to 2.8. After the person moves to (-1, 0, 0) the head is at 0.8, so the text belongs at 1.8.
    EXPECT_TRUE(Vec3::Equal(text->GetTransform().Position(), Vector3(2, 2.8f, 5)));
    GameObject::Find("Person")->GetTransform().SetPosition(Vector3(-1, 0, 0));
    Frames(1, Tick);
    EXPECT_TRUE(Vec3::Equal(text->GetTransform().Position(), Vector3(-1, 1.8f, 0)));
}

// The popups scale uniformly but mirrored on x: (x, -x, -x).
void ExpectScale(const Transform& t, float x) {
    // For example, x = -0.2 expects the scale (-0.2, 0.2, 0.2).
    EXPECT_NEAR(t.LocalScale().x, x, 1e-6f);
    EXPECT_NEAR(t.LocalScale().y, -x, 1e-6f);
    EXPECT_NEAR(t.LocalScale().z, -x, 1e-6f);
}

TEST_F(EffectsHeadshotTest, AHeadshotTextPopsUpHoldsShrinksAndLivesOnePointSixSeconds) {
    controller_->SpawnHeashotText(head_->GetTransform());
    Spawned();
    // A Ref turns false once its object is destroyed, which lets the last checks ask about the
    // popup without touching freed memory.
    Ref<HeadshotText> text(FindObjectOfType<HeadshotText>());
    ASSERT_TRUE(text);
    ExpectScale(text->GetTransform(), 0);

    RunUntil(0.09);
    ExpectScale(text->GetTransform(), 0);  // still waiting
    RunUntil(0.17);
    EXPECT_LT(text->GetTransform().LocalScale().x, 0.0f);  // growing, mirrored on x
    EXPECT_GT(text->GetTransform().LocalScale().x, -0.2f);
    RunUntil(0.3);
    ExpectScale(text->GetTransform(), -0.2f);
    RunUntil(0.58);
    ExpectScale(text->GetTransform(), -0.2f);  // held
    RunUntil(0.9);
    EXPECT_GT(text->GetTransform().LocalScale().x, -0.2f);  // shrinking
    RunUntil(1.15);
    ExpectScale(text->GetTransform(), 0);
    RunUntil(1.55);
    EXPECT_TRUE(text);
    // The samples at 1.55 and 1.65 enclose the end of life at 1.6 with about three ticks on either
    // side, so the exact frame of destruction does not matter.
    RunUntil(1.65);
    EXPECT_FALSE(text);
}

TEST_F(EffectsHeadshotTest, AnEmojiPopsUpLargerHoldsLongerAndLivesOnePointEightFiveSeconds) {
    controller_->SpawnEmoji(head_->GetTransform());
    Spawned();
    Ref<EmojiPopup> emoji(FindObjectOfType<EmojiPopup>());
    ASSERT_TRUE(emoji);
    EXPECT_TRUE(Vec3::Equal(emoji->GetTransform().Position(), Vector3(2, 1.8f, 5)));
    Frames(1, Tick);
    // The emoji's offset from the head is (0, 1, 0.1), a little further along z than the text's.
    EXPECT_TRUE(Vec3::Equal(emoji->GetTransform().Position(), Vector3(2, 2.8f, 5.1f)));

    RunUntil(0.3);
    ExpectScale(emoji->GetTransform(), -0.25f);
    RunUntil(0.83);
    ExpectScale(emoji->GetTransform(), -0.25f);  // held 0.75 s
    RunUntil(1.4);
    ExpectScale(emoji->GetTransform(), 0);
    RunUntil(1.8);
    EXPECT_TRUE(emoji);
    RunUntil(1.9);
    EXPECT_FALSE(emoji);
}

TEST_F(EffectsHeadshotTest, SlowMotionStretchesThePopupsLife) {
    Time::SetTimeScale(0.2f);
    controller_->SpawnHeashotText(head_->GetTransform());
    Ref<HeadshotText> text(FindObjectOfType<HeadshotText>());
    // 1.5 / 0.2 is 7.5 unscaled seconds, or 480 ticks. The 64 ticks that follow add 0.2 scaled
    // seconds, for 1.7 in total, which is past the text's life of 1.6.
    Frames(static_cast<int>(1.5 / 0.2 / Tick), Tick);  // 1.5 scaled seconds
    EXPECT_TRUE(text);
    Frames(static_cast<int>(0.2 / 0.2 / Tick), Tick);
    EXPECT_FALSE(text);
}

TEST_F(EffectsHeadshotTest, EveryEmojiIsDrawnAboutEquallyOften) {
    std::map<std::string, int> shown;
    for (int i = 0; i < 300; ++i) {
        controller_->SpawnEmoji(head_->GetTransform());
        for (EmojiPopup* emoji : FindObjectsOfType<EmojiPopup>()) {
            if (emoji->SpriteRenderer)
                shown[emoji->SpriteRenderer->Sprite()] += 1;
            Destroy(emoji->GetGameObject());
        }
        // Running a frame after the destruction clears the popup away, so the next round's search
        // does not count it again.
        Frames(1, Tick);
    }
    ASSERT_EQ(shown.size(), 3u);
    for (const auto& [sprite, count] : shown) {
        SCOPED_TRACE(sprite);
        // 300 draws among three sprites give 100 each on average, with a standard deviation of
        // about 8, so 70 and 130 leave wide room for chance. The base fixture seeds Random with 7
        // before the test.
        EXPECT_GT(count, 70);
        EXPECT_LT(count, 130);
    }
}

TEST_F(EffectsHeadshotTest, MissingTemplatesAreReportedAndNothingIsSpawned) {
    // The templates were set by the scene, so they are taken away here to reach the error path of
    // both spawn methods.
    controller_->HeadshotPrefab.Reset();
    controller_->EmojiPrefab.Reset();
    controller_->SpawnHeashotText(head_->GetTransform());
    controller_->SpawnEmoji(head_->GetTransform());
    EXPECT_TRUE(Logged(LogLevel::Error, "HeadshotPrefab is not set"));
    EXPECT_TRUE(Logged(LogLevel::Error, "EmojiPrefab is not set"));
    EXPECT_EQ(FindObjectOfType<HeadshotText>(), nullptr);
    EXPECT_EQ(FindObjectOfType<EmojiPopup>(), nullptr);
}

TEST_F(EffectsHeadshotTest, WithoutEmojiSpritesThePopupStillShowsAndIsReported) {
    // Emptying the list leaves nothing to draw from; the template is still set, so the popup
    // itself must appear.
    controller_->Emojis.clear();
    controller_->SpawnEmoji(head_->GetTransform());
    EmojiPopup* emoji = FindObjectOfType<EmojiPopup>();
    ASSERT_NE(emoji, nullptr);
    EXPECT_EQ(emoji->SpriteRenderer->Sprite(), "");
    EXPECT_TRUE(Logged(LogLevel::Warning, "no emoji sprites"));
}

}  // namespace
