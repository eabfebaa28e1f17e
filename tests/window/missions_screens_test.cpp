// The missions screen and the world tracker drawn in a window of 540 x 960 (half the reference
// size): every text drawn where it belongs, nothing cut off or overlapping, touch targets large
// enough. With BEELINE_SCREENSHOT_DIR set, the pictures are kept there (missions_screen.png,
// level_tracker.png).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/engine_modules.h"
#include "engine/render/png_file.h"
#include "game/flow/GameInit.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameStateMgr.h"
#include "game/flow/LevelLoader.h"
#include "game/progression/LevelTrackerUI.h"
#include "game/progression/MissionController.h"
#include "game/progression/TutorialMgr.h"
#include "game/save/SaveMgr.h"
#include "game/ui/UIPanelHiveUpgrade.h"
#include "game/ui/UIPanelMissions.h"
#include "game_window_test.h"
#include "platform/clock.h"
#include "platform/storage.h"
#include "platform/ui.h"
#include "support/game_statics.h"
#include "support/temp_folder.h"

using window_test::Picture;

namespace {

// Runs the real game in a window and checks what it draws by comparing the widgets' rectangles
// with the pixels of a grabbed picture. A test brings up a scene with Boot or BootToMenu, puts it
// into the wanted state, mostly through the save record the game reads as well, and lets frames
// pass so that the change reaches the screen. It then hands the picture and a root object to
// ExpectReadable, and Keep stores the picture if asked to. No frame may run between Grab and
// ExpectReadable, or widgets and pixels would no longer match.
class MissionsScreens : public window_test::GameWindowTest {
protected:
    bool Boot(const std::string& scene) {
        engine_ = std::make_unique<Engine>();
        InstallEngineModules(*engine_);
        GameInit::RegisterBoot();
        if (!Open())
            return false;
        SceneManager::LoadScene(scene);
        Frames(1);
        return true;
    }
    bool BootToMenu() {
        if (!Boot("Splash"))
            return false;
        for (int i = 0; i < 600; ++i) {
            // Looked up anew every frame, since loading the next scene can replace the object. The
            // limit of 600 frames turns a start that never reaches the menu into a failed test
            // instead of a hang.
            const GameStateMgr* machine = FindObjectOfType<GameStateMgr>();
            // CurrentState points at one of the machine's own members, so the address tells which
            // state it is in; a transition still under way does not count.
            if (machine && machine->CurrentState == &machine->MenuState && !machine->InTransition)
                return true;
            Frames(1);
        }
        return false;
    }

    // The menu of `level` with this many hive upgrades and none of speed or sting: the level
    // scene loaded again over the saved record.
    bool MenuAt(int level, int hiveUpgrades) {
        SaveData& save = *SaveMgr::Data;
        save.Level = level;
        save.SpeedUpgrade = save.StingUpgrade = 0;
        save.BaseUpgrade = hiveUpgrades;
        SaveMgr::Save();
        // The old machine can already be resting in its menu, so without this reference the loop
        // could succeed at once on the scene being replaced. It tests false once that object is
        // destroyed.
        const Ref<GameStateMgr> old(FindObjectOfType<GameStateMgr>());
        LevelLoader::Instance()->ReloadLevel();
        for (int i = 0; i < 600; ++i) {
            const GameStateMgr* machine = FindObjectOfType<GameStateMgr>();
            if (!old && machine && machine->CurrentState == &machine->MenuState &&
                !machine->InTransition) {
                Frames(30);
                return true;
            }
            Frames(1);
        }
        return false;
    }

    // The rectangle of a widget in screen pixels (x0, y0, x1, y1).
    static std::array<float, 4> PixelsOf(const RectTransform& rect) {
        // Hides the base class's version, which cuts to whole pixels: fractions matter below when
        // edges nearly touch.
        const auto c = rect.GetWorldCorners();
        return {c[0].x, c[0].y, c[2].x, c[2].y};
    }

    // The active, non-empty texts below `root`.
    static std::vector<const Text*> ShownTexts(const GameObject& root) {
        std::vector<const Text*> texts;
        for (const Text* text : root.GetComponentsInChildren<Text>()) {
            if (text->IsActiveAndEnabled() && !text->GetText().empty())
                texts.push_back(text);
        }
        return texts;
    }

    // Every active text below `root`: drawn with ink in its rectangle, on the screen, and clear of
    // every other text on the screen; every active button below `root` at least 120 x 120
    // reference units.
    void ExpectReadable(const Picture& p, const GameObject& root) {
        // The geometric mean of the two ratios to the reference size of 1080 x 1920: at 540 x 960
        // it is sqrt(0.5 * 0.5) = 0.5, so a button of 120 units must cover 60 pixels.
        const float scale = std::sqrt((p.Width / 1080.0f) * (p.Height / 1920.0f));
        const std::vector<const Text*> texts = ShownTexts(root);
        std::vector<const Text*> screen;
        // Overlaps are checked against the texts of both possible root objects, not just those
        // below `root`, because a panel can also collide with the screen around it. A scene need
        // not have both.
        for (GameObject* top : {GameObject::Find("UIController"), GameObject::Find("Canvas")}) {
            if (top) {
                for (const Text* text : ShownTexts(*top))
                    screen.push_back(text);
            }
        }
        ASSERT_FALSE(texts.empty());
        for (const Text* text : texts) {
            const auto r = PixelsOf(*text->GetRectTransform());
            SCOPED_TRACE(text->Name() + ": " + text->GetText());
            EXPECT_GE(r[0], 0);
            EXPECT_GE(r[1], 0);
            EXPECT_LE(r[2], p.Width);
            EXPECT_LE(r[3], p.Height);
            if (window_test::SharedFont().Loaded()) {
                EXPECT_GT(
                    p.Share(static_cast<int>(r[0]), static_cast<int>(r[1]), static_cast<int>(r[2]),
                            static_cast<int>(r[3]), text->DrawColor(), 0.12f),
                    0.01f)
                    << "not drawn";
            }
            for (const Text* other : screen) {
                if (other == text)
                    continue;
                const auto o = PixelsOf(*other->GetRectTransform());
                // Two rectangles are apart when their spans on one axis do not overlap; touching
                // is allowed, so 10 to 100 and 100 to 180 pass. Whole rectangles count, not ink,
                // so a widget with an oversized rectangle fails even if its letters touch nothing.
                const bool apart = r[2] <= o[0] || o[2] <= r[0] || r[3] <= o[1] || o[3] <= r[1];
                EXPECT_TRUE(apart) << "overlaps " << other->Name() << ": " << other->GetText();
            }
        }
        for (const Button* button : root.GetComponentsInChildren<Button>()) {
            if (!button->IsActiveAndEnabled())
                continue;
            const RectTransform* rect = button->GetComponent<RectTransform>();
            ASSERT_NE(rect, nullptr) << button->Name();
            const auto r = PixelsOf(*rect);
            // Pixels divided by the scale give reference units again; half a unit is allowed for
            // rounding, so 59.75 pixels at scale 0.5 still pass.
            EXPECT_GE((r[2] - r[0]) / scale, 120 - 0.5f) << button->Name();
            EXPECT_GE((r[3] - r[1]) / scale, 120 - 0.5f) << button->Name();
        }
    }

    static void Keep(const Picture& p, const std::string& name) {
        const char* folder = std::getenv("BEELINE_SCREENSHOT_DIR");
        if (!folder)
            return;
        std::string error;
        EXPECT_TRUE(render::WritePng((std::filesystem::path(folder) / name).string(), p.Rgba,
                                     p.Width, p.Height, error))
            << error;
    }
};

TEST_F(MissionsScreens, TheMissionsListWithItsCountdownIsReadableAtHalfSize) {
    if (const auto reason = window_test::NeedDisplay())
        GTEST_SKIP() << *reason;
    ASSERT_TRUE(BootToMenu());
    SaveData& save = *SaveMgr::Data;
    save.Level = 4;
    save.PlayerMissionData = {{8, 3, false}, {1, 9, false}, {6, 3, true}};
    // This step and the text expected below add up: 6h 17m + 17h 42m = 23h 59m, so the countdown
    // stood within a minute of a full day. Another step needs another expected text.
    Clock::Advance(TimeSpan(6, 17, 0));
    Frames(70);
    VeskStudios::UIPanelMissions::Open();
    Frames(30);
    const Picture p = Grab();
    const auto* panel = FindObjectOfType<VeskStudios::UIPanelMissions>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->TimerText->GetText(), "NEW MISSIONS IN: 17h 42m");
    ExpectReadable(p, panel->GetGameObject());
    Keep(p, "missions_screen.png");
}

TEST_F(MissionsScreens, TheLevelTrackerAndTheWorldUnlockedPanelAreReadableAtHalfSize) {
    if (const auto reason = window_test::NeedDisplay())
        GTEST_SKIP() << *reason;
    // A level table of three worlds and a scene that shows the tracker twice: within the second
    // world (two levels done) and right after it (the third world unlocked).
    const std::filesystem::path assets = data_ / "assets";
    // The extra scene goes into a copy of the assets in the test's own folder, so the source tree
    // stays untouched and TearDown removes it all.
    std::filesystem::copy(std::filesystem::path(BEELINE_SOURCE_DIR) / "assets", assets,
                          std::filesystem::copy_options::recursive);
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the scene is loaded.
    std::ofstream(assets / "scenes" / "TrackerShow.json") << R"({"objects": [
        {"name": "LevelController", "components": [{"type": "LevelController", "Levels": [
            {"Map": "Forest"}, {"Map": "Forest"}, {"Map": "Forest"}, {"Map": "Snow"},
            {"Map": "Snow"}, {"Map": "Snow"}, {"Map": "Beach"}, {"Map": "Beach"}, {"Map": "Beach"}]}]},
        {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
            {"name": "Backdrop", "components": [
                {"type": "RectTransform", "AnchorMin": [0, 0], "AnchorMax": [1, 1], "SizeDelta": [0, 0]},
                {"type": "Image", "Color": [0.36, 0.55, 0.25, 1]}]},
            {"prefab": "prefabs/ui/level_tracker.json", "name": "WithinAWorld", "overrides": [
                {"path": "", "component": "RectTransform", "AnchoredPosition": [0, 380]}]},
            {"prefab": "prefabs/ui/level_tracker.json", "name": "WorldDone", "active": false,
             "overrides": [{"path": "", "component": "RectTransform", "AnchoredPosition": [0, -380]}]}]}]})";
    Storage::SetAssetsFolder(assets.string());
    SaveMgr::Load();
    // Level counts from zero here: 5 is the last Snow entry with two Snow levels behind it, and 6,
    // set further down, is the first Beach entry.
    SaveMgr::Data->Level = 5;
    ASSERT_TRUE(Boot("TrackerShow"));
    Frames(2);
    SaveMgr::Data->Level = 6;
    // The second tracker starts inactive and is switched on only after the level has moved on, so
    // it sees 6 while the first one has already been shown with 5.
    Transform* done = GameObject::Find("Canvas")->GetTransform().Find("WorldDone");
    ASSERT_NE(done, nullptr);
    done->GetGameObject().SetActive(true);
    Frames(10);

    const Picture p = Grab();
    const GameObject* canvas = GameObject::Find("Canvas");
    ASSERT_NE(canvas, nullptr);
    // The list takes in inactive objects too. The second tracker's own object is expected to be
    // off by now, with its world-unlocked text filled in, and still has to be found.
    const auto trackers = FindObjectsOfType<LevelTrackerUI>(true);
    ASSERT_EQ(trackers.size(), 2u);
    EXPECT_EQ(trackers[0]->CurrentWorldText->GetText(), "WORLD 2");
    EXPECT_TRUE(trackers[0]->GetGameObject().ActiveInHierarchy());
    EXPECT_FALSE(trackers[1]->GetGameObject().ActiveInHierarchy());
    EXPECT_EQ(trackers[1]->WorldUnlockedText->GetText(), "WORLD 3\nUNLOCKED");
    ExpectReadable(p, *canvas);
    Keep(p, "level_tracker.png");
}

TEST_F(MissionsScreens, TheHintsAndTheHiveOverlayAreReadableAtHalfSize) {
    if (const auto reason = window_test::NeedDisplay())
        GTEST_SKIP() << *reason;
    ASSERT_TRUE(BootToMenu());
    {
        // The flight hints at full strength (in play the menu has made way for them).
        TutorialMgr& hints = *FindObjectOfType<TutorialMgr>();
        hints.Panel->SetActive(true);
        hints.MovementPanel->SetAlpha(1);
        hints.TargetPanel->SetAlpha(1);
        Frames(2);
        ExpectReadable(Grab(), hints.GetGameObject());
        Keep(Grab(), "hint_flight.png");
        hints.Panel->SetActive(false);
    }

    // The menu hints over the menu they belong to, with everything else the screen shows.
    ASSERT_TRUE(MenuAt(1, 0));
    // The reload replaces the scene's objects, so TutorialMgr is looked up again after each
    // MenuAt.
    ASSERT_TRUE(FindObjectOfType<TutorialMgr>()->UpgradePanel->ActiveInHierarchy());
    ExpectReadable(Grab(), *GameObject::Find("UIController/Canvas/Tutorial"));
    Keep(Grab(), "hint_upgrade.png");

    ASSERT_TRUE(MenuAt(11, 0));
    ASSERT_TRUE(FindObjectOfType<TutorialMgr>()->HiveTutorial->ActiveInHierarchy());
    ExpectReadable(Grab(), *GameObject::Find("UIController/Canvas/Tutorial"));
    Keep(Grab(), "hint_hive.png");

    // The hive view's overlay with its popup, after the first hive upgrade.
    const auto centre = EventSystem::ElementCenter("HiveButton");
    ASSERT_TRUE(centre);
    // A click is a press and a release with a frame in between, so that the game sees the pointer
    // down before it comes up.
    window_->SetPointer(true, *centre);
    Frames(1);
    window_->SetPointer(false, *centre);
    Frames(30);
    const auto* panel = FindObjectOfType<VeskStudios::UIPanelHiveUpgrade>();
    ASSERT_NE(panel, nullptr) << "the hive view is open";
    const auto buy = EventSystem::ElementCenter("HiveUpgradeButton");
    ASSERT_TRUE(buy) << "the overlay offers the hive upgrade";
    window_->SetPointer(true, *buy);
    Frames(1);
    window_->SetPointer(false, *buy);
    Frames(20);
    EXPECT_EQ(SaveMgr::Data->BaseUpgrade, 1) << "the first hive upgrade is free";
    // ShownTexts leaves out inactive texts, so a popup already gone would slip through
    // ExpectReadable unchecked.
    ASSERT_TRUE(panel->PopupText->GetGameObject().ActiveInHierarchy());
    ExpectReadable(Grab(), panel->GetGameObject());
    Keep(Grab(), "hive_overlay.png");
}

}  // namespace
