// The reward offers and the bonus levels in a window, as the player sees them at 540 x 960 and on
// a taller phone (540 x 1170): the VIP offer with the VIP's portrait, the key chest before and
// after it opens, the bonus level offer, and both bonus levels in play under their banner. Every
// text of the screen on top is drawn inside the window. With BEELINE_SCREENSHOTS set to a folder
// the 540 x 960 pictures are also kept there (vip_offer.png, key_chest.png, key_chest_open.png,
// bonus_offer.png, bonus_hotdog.png, bonus_bees.png).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>

#include "app/engine_modules.h"
#include "game/flow/GameInit.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameStateMgr.h"
#include "game/flow/LevelLoader.h"
#include "game/save/SaveMgr.h"
#include "game/ui/UIPanelBonusLevel.h"
#include "game/ui/UIPanelBonusPopup.h"
#include "game/ui/UIPanelCollectKey.h"
#include "game/ui/UIPanelVIP.h"
#include "game_window_test.h"
#include "platform/storage.h"
#include "platform/ui.h"
#include "support/game_statics.h"
#include "support/temp_folder.h"

using VeskStudios::UIPanelBonusLevel;
using VeskStudios::UIPanelBonusPopup;
using VeskStudios::UIPanelCollectKey;
using VeskStudios::UIPanelVIP;
using window_test::Picture;

namespace {

struct ScreenSize {
    int Width, Height;
};
void PrintTo(const ScreenSize& size, std::ostream* out) {
    *out << size.Width << " x " << size.Height;
}

class OfferScreens : public window_test::GameWindowTest,
                     public ::testing::WithParamInterface<ScreenSize> {
protected:
    void SetUp() override {
        GameWindowTest::SetUp();
        GameManager::ResetStaticFlags();
    }

    void TearDown() override {
        GameWindowTest::TearDown();
        GameManager::ResetStaticFlags();
    }

    bool InMenu() const {
        const GameStateMgr* machine = FindObjectOfType<GameStateMgr>();
        return machine && machine->CurrentState == &machine->MenuState && !machine->InTransition;
    }
    bool WaitFor(const std::function<bool()>& done, int limit = 600) {
        for (int i = 0; i < limit && !done(); ++i)
            Frames(1);
        return done();
    }

    // Boots, then plays the level at index `level` in `scene` from its menu (a rewarded ad
    // loaded by then).
    bool BootToLevel(int level, const std::string& scene) {
        engine_ = std::make_unique<Engine>();
        InstallEngineModules(*engine_);
        GameInit::RegisterBoot();
        if (!Open(GetParam().Width, GetParam().Height))
            return false;
        SceneManager::LoadScene("Splash");
        if (!WaitFor([this] { return InMenu(); }) || !SaveMgr::Data)
            return false;
        SaveMgr::Data->Level = level;
        LevelLoader::Instance()->LoadLevel(scene);
        Frames(2);
        return WaitFor([&] { return SceneManager::ActiveSceneName() == scene && InMenu(); });
    }
    void StartPlaying() {
        GameStateMgr* machine = FindObjectOfType<GameStateMgr>();
        machine->SetState(machine->GameState);
    }

    // Keeps the picture when asked to (at the reference size only).
    void Keep(const std::string& name) const {
        if (GetParam().Width == 540 && GetParam().Height == 960)
            KeepPicture(name);
    }
    using GameWindowTest::PixelsOf;

    // Every text of `panel` is drawn inside the window and shows ink in its rectangle.
    void ExpectTextsReadable(const Picture& p, const Component& panel, int atLeast = 2) {
        int checked = 0;
        for (const ui::DrawItem& item : ui::CollectDrawList()) {
            const auto* text = dynamic_cast<const Text*>(item.Target);
            if (!text || text->GetText().empty() ||
                !text->GetTransform().IsChildOf(panel.GetTransform()))
                continue;
            const auto r = PixelsOf(*text->GetRectTransform());
            EXPECT_GE(r[0], 0) << text->Name() << " is cut off on the left";
            EXPECT_LE(r[2], p.Width) << text->Name() << " is cut off on the right";
            EXPECT_GE(r[1], 0) << text->Name() << " is cut off at the bottom";
            EXPECT_LE(r[3], p.Height) << text->Name() << " is cut off at the top";
            if (window_test::SharedFont().Loaded() && text->DrawColor().a > 0.9f) {
                EXPECT_GT(p.Share(r[0], r[1], r[2], r[3], text->DrawColor(), 0.15f), 0.01f)
                    << "the text '" << text->GetText() << "' of " << text->Name()
                    << " is not drawn";
            }
            ++checked;
        }
        EXPECT_GE(checked, atLeast) << "the screen shows too little text";
    }
};

TEST_P(OfferScreens, TheVipOfferShowsThePortraitTheRewardAndBothWays) {
    if (const auto reason = window_test::NeedDisplay())
        GTEST_SKIP() << *reason;
    ASSERT_TRUE(BootToLevel(6, "Suburb"));
    Frames(200);  // past the decline's delay; a rewarded ad is ready
    const auto* panel = FindObjectOfType<UIPanelVIP>();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->AcceptButton->GetGameObject().ActiveInHierarchy());
    ASSERT_TRUE(panel->CloseButton->GetGameObject().ActiveInHierarchy());
    const Picture p = Grab();
    Keep("vip_offer.png");
    ExpectTextsReadable(p, *panel, 4);
}

TEST_P(OfferScreens, TheKeyChestBeforeAndAfterItOpens) {
    if (const auto reason = window_test::NeedDisplay())
        GTEST_SKIP() << *reason;
    ASSERT_TRUE(BootToLevel(2, "Forest"));
    SaveMgr::Data->KeysCollected = 2;
    StartPlaying();
    Frames(30);
    GameManager* manager = FindObjectOfType<GameManager>();
    manager->CollectKey();
    manager->EndLevel(true);
    ASSERT_TRUE(WaitFor([] {
        const auto* chest = FindObjectOfType<UIPanelCollectKey>();
        return chest && chest->CloseButton->GetGameObject().ActiveInHierarchy();
    }));
    auto* chest = FindObjectOfType<UIPanelCollectKey>();
    const Picture closed = Grab();
    Keep("key_chest.png");
    ExpectTextsReadable(closed, *chest, 3);

    chest->OpenChest();
    Frames(40);
    const Picture opened = Grab();
    Keep("key_chest_open.png");
    ExpectTextsReadable(opened, *chest, 3);
}

TEST_P(OfferScreens, TheBonusLevelOffer) {
    if (const auto reason = window_test::NeedDisplay())
        GTEST_SKIP() << *reason;
    ASSERT_TRUE(BootToLevel(5, "Snow"));
    Frames(60);
    UIPanelBonusPopup::Open();
    Frames(150);
    const auto* popup = FindObjectOfType<UIPanelBonusPopup>();
    ASSERT_NE(popup, nullptr);
    const Picture p = Grab();
    Keep("bonus_offer.png");
    ExpectTextsReadable(p, *popup, 5);
}

TEST_P(OfferScreens, BothBonusLevelsInPlayUnderTheirBanner) {
    if (const auto reason = window_test::NeedDisplay())
        GTEST_SKIP() << *reason;
    ASSERT_TRUE(BootToLevel(5, "Snow"));
    const struct {
        GameManager::BonusLevelType Type;
        const char* Picture;
    } variants[] = {{GameManager::BonusLevelType::HotdDogHeaven, "bonus_hotdog.png"},
                    {GameManager::BonusLevelType::FreeTheBees, "bonus_bees.png"}};
    for (const auto& variant : variants) {
        SCOPED_TRACE(variant.Picture);
        GameManager::BonusLevel = true;
        GameManager::BonusType = variant.Type;
        LevelLoader::Instance()->LoadLevel("Yard");
        Frames(2);
        ASSERT_TRUE(WaitFor([&] { return SceneManager::ActiveSceneName() == "Yard" && InMenu(); }));
        StartPlaying();
        Frames(45);
        const auto* banner = FindObjectOfType<UIPanelBonusLevel>();
        ASSERT_NE(banner, nullptr);
        const Picture p = Grab();
        Keep(variant.Picture);
        ExpectTextsReadable(p, *banner, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Phones, OfferScreens,
                         ::testing::Values(ScreenSize{540, 960}, ScreenSize{540, 1170}));

}  // namespace
