// The hive upgrade view of the shipped level scene: the camera moving in to the close-up and back,
// the hive models swapped, the pieces bought so far, a new piece with its puff, taps ignored
// until the camera is back, and what the menu's badge and the hive button companion ask of it.

#include <string>
#include <vector>

#include "game/level/EffectMgr.h"
#include "game/progression/HiveUpgradeButton.h"
#include "platform/graphics.h"
#include "unit/game/ui/menu_fixture.h"

namespace {

// Steps the shipped menu scene frame by frame and measures where the camera arm stands while the
// hive view opens and closes. Open comes first in each test: it loads the scene and stores the
// arm, its resting position and the close-up position, which FromRest and FromCloseUp measure
// against. The tests then call OpenHive and CloseHive directly and read the models, the pieces and
// the depth of field between batches of frames. Sixty frames make a second, so a frame count
// decides which stage of the move a check sees.
class HiveUpgradeTest : public MenuSceneTest {
protected:
    void Open(const SavedProgress& saved) {
        ASSERT_NO_FATAL_FAILURE(LoadMenu(saved, true));
        Frames(60);  // the chase camera has settled behind the bee in its hive
        arm_t_ = manager_->MainCamera->GetTransform().Parent();
        ASSERT_EQ(arm_t_, &arm_->GetTransform()) << "the main camera hangs on the arm";
        // Taken only after the camera has settled; an earlier reading would be a point of the
        // chase, and the checks of OrgPos and of the return would compare against the wrong place.
        rest_ = arm_t_->LocalPosition();
        ASSERT_TRUE(upgrades_->CloseUpPoint);
        closeUp_ = upgrades_->CloseUpPoint->Position();  // the arm is a root: world is local
    }
    bool LaunchHiveShown() const { return upgrades_->StartHive->ActiveInHierarchy(); }
    bool UpgradeHiveShown() const { return upgrades_->UpgradeHive->ActiveInHierarchy(); }
    // Reads each piece's own flag rather than its visibility, so the answer holds even while a
    // parent is hidden. The first test relies on this right after OpenHive, before the models
    // swap.
    std::vector<bool> Pieces() const {
        std::vector<bool> shown;
        for (int i = 0; i < upgrades_->UpgradesParent->ChildCount(); ++i)
            shown.push_back(upgrades_->UpgradesParent->GetChild(i)->GetGameObject().ActiveSelf());
        return shown;
    }
    // The expected row for Pieces: FirstOf(3, 10) is three times true, then seven times false. The
    // index is unchecked, so bought must not exceed count.
    static std::vector<bool> FirstOf(int bought, int count) {
        std::vector<bool> shown(static_cast<std::size_t>(count), false);
        for (int i = 0; i < bought; ++i)
            shown[static_cast<std::size_t>(i)] = true;
        return shown;
    }
    const DepthOfField& Depth() const { return *EffectMgr::Instance()->DepthOfField; }
    float FromRest() const { return Vec3::Distance(arm_t_->LocalPosition(), rest_); }
    float FromCloseUp() const { return Vec3::Distance(arm_t_->LocalPosition(), closeUp_); }
    // A tap on the middle of the scene, outside every widget.
    void TapScene() { Tap(Vector2(540, 960)); }

    Transform* arm_t_ = nullptr;
    Vector3 rest_{0, 0, 0};
    Vector3 closeUp_{0, 0, 0};
};

TEST_F(HiveUpgradeTest, TheCameraMovesInToTheHiveAndBackWhileTapsAreIgnored) {
    Open({.Level = 11, .BaseUpgrade = 3});
    // If the close-up lay at the resting place, the distance checks below could pass without any
    // movement.
    ASSERT_GT(FromCloseUp(), 1.0f) << "the close-up is elsewhere";
    const int pieces = upgrades_->UpgradesParent->ChildCount();
    ASSERT_EQ(pieces, 10);

    upgrades_->OpenHive();
    EXPECT_TRUE(HiveUpgradeMgr::InHiveUpgrade);
    EXPECT_FALSE(arm_->Enabled()) << "the chase stops";
    EXPECT_EQ(upgrades_->OrgPos, rest_);
    EXPECT_EQ(Pieces(), FirstOf(3, pieces)) << "the pieces bought so far";
    EXPECT_EQ(CustomEvents("hive_open"), 1);
    Frames(9);  // 0.15 s: on the way
    // Both distances must be clear of zero, which proves a gradual move rather than a jump to
    // either end.
    EXPECT_GT(FromRest(), 0.05f);
    EXPECT_GT(FromCloseUp(), 0.05f);
    EXPECT_TRUE(LaunchHiveShown()) << "the models swap when the camera arrives";
    Frames(10);
    // 19 frames in all, about 0.32 s: the camera has arrived, and only now may the models swap.
    EXPECT_LT(FromCloseUp(), 1e-4f);
    EXPECT_FALSE(LaunchHiveShown());
    EXPECT_TRUE(UpgradeHiveShown());
    EXPECT_TRUE(Depth().Active);
    EXPECT_FLOAT_EQ(Depth().FocusDistance, 1.25f) << "the close-up's depth of field";

    TapScene();
    // A few more frames, so that a tap taken by mistake has time to change the state.
    Frames(3);
    EXPECT_EQ(machine_->CurrentState, &machine_->MenuState) << "no start from the close-up";

    upgrades_->CloseHive();
    EXPECT_TRUE(menu_->GetGameObject().ActiveSelf()) << "the menu is back";
    EXPECT_TRUE(LaunchHiveShown()) << "swapped back at once";
    EXPECT_FALSE(UpgradeHiveShown());
    EXPECT_FALSE(Depth().Active);
    EXPECT_TRUE(arm_->Enabled());
    EXPECT_TRUE(HiveUpgradeMgr::InHiveUpgrade) << "until the camera is back";
    TapScene();
    EXPECT_EQ(machine_->CurrentState, &machine_->MenuState) << "no start on the way back";
    // Together with the tap that is 16 frames, about 0.27 s.
    Frames(14);  // 0.25 s after the close, with the two frames of the tap
    EXPECT_FALSE(HiveUpgradeMgr::InHiveUpgrade);
    // Keeps the largest distance over half a second, so a jump that settles again is caught as
    // well.
    float drift = 0;
    for (int i = 0; i < 30; ++i) {
        drift = std::max(drift, FromRest());
        Frames();
    }
    EXPECT_LT(drift, 1e-3f) << "back at rest behind the bee, without a jolt";

    // The same tap that was ignored twice now works, which shows that the view held it back and
    // not that it missed.
    TapScene();
    EXPECT_EQ(machine_->CurrentState, &machine_->GameState) << "now a tap starts the level";
}

TEST_F(HiveUpgradeTest, AHiveUpgradeInTheViewAddsItsPieceWithAPuff) {
    Open({.Level = 11, .Currency = 1000, .BaseUpgrade = 3});
    int raised = 0;
    upgrades_->OnHiveUpgraded.Subscribe(*upgrades_, [&] { ++raised; });
    upgrades_->OpenHive();
    Frames(20);

    // Pays for level 4 before granting it. The level goes from 3 to 4, so the piece at index 3
    // joins the row.
    manager_->UpdateCurrency(-GameManager::GetHiveCost(4));
    manager_->GiveUpgrade(UpgradeType::Hive);
    EXPECT_EQ(Pieces(), FirstOf(4, 10));
    EXPECT_TRUE(upgrades_->PoofCloud->GetGameObject().ActiveInHierarchy());
    EXPECT_TRUE(upgrades_->PoofCloud->IsPlaying());
    EXPECT_EQ(raised, 1);

    upgrades_->CloseHive();
    // No frame has run since CloseHive, so the camera is still at the close-up; the view counts as
    // left from the call itself, not from the camera's return.
    manager_->GiveUpgrade(UpgradeType::Hive);
    EXPECT_EQ(Pieces()[4], false) << "outside the view nothing is shown";
    EXPECT_EQ(raised, 1);
}

TEST_F(HiveUpgradeTest, CanAffordTheNextHiveLevelWhileOneIsLeft) {
    struct Case {
        int hive;
        int currency;
        bool affordable;
    };
    // The fourth level costs 275, so one coin less fails. At level 10 no sum helps, because there
    // is nothing left to buy.
    const std::vector<Case> cases = {
        {0, 0, true},  // the first hive level is free
        {3, 275, true}, {3, 274, false}, {9, 1500, true}, {10, 99999, false},  // every piece bought
    };
    Open({.Level = 11});
    for (const Case& c : cases) {
        SCOPED_TRACE("hive level " + std::to_string(c.hive) + ", " + std::to_string(c.currency) +
                     " coins");
        // Written straight into the save record after the scene has started, so both answers must
        // come from the current data and not from values kept at loading.
        SaveMgr::Data->BaseUpgrade = c.hive;
        SaveMgr::Data->Currency = c.currency;
        EXPECT_EQ(upgrades_->CanAfford(), c.affordable);
        EXPECT_EQ(upgrades_->UpgradesAvailable(), c.hive < 10);
    }
}

TEST_F(HiveUpgradeTest, TheHiveUpgradeButtonGoesOnceTheLastPieceIsBought) {
    Open({.Level = 11, .BaseUpgrade = 9});
    GameObject* button = GameObject::Create("HiveUpgradeButton");
    button->AddComponent<HiveUpgradeButton>();
    Frames();
    EXPECT_TRUE(button->ActiveSelf()) << "one piece is left";
    // Opened before the upgrade, since an upgrade outside the view does not raise OnHiveUpgraded.
    upgrades_->OpenHive();
    manager_->GiveUpgrade(UpgradeType::Hive);
    EXPECT_FALSE(button->ActiveSelf());

    // Created after the last upgrade, so it gets no event and must find the finished hive from the
    // saved level when it starts.
    GameObject* late = GameObject::Create("LateButton");
    late->AddComponent<HiveUpgradeButton>();
    Frames();
    EXPECT_FALSE(late->ActiveSelf()) << "nothing left when it starts";
}

TEST_F(HiveUpgradeTest, ClosingBeforeTheCameraArrivesLeavesTheLaunchHiveShown) {
    Open({.Level = 11});
    upgrades_->OpenHive();
    Frames(6);
    upgrades_->CloseHive();
    // Longer than a whole move in, so a model swap still pending from OpenHive would have shown by
    // now.
    Frames(30);
    EXPECT_TRUE(LaunchHiveShown());
    EXPECT_FALSE(UpgradeHiveShown()) << "the move in was called off";
    EXPECT_FALSE(Depth().Active);
    EXPECT_LT(FromRest(), 1e-3f);
    EXPECT_FALSE(HiveUpgradeMgr::InHiveUpgrade);
}

TEST_F(HiveUpgradeTest, ReopeningOnTheWayBackKeepsTheRestPosition) {
    Open({.Level = 11});
    upgrades_->OpenHive();
    Frames(25);
    upgrades_->CloseHive();
    Frames(5);
    // The arm is between the two ends here. Storing its position again as OrgPos would make this
    // midway point the new rest, and the camera would never get back behind the bee.
    upgrades_->OpenHive();
    EXPECT_EQ(upgrades_->OrgPos, rest_);
    Frames(25);
    EXPECT_LT(FromCloseUp(), 1e-4f);
    upgrades_->CloseHive();
    Frames(30);
    EXPECT_LT(FromRest(), 1e-3f);
}

}  // namespace
