// The upgrade buttons of the shipped menu: level and price per track, the three looks, buying with
// currency, the free upgrade by rewarded advertisement and its availability poll, and the bee's
// speed after a speed upgrade.

#include <string>
#include <vector>

#include "engine/sdk/local_ads.h"
#include "game/config/SDKSettings.h"
#include "game/services/AdManager.h"
#include "unit/game/ui/menu_fixture.h"

namespace {

// Drives the upgrade buttons of the loaded menu through taps and frames and reads back their
// texts, colours and the save record. LoadMenu sets the starting record, a tap or a granted reward
// changes it, and the button repaints from it. Whether an advertisement is ready reaches the
// buttons through one static hook, RewardedAdAvailable, which tests install before loading the
// menu and the fixture removes afterwards. The track of a button is its Type, so a copy of the
// speed button can stand for the hive track.
class UpgradeButtonTest : public MenuSceneTest {
protected:
    void TearDown() override {
        // The hook is static and may hold a lambda that captures this fixture, so it is dropped
        // before the fixture goes away.
        UpgradeButtonUI::RewardedAdAvailable = nullptr;
        MenuSceneTest::TearDown();
    }

    static UpgradeButtonUI& Button(const std::string& name) {
        return *Named(name)->GetComponent<UpgradeButtonUI>();
    }
    // A button of the hive track made like the menu's speed button.
    UpgradeButtonUI& HiveTrackButton() {
        // Needs a loaded menu, as it copies a live button. The copy gets its own name so that
        // Button() can find it, a place clear of the original, and its Type before the frames run,
        // so that what the tests read belongs to the hive track.
        UpgradeButtonUI& speed = Button("SpeedButton");
        UpgradeButtonUI* hive = Instantiate(&speed, speed.GetTransform().Parent());
        hive->GetGameObject().SetName("HiveTrackButton");
        hive->GetComponent<RectTransform>()->SetAnchoredPosition(Vector2(0, 420));  // above
        hive->Type = UpgradeType::Hive;
        Frames();
        return *hive;
    }
    // Tells the look from the image colour by exact comparison; a colour that matches none of the
    // three gives "?", which shows up in the failure text.
    static std::string Look(const UpgradeButtonUI& b) {
        const Color c = b.Image->GetColor();
        if (c == b.ActiveColor)
            return "affordable";
        if (c == b.AdColor)
            return "free";
        if (c == b.DisabledColor)
            return "disabled";
        return "?";
    }
    static bool CostShown(const UpgradeButtonUI& b) {
        return b.CostText->GetGameObject().ActiveSelf();
    }
    static bool AdShown(const UpgradeButtonUI& b) { return b.AdPanel->ActiveSelf(); }
    static bool NotifyShown(const UpgradeButtonUI& b) { return b.NotifyIcon->ActiveSelf(); }

    // The rewarded-ad availability the buttons see.
    void AdsReady(bool ready) {
        adReady_ = ready;
        // The lambda reads adReady_ at the time of the call, so a later AdsReady changes what a
        // running poll sees.
        UpgradeButtonUI::RewardedAdAvailable = [this] { return adReady_; };
    }
    bool adReady_ = false;
};

TEST_F(UpgradeButtonTest, OnAFreshSaveEveryTrackStartsAtLevelOneForFree) {
    LoadMenu({.Level = 1});
    // Made before the loop, which looks it up by name along with the two menu buttons.
    UpgradeButtonUI& hive = HiveTrackButton();
    for (const char* name : {"SpeedButton", "StingButton", "HiveTrackButton"}) {
        SCOPED_TRACE(name);
        UpgradeButtonUI& b = Button(name);
        EXPECT_EQ(b.LevelText->GetText(), "Level 1");
        EXPECT_EQ(b.CostText->GetText(), "FREE");
        EXPECT_EQ(b.Cost, 0);
        EXPECT_EQ(Look(b), "affordable");
        EXPECT_TRUE(CostShown(b));
        EXPECT_FALSE(AdShown(b));
        EXPECT_TRUE(NotifyShown(b));
    }

    TapUi("SpeedButton");
    TapUi("StingButton");
    hive.Button->Press();
    EXPECT_EQ(SaveMgr::Data->Currency, 0) << "the first level costs nothing";
    // The record stores upgrades bought, one less than the level shown: a counter of 1 reads
    // "Level 2" and carries the second price, 20 here and 75 on the hive track.
    EXPECT_EQ(SaveMgr::Data->SpeedUpgrade, 1);
    EXPECT_EQ(SaveMgr::Data->StingUpgrade, 1);
    EXPECT_EQ(SaveMgr::Data->BaseUpgrade, 1);
    EXPECT_EQ(Button("SpeedButton").LevelText->GetText(), "Level 2");
    EXPECT_EQ(Button("SpeedButton").CostText->GetText(), "20 <sprite=0>");
    EXPECT_EQ(Button("StingButton").CostText->GetText(), "20 <sprite=0>");
    EXPECT_EQ(hive.CostText->GetText(), "75 <sprite=0>");
    EXPECT_EQ(Look(Button("SpeedButton")), "disabled") << "nothing left to pay with";
    EXPECT_FALSE(NotifyShown(Button("SpeedButton")));
    // Three purchases, each with one event and one haptic, though none cost anything.
    EXPECT_EQ(CustomEvents("upgrade_purchased"), 3);
    EXPECT_EQ(Haptics(HapticType::Selection), 3);
}

TEST_F(UpgradeButtonTest, BuyingPaysThePriceAndShowsTheNextOne) {
    struct Case {
        int counter;  // the track's stored level before buying
        int price, next;
    };
    // A row's next price is the price at counter + 1, as the last two rows show: 1560 ends one and
    // starts the other. They also straddle a change in growth, a step of 460 up to counter 20 and
    // of 92 after it.
    for (const Case& c :
         {Case{1, 20, 30}, Case{8, 140, 170}, Case{19, 1100, 1560}, Case{20, 1560, 1652}}) {
        for (const char* name : {"SpeedButton", "StingButton"}) {
            SCOPED_TRACE(std::string(name) + " from level " + std::to_string(c.counter));
            // Reloaded for each button so that both start from the same balance. The 7 extra tell
            // an exact charge from one that empties the purse.
            LoadMenu({.Level = 4,
                      .Currency = c.price + 7,
                      .SpeedUpgrade = c.counter,
                      .StingUpgrade = c.counter});
            UpgradeButtonUI& b = Button(name);
            EXPECT_EQ(b.CostText->GetText(), std::to_string(c.price) + " <sprite=0>");
            EXPECT_EQ(b.LevelText->GetText(), "Level " + std::to_string(c.counter + 1));
            TapUi(name);
            EXPECT_EQ(SaveMgr::Data->Currency, 7);
            EXPECT_EQ(UpgradeButtonUI::TrackLevel(b.Type), c.counter + 1);
            EXPECT_EQ(b.CostText->GetText(), std::to_string(c.next) + " <sprite=0>");
            EXPECT_EQ(b.LevelText->GetText(), "Level " + std::to_string(c.counter + 2));
            EXPECT_EQ(TextOf("CurrencyText"), "7") << "the top bar follows";
        }
    }
    // Looks through all recorded events for at least one purchase marked "paid"; the defaults
    // passed to value() let events without these keys go by.
    bool paid = false;
    for (const Json& event : LocalAnalytics::Instance().Events())
        paid |= event.value("name", "") == "upgrade_purchased" && event.value("text", "") == "paid";
    EXPECT_TRUE(paid);
}

TEST_F(UpgradeButtonTest, TooLittleCurrencyBuysNothing) {
    // One short of the price of 20.
    LoadMenu({.Level = 4, .Currency = 19, .SpeedUpgrade = 1});
    UpgradeButtonUI& b = Button("SpeedButton");
    EXPECT_EQ(Look(b), "disabled");
    EXPECT_TRUE(CostShown(b)) << "the price still shows";
    EXPECT_FALSE(NotifyShown(b));
    TapUi("SpeedButton");
    EXPECT_EQ(SaveMgr::Data->Currency, 19);
    EXPECT_EQ(SaveMgr::Data->SpeedUpgrade, 1);

    // An affordable look gone stale: the purchase checks the balance again.
    SaveMgr::Data->Currency = 20;
    // The balance was changed behind the button's back, so it is repainted by hand.
    b.UpdateButton();
    ASSERT_EQ(Look(b), "affordable");
    // Lowered without a repaint: the button still looks affordable when tapped, and the tap has to
    // be refused by the balance, not by the look.
    SaveMgr::Data->Currency = 19;
    TapUi("SpeedButton");
    EXPECT_EQ(SaveMgr::Data->Currency, 19);
    EXPECT_EQ(SaveMgr::Data->SpeedUpgrade, 1);
    EXPECT_EQ(CustomEvents("upgrade_purchased"), 0);
}

TEST_F(UpgradeButtonTest, ASpeedUpgradeMakesTheBeeFasterFromTheNextLaunch) {
    LoadMenu({.Level = 4, .Currency = 100, .SpeedUpgrade = 4});
    // 2.5 plus 0.025 for each stored upgrade: 4 give 2.6, and the fifth gives 2.625.
    EXPECT_FLOAT_EQ(manager_->DefaultSpeed, 2.6f);
    TapUi("StingButton");
    EXPECT_FLOAT_EQ(manager_->DefaultSpeed, 2.6f) << "the sting does not speed the bee up";
    TapUi("SpeedButton");
    EXPECT_FLOAT_EQ(manager_->DefaultSpeed, 4 * 0.025f + 0.025f + 2.5f);

    StartGame();
    // The speed is read once the bee may move, as that is when the launch has taken the new value.
    ASSERT_TRUE(RunUntil([&] { return steering_->AllowMovement(); }, 3));
    EXPECT_FLOAT_EQ(steering_->Speed(), 2.625f) << "the launch flies at the new speed";

    // The argument is evaluated before LoadMenu replaces the record, so the counter bought above
    // carries over to the next level.
    LoadMenu({.Level = 5, .SpeedUpgrade = SaveMgr::Data->SpeedUpgrade});
    EXPECT_FLOAT_EQ(manager_->DefaultSpeed, 2.625f) << "and so does the next level";
}

TEST_F(UpgradeButtonTest, AnAdArrivingLaterTurnsAShortButtonFreeWithinAPoll) {
    // Installed before the menu loads, so the button starts with no advertisement, too little
    // currency, and therefore a poll.
    AdsReady(false);
    LoadMenu({.Level = 2, .Currency = 10, .SpeedUpgrade = 1});
    UpgradeButtonUI& b = Button("SpeedButton");
    EXPECT_EQ(Look(b), "disabled");
    EXPECT_TRUE(b.RvCheckRoutine.IsRunning()) << "polling";
    // Many poll intervals without an advertisement must neither change the look nor end the wait.
    Frames(120);
    EXPECT_EQ(Look(b), "disabled");

    AdsReady(true);
    Frames(7);  // 0.1 s and a frame
    EXPECT_EQ(Look(b), "free");
    EXPECT_TRUE(AdShown(b));
    EXPECT_FALSE(CostShown(b));
    EXPECT_TRUE(NotifyShown(b));
    Frames(7);
    EXPECT_FALSE(b.RvCheckRoutine.IsRunning()) << "seen once, the poll ends";

    TapUi("SpeedButton");
    EXPECT_TRUE(b.FreeUsed);
    EXPECT_EQ(Haptics(HapticType::LightImpact), 1);
    EXPECT_EQ(SaveMgr::Data->SpeedUpgrade, 1) << "nothing without the ad's reward";
    EXPECT_EQ(Look(b), "free") << "until the next upgrade refreshes it";

    // Called directly in place of a finished advertisement. It raises the track without touching
    // the 10 in currency, then repaints; FreeUsed is now set, so the button is disabled although
    // an advertisement is still ready.
    b.RV_GiveFreeUpgrade();
    EXPECT_EQ(SaveMgr::Data->SpeedUpgrade, 2);
    EXPECT_EQ(SaveMgr::Data->Currency, 10);
    EXPECT_EQ(Look(b), "disabled") << "one free upgrade per button and level scene";
}

TEST_F(UpgradeButtonTest, OnTheFirstLevelNoUpgradeIsFreeByAd) {
    AdsReady(true);
    LoadMenu({.Level = 0, .Currency = 19, .SpeedUpgrade = 1});
    ASSERT_FALSE(Shown("UpgradeButtons")) << "hidden on the first level";
    // The group is switched on by hand, so the look below comes from the button's own level rule
    // and not from being hidden.
    Named("UpgradeButtons")->SetActive(true);
    Frames(2);
    EXPECT_EQ(Look(Button("SpeedButton")), "disabled");
}

TEST_F(UpgradeButtonTest, TheHiveTrackOffersItsFreeUpgradeAgainAfterEachOne) {
    AdsReady(true);
    LoadMenu({.Level = 11, .Currency = 0, .BaseUpgrade = 2});
    UpgradeButtonUI& hive = HiveTrackButton();
    ASSERT_EQ(Look(hive), "free");
    hive.Button->Press();
    // Unlike the speed button, a press leaves the hive track's FreeUsed unset, so the repaint
    // after the reward finds the free look open again.
    EXPECT_FALSE(hive.FreeUsed);
    hive.RV_GiveFreeUpgrade();
    EXPECT_EQ(SaveMgr::Data->BaseUpgrade, 3);
    EXPECT_EQ(Look(hive), "free");
}

TEST_F(UpgradeButtonTest, TheMarkerBouncesOnTheAffordableLook) {
    LoadMenu({.Level = 1});
    const UpgradeButtonUI& b = Button("SpeedButton");
    // Starting beyond any real position makes the first sample replace both bounds.
    float low = 1e9f, high = -1e9f;
    for (int i = 0; i < 40; ++i) {
        Frames();
        const float y = b.NotifyIcon->GetTransform().LocalPosition().y;
        low = std::min(low, y);
        high = std::max(high, y);
    }
    // The tolerance covers frames that fall just beside the turning points.
    EXPECT_NEAR(high - low, 3.5f, 0.05f) << "up and down, endlessly";
}

// Through the ads controller and the local ad network: the free look asks for the rewarded ad
// "upgrade", and only its reward grants the upgrade.
TEST_F(UpgradeButtonTest, TheFreeUpgradeIsPaidForByTheRewardedAdUpgrade) {
    LocalAdNetwork& network = LocalAdNetwork::Instance();
    // Short enough for the 90-frame waits below to outlast a whole advertisement.
    network.Config().RewardedSeconds = 1;
    SDKSettings::Init();
    // Answers false while there is no ads controller yet, because the buttons may ask before it
    // exists.
    UpgradeButtonUI::RewardedAdAvailable = [] {
        const AdManager* ads = AdManager::Instance();
        return ads && ads->IsRewardedAvailable();
    };
    LoadMenu({.Level = 2, .Currency = 10, .SpeedUpgrade = 1});
    Frames(60);  // the ad SDK starts and loads a rewarded ad; the poll sees it
    UpgradeButtonUI& b = Button("SpeedButton");
    ASSERT_EQ(Look(b), "free");

    // Applies to one advertisement: the second one below completes without another call.
    network.SetNextOutcome(LocalAdOutcome::Close);  // closed halfway: nothing
    TapUi("SpeedButton");
    Frames(90);
    EXPECT_EQ(SaveMgr::Data->SpeedUpgrade, 1);
    // Guards the back() calls that follow.
    ASSERT_FALSE(network.Requests().empty());
    EXPECT_EQ(network.Requests().back().Kind, "rewarded");
    EXPECT_EQ(network.Requests().back().Placement, "upgrade");

    Frames(60);            // the next one loads
    TapUi("SpeedButton");  // the button keeps its free look until an upgrade refreshes it
    Frames(90);
    EXPECT_EQ(network.Requests().back().Outcome, "complete");
    EXPECT_EQ(SaveMgr::Data->SpeedUpgrade, 2);
}

}  // namespace
