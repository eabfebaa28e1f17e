// The local ad network's overlay in a window, over the game's first level: an interstitial and a
// rewarded ad cover the screen with their creative, countdown and close button; the close button
// ends a rewarded ad early without its reward; the banner is a strip at the bottom.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/engine_modules.h"
#include "engine/sdk/local_ads.h"
#include "game/flow/GameInit.h"
#include "game/flow/GameStateMgr.h"
#include "game/save/SaveMgr.h"
#include "game/services/AdManager.h"
#include "game_window_test.h"
#include "platform/storage.h"
#include "platform/ui.h"
#include "support/frames_until.h"
#include "support/game_statics.h"
#include "support/temp_folder.h"

using window_test::Picture;

namespace {

class AdsOverlay : public window_test::GameWindowTest {
protected:
    // Boots the game to the first level's menu and lets the ads controller load its ads.
    bool BootWithAds() {
        engine_ = std::make_unique<Engine>();
        InstallEngineModules(*engine_);
        GameInit::RegisterBoot();
        if (!Open())
            return false;
        SceneManager::LoadScene("Splash");
        Frames(1);
        const bool menu = FramesUntil(
            FramesIn(20),
            [] {
                const GameStateMgr* machine = FindObjectOfType<GameStateMgr>();
                return machine && !machine->InTransition &&
                       std::string(machine->CurrentStateName()) == "MenuState";
            },
            [&] { Frames(1); });
        if (!menu || !AdManager::Instance())
            return false;
        SaveMgr::Data->Level = 3;  // past the shipped minimum level of interstitials
        return FramesUntil(
            FramesIn(5), [] { return AdManager::Instance()->IsRewardedAvailable(); },
            [&] { Frames(1); });
    }

    // The pixel rectangle of the UI element named `name`.
    static std::array<int, 4> PixelsOf(const char* name) {
        const GameObject* object = GameObject::Find(name);
        if (!object || !object->GetComponent<RectTransform>())
            return {0, 0, 0, 0};
        const auto corners = object->GetComponent<RectTransform>()->GetWorldCorners();
        return {static_cast<int>(corners[0].x) + 2, static_cast<int>(corners[0].y) + 2,
                static_cast<int>(corners[2].x) - 2, static_cast<int>(corners[2].y) - 2};
    }

    // What every full-screen ad shows: the dark page, the creative, the close button.
    void ExpectFullscreenAd(const Picture& p) {
        const Color page{0.05f, 0.05f, 0.08f, 1};
        EXPECT_GT(p.Share(0, 0, p.Width, 40, page, 0.08f), 0.5f) << "the game shows below";
        const auto creative = PixelsOf("AdCreative");
        EXPECT_GT(p.Colours(creative[0], creative[1], creative[2], creative[3]), 3)
            << "the creative has no headline";
        const auto close = PixelsOf("AdCloseButton");
        EXPECT_GT(p.Share(close[0], close[1], close[2], close[3], Color::White(), 0.15f), 0.4f)
            << "no close button";
        const auto countdown = PixelsOf("AdCountdown");
        EXPECT_GT(p.ShareNot(countdown[0], countdown[1], countdown[2], countdown[3], page, 0.1f),
                  0.02f)
            << "no countdown";
    }
};

TEST_F(AdsOverlay, AnInterstitialCoversTheScreenWithItsCountdownAndCloseButton) {
    if (const auto reason = window_test::NeedDisplay())
        GTEST_SKIP() << *reason;
    ASSERT_TRUE(BootWithAds()) << "the game did not boot with ads";
    AdManager::Instance()->ShowBanner();  // the shipped settings do not show it on start
    Frames(60);
    const Picture before = Grab();
    const auto banner = PixelsOf("AdBanner");
    EXPECT_GT(before.Share(banner[0], banner[1], banner[2], banner[3], Color::White(), 0.05f), 0.5f)
        << "no banner strip";

    AdManager::Instance()->ShowInterstitial("win_0");
    Frames(60);
    ASSERT_EQ(LocalAdNetwork::Instance().ShowingFormat(), "interstitial");
    const Picture p = Grab();
    ExpectFullscreenAd(p);
    if (const char* keep = std::getenv("BEELINE_KEEP_PICTURES")) {
        std::string error;
        window_->SaveScreenshot((std::filesystem::path(keep) / "interstitial.png").string(), error);
    }
    Frames(5 * 60);  // it closes when its countdown ends
    EXPECT_FALSE(LocalAdNetwork::Instance().IsShowingFullscreenAd());
}

TEST_F(AdsOverlay, ARewardedAdClosedWithItsButtonGrantsNothing) {
    if (const auto reason = window_test::NeedDisplay())
        GTEST_SKIP() << *reason;
    ASSERT_TRUE(BootWithAds()) << "the game did not boot with ads";
    bool rewarded = false;
    AdManager::Instance()->ShowRewardedAd("bonus_level", [&] { rewarded = true; });
    Frames(120);
    ASSERT_EQ(LocalAdNetwork::Instance().ShowingFormat(), "rewarded");
    const Picture p = Grab();
    ExpectFullscreenAd(p);
    if (const char* keep = std::getenv("BEELINE_KEEP_PICTURES")) {
        std::string error;
        window_->SaveScreenshot((std::filesystem::path(keep) / "rewarded.png").string(), error);
    }
    // The player presses the close button.
    const auto centre = EventSystem::ElementCenter("AdCloseButton");
    ASSERT_TRUE(centre.has_value());
    window_->SetPointer(true, *centre);
    Frames(1);
    window_->SetPointer(false, *centre);
    Frames(2);
    EXPECT_FALSE(LocalAdNetwork::Instance().IsShowingFullscreenAd());
    EXPECT_EQ(LocalAdNetwork::Instance().Requests().back().Outcome, "closed");
    EXPECT_FALSE(rewarded);
}

}  // namespace
