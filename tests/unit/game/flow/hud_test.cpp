// The in-level screen on the shipped canvas and stage: one progress mark per person, the portrait
// showing the current person's model on the preview stage, the cross-out of a fallen current
// target, the key slots, the reset button that hides at the level's end, and the bonus level that
// hides the target group.

#include <string>
#include <vector>

#include "game/flow/LevelLoader.h"
#include "game/level/TargetCamera.h"
#include "game/ui/UIPanelGame.h"
#include "platform/analytics.h"
#include "platform/ui.h"
#include "unit/game/level/camera_fixture.h"

namespace {

using VeskStudios::UIPanelGame;

class HudTest : public ForestLevelTest {
protected:
    // Four people far to the sides of the bee's path, in this order.
    void Play(int keysHeld = 0) {
        SaveMgr::Data->KeysCollected = keysHeld;
        LoadForest(Vector3(0, 1.5f, 0), {PersonAt("P0", Vector3(-30, 0, 60), "Grandma"),
                                         PersonAt("P1", Vector3(30, 0, 60), "Cop"),
                                         PersonAt("P2", Vector3(-30, 0, 90), "HotDog"),
                                         PersonAt("P3", Vector3(30, 0, 90), "Jock")});
        StartGame();
        panel_ = FindObjectOfType<UIPanelGame>();
        ASSERT_NE(panel_, nullptr) << "the game state opened the in-level screen";
        stage_ = TargetCamera::Instance();
        ASSERT_TRUE(stage_ && stage_->TargetParent);
        Frames(30);  // the portrait has come in
    }

    // What the bee's sting does to a person, as the game manager and the screen see it.
    void Eliminate(const std::string& name) { GameFlowTest::Eliminate(Person(name)); }

    std::vector<bool> MarksShown() const {
        std::vector<bool> shown;
        Transform& marks = *panel_->TargetProgressParent;
        for (int i = 0; i < marks.ChildCount(); ++i)
            shown.push_back(marks.GetChild(i)->GetGameObject().ActiveSelf());
        return shown;
    }
    float MarkFill(int index) const {
        return panel_->TargetProgressParent->GetChild(index)->GetChild(0)->LocalScale().x;
    }
    // The models of the stage's people that are switched on, by child index.
    std::vector<int> ModelsShown() const {
        std::vector<int> shown;
        Transform& models = *stage_->TargetParent;
        for (int i = 0; i < models.ChildCount(); ++i) {
            if (models.GetChild(i)->GetGameObject().ActiveSelf())
                shown.push_back(i);
        }
        return shown;
    }
    float PortraitAlpha() const {
        return panel_->TargetPortrait->GetComponent<CanvasGroup>()->Alpha();
    }
    Color Slot(int index) const {
        return panel_->KeysParent->GetChild(index)->GetComponent<Image>()->GetColor();
    }
    float SlotScale(int index) const { return panel_->KeysParent->GetChild(index)->LocalScale().x; }
    void FramesFor(float seconds) { Frames(static_cast<int>(seconds * 60 + 0.5f)); }

    UIPanelGame* panel_ = nullptr;
    TargetCamera* stage_ = nullptr;
    const int skeleton_ = Target::TypeCount;  // the stage's last child, never switched
};

TEST_F(HudTest, OpeningShowsAMarkPerPersonAndTheCurrentPersonOnTheStage) {
    Play();
    ASSERT_EQ(panel_->TargetProgressParent->ChildCount(), 12);
    const std::vector<bool> expected = {true,  true,  true,  true,  false, false,
                                        false, false, false, false, false, false};
    EXPECT_EQ(MarksShown(), expected);
    EXPECT_EQ(ModelsShown(),
              (std::vector<int>{static_cast<int>(Target::Types::Grandma), skeleton_}));
    EXPECT_FLOAT_EQ(PortraitAlpha(), 1);
    EXPECT_FLOAT_EQ(panel_->TargetPortrait->LocalScale().x, 1);
    EXPECT_TRUE(panel_->ResetButton->GetGameObject().ActiveSelf());
    EXPECT_FALSE(panel_->CrossoutImage->GetGameObject().ActiveSelf());
    EXPECT_LT(MarkFill(0), 0.5f) << "marks start small";
}

TEST_F(HudTest, TheCurrentPersonFallingIsCrossedOutAndTheNextOneComesIn) {
    Play();
    Eliminate("P0");
    Image& cross = *panel_->CrossoutImage;
    EXPECT_TRUE(cross.GetGameObject().ActiveSelf());
    FramesFor(0.3f);
    EXPECT_FLOAT_EQ(cross.FillAmount(), 1) << "drawn in 0.15 s";
    EXPECT_FLOAT_EQ(MarkFill(0), 1) << "grown in 0.25 s";
    EXPECT_FLOAT_EQ(PortraitAlpha(), 1) << "the fallen person stays for a second";

    FramesFor(0.9f);  // 1.2 s after the fall
    EXPECT_FALSE(cross.GetGameObject().ActiveSelf());
    EXPECT_LT(PortraitAlpha(), 1);
    FramesFor(0.5f);
    EXPECT_EQ(ModelsShown(), (std::vector<int>{static_cast<int>(Target::Types::Cop), skeleton_}));
    EXPECT_FLOAT_EQ(PortraitAlpha(), 1);

    // The second fall grows the mark of index 1 and no other.
    Eliminate("P1");
    FramesFor(0.3f);
    EXPECT_FLOAT_EQ(MarkFill(1), 1);
    EXPECT_LT(MarkFill(2), 0.5f);
}

TEST_F(HudTest, AWrongPersonFillsAMarkButLeavesThePortrait) {
    Play();
    Eliminate("P2");
    FramesFor(1.5f);
    EXPECT_FLOAT_EQ(MarkFill(0), 1);
    EXPECT_FALSE(panel_->CrossoutImage->GetGameObject().ActiveSelf());
    EXPECT_FLOAT_EQ(PortraitAlpha(), 1);
    EXPECT_EQ(ModelsShown(),
              (std::vector<int>{static_cast<int>(Target::Types::Grandma), skeleton_}));
}

TEST_F(HudTest, KeySlotsShowTheKeysHeldAndIgnoreKeysBeyondTheSlots) {
    struct Case {
        int held;
        std::vector<bool> lit;
    };
    const std::vector<Case> cases = {
        {0, {false, false, false}}, {1, {true, false, false}}, {5, {true, true, true}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held);
        Play(c.held);
        ASSERT_EQ(panel_->KeysParent->ChildCount(), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(Slot(i), c.lit[static_cast<std::size_t>(i)] ? UIPanelGame::KeyCollected
                                                                  : UIPanelGame::KeyEmpty)
                << i;
        }
    }
    panel_->ResetKeys();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Slot(i), UIPanelGame::KeyEmpty);
}

TEST_F(HudTest, ACollectedKeyLightsItsSlotAndPulses) {
    Play(1);
    manager_->CollectKey();
    EXPECT_EQ(Slot(1), UIPanelGame::KeyCollected);
    EXPECT_EQ(Slot(2), UIPanelGame::KeyEmpty);
    FramesFor(0.25f);
    EXPECT_NEAR(SlotScale(1), 1.5f, 0.05f);
    FramesFor(0.2f);
    EXPECT_FLOAT_EQ(SlotScale(1), 1);

    // Already three keys: a fourth keeps the count at three, and the last slot pulses again.
    SaveMgr::Data->KeysCollected = 3;
    manager_->CollectKey();
    EXPECT_EQ(SaveMgr::Data->KeysCollected, 3);
    FramesFor(0.2f);
    EXPECT_GT(SlotScale(2), 1.2f);
    FramesFor(0.3f);
    EXPECT_FLOAT_EQ(SlotScale(2), 1);
}

TEST_F(HudTest, TheResetButtonHidesWhenTheLevelEndsUntilThePanelOpensAgain) {
    Play();
    manager_->EndLevel(false);
    EXPECT_FALSE(panel_->ResetButton->GetGameObject().ActiveSelf());
    // Without a kill cam the game state closes the panel after 0.25 s and the end state follows.
    ASSERT_TRUE(RunUntil([&] { return !panel_->GetGameObject().ActiveSelf(); }, 1));
    EXPECT_EQ(machine_->CurrentState, &machine_->EndState);
    UIPanelGame::Open();
    EXPECT_TRUE(panel_->ResetButton->GetGameObject().ActiveSelf());
}

TEST_F(HudTest, TheResetButtonReportsAndReloadsTheLevel) {
    ProductAnalytics::Initialize();
    Play();
    GameManager* before = manager_;
    panel_->ResetButton->Press();
    int resets = 0;
    for (const Json& event : LocalAnalytics::Instance().Events())
        resets += event.value("name", "") == "level_reset" ? 1 : 0;
    EXPECT_EQ(resets, 1);
    ASSERT_TRUE(RunUntil(
        [&] {
            GameManager* now = FindObjectOfType<GameManager>();
            return now && now != before;
        },
        2));
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Forest");
}

TEST_F(HudTest, AcceptingTheVipOpensThePanelAgain) {
    Play();
    UIPanelGame::Close();
    ASSERT_FALSE(panel_->GetGameObject().ActiveSelf());
    manager_->SetupVIPTarget();
    EXPECT_TRUE(GameManager::VIPLevel);
    EXPECT_TRUE(panel_->GetGameObject().ActiveSelf());
    EXPECT_TRUE(panel_->ResetButton->GetGameObject().ActiveSelf());
}

TEST_F(HudTest, InABonusLevelTheTargetGroupIsHiddenAndFallsAreNotFollowed) {
    GameManager::BonusLevel = true;
    Play();
    EXPECT_FALSE(panel_->TargetPanel->GetGameObject().ActiveSelf());
    EXPECT_TRUE(panel_->ResetButton->GetGameObject().ActiveSelf());
    EXPECT_EQ(manager_->OnTargetEliminated.SubscriberCount(), 0u);
}

}  // namespace
