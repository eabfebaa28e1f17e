// The game's effect templates: each loads without complaint and carries what its users expect,
// and a pooled effect switches itself off when it has played.

#include <string>

#include "effects_fixture.h"
#include "engine/scene/scene_loader.h"
#include "game/level/EmojiPopup.h"
#include "game/level/HeadshotController.h"
#include "game/level/HeadshotText.h"
#include "game/level/ObjectPooler.h"
#include "platform/graphics.h"

namespace {

// Loads the shipped effect templates from the source tree and checks them as live objects:
// particle settings first, then a blood effect taken from a pool, then the headshot and emoji
// popups. The fixture redirects asset storage before a test body runs, and its loader reports a
// failed load without ending the test. Components that need a template are built on a switched-off
// holder, filled in, and then activated. The tests end by asking the log whether anything on the
// way raised an error or a warning.
class EffectsTemplatesTest : public EffectsTest {
protected:
    void SetUp() override {
        // The base set-up runs first, so the assets folder chosen on the next line is the one in
        // force when the test loads its templates.
        EffectsTest::SetUp();
        Storage::SetAssetsFolder(std::string(BEELINE_SOURCE_DIR) + "/assets");
    }
    GameObject* Template(const std::string& path) {
        GameObject* loaded = LoadTemplate(engine_->State(), path);
        // EXPECT only records the failure and goes on, so a null pointer can still reach the
        // caller.
        EXPECT_NE(loaded, nullptr) << path;
        return loaded;
    }
    static bool Complained() {
        return Log::Contains(LogLevel::Error, "") || Log::Contains(LogLevel::Warning, "");
    }
};

struct EffectCase {
    const char* file;
    ParticleStyle style;
    bool hidesWhenDone;  // pooled effects switch themselves off
};

TEST_F(EffectsTemplatesTest, EachEffectTemplatePlaysItsStyleWhenSwitchedOn) {
    const EffectCase cases[] = {
        {"prefabs/effects/blood.json", ParticleStyle::Blood, true},
        {"prefabs/effects/impact.json", ParticleStyle::Impact, true},
        {"prefabs/effects/burst.json", ParticleStyle::Burst, false},
        {"prefabs/effects/death.json", ParticleStyle::Explosion, false},
    };
    for (const EffectCase& c : cases) {
        SCOPED_TRACE(c.file);
        GameObject* effect = Template(c.file);
        ASSERT_NE(effect, nullptr);
        const ParticleSystem* particles = effect->GetComponent<ParticleSystem>();
        ASSERT_NE(particles, nullptr);
        EXPECT_EQ(particles->Style(), c.style);
        EXPECT_TRUE(particles->PlayOnEnable());
        EXPECT_EQ(particles->DeactivateWhenDone(), c.hidesWhenDone);
        EXPECT_GT(particles->Count(), 0);
        // Emission time plus particle lifetime bounds how long the effect stays visible, so a
        // burst with almost no emission time passes if its particles live longer than 0.2 s.
        EXPECT_GT(particles->Duration() + particles->Lifetime(), 0.2f);
    }
    EXPECT_FALSE(Complained());
}

TEST_F(EffectsTemplatesTest, APooledBloodEffectPlaysAtItsPlaceAndThenHidesItself) {
    GameObject* holder = GameObject::Create("Pools");
    // Inactive until its pools are listed, so the pooler does not wake up with nothing to build
    // from.
    holder->SetActive(false);
    ObjectPooler* pooler = holder->AddComponent<ObjectPooler>();
    ObjectPooler::Pool blood;
    blood.tag = "Blood";
    blood.prefab = Template("prefabs/effects/blood.json");
    blood.size = 2;
    pooler->pools = {blood};
    holder->SetActive(true);

    GameObject* taken = pooler->SpawnFromPool("Blood", Vector3(1, 2, 3), Quat::Identity);
    ASSERT_NE(taken, nullptr);
    ParticleSystem* particles = taken->GetComponent<ParticleSystem>();
    EXPECT_TRUE(particles->IsEmitting());
    EXPECT_EQ(particles->PlaySerial(), 2);  // once when made, again when handed out
    Frames(120);
    EXPECT_FALSE(taken->ActiveSelf());
    EXPECT_FALSE(Complained());
}

TEST_F(EffectsTemplatesTest, TheHeadshotAndEmojiTemplatesShowTheirTextAndSprite) {
    GameObject* holder = GameObject::Create("Headshots");
    holder->SetActive(false);
    HeadshotController* controller = holder->AddComponent<HeadshotController>();
    controller->HeadshotPrefab = Template("prefabs/effects/headshot_text.json");
    controller->EmojiPrefab = Template("prefabs/effects/emoji.json");
    // With a single entry, whichever emoji the controller picks has to be this one, which makes
    // the sprite check below exact.
    controller->Emojis = {"emoji_laugh"};
    holder->SetActive(true);
    GameObject* head = GameObject::Create("Head");

    controller->SpawnHeashotText(head->GetTransform());
    controller->SpawnEmoji(head->GetTransform());
    const HeadshotText* text = FindObjectOfType<HeadshotText>();
    const EmojiPopup* emoji = FindObjectOfType<EmojiPopup>();
    ASSERT_NE(text, nullptr);
    ASSERT_NE(emoji, nullptr);
    ASSERT_TRUE(text->Text);
    EXPECT_EQ(text->Text->GetText(), "HEADSHOT!");
    // The label has to sit under the spawned popup itself; a reference still pointing at the
    // template's label would fail here.
    EXPECT_TRUE(text->Text->GetTransform().IsChildOf(text->GetTransform()));
    ASSERT_TRUE(emoji->SpriteRenderer);
    EXPECT_EQ(emoji->SpriteRenderer->Sprite(), "emoji_laugh");
    EXPECT_FALSE(Complained());
}

}  // namespace
