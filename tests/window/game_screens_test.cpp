// The game itself in a window, played as a player would (the first level with the autopilot), and
// what the pictures must show at the menu, in flight and at the end of the level.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "app/autopilot.h"
#include "app/engine_modules.h"
#include "engine/sdk/analytics_local.h"
#include "game/flow/GameInit.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameStateMgr.h"
#include "game/level/PlayerController.h"
#include "game/level/Target.h"
#include "game/progression/HiveUpgradeMgr.h"
#include "game/save/SaveMgr.h"
#include "game/ui/UIPanelMenu.h"
#include "game_window_test.h"
#include "platform/camera.h"
#include "platform/graphics.h"
#include "platform/storage.h"
#include "platform/ui.h"
#include "support/frames_until.h"
#include "support/game_statics.h"
#include "support/temp_folder.h"

using window_test::Picture;

namespace {

class GameScreens : public window_test::GameWindowTest {
protected:
    void TearDown() override {
        autopilot_.reset();
        GameWindowTest::TearDown();
    }

    static void ResetStatics() { ResetGameStatics(); }

    // Starts the game as the program does and waits for the first level's menu.
    bool BootToMenu() {
        engine_ = std::make_unique<Engine>();
        InstallEngineModules(*engine_);
        GameInit::RegisterBoot();
        if (!Open())
            return false;
        autopilot_ = std::make_unique<Autopilot>(*window_);
        SceneManager::LoadScene("Splash");
        Frame();
        return Until([] { return State() == "MenuState"; }, 20) && (Seconds(0.5), true);
    }

    void Frame() {
        autopilot_->BeforeFrame();
        window_->Frame();
    }
    void Seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 60); ++i)
            Frame();
    }
    template <class F>
    bool Until(F done, double seconds) {
        return FramesUntil(FramesIn(seconds), done, [&] { Frame(); });
    }
    void Tap(Vector2 at) {
        window_->SetPointer(true, at);
        Frame();
        window_->SetPointer(false, at);
        Frame();
    }

    static std::string State() {
        const GameStateMgr* machine = FindObjectOfType<GameStateMgr>();
        return machine && !machine->InTransition ? std::string(machine->CurrentStateName())
                                                 : std::string();
    }

    // The pixel rectangle of a UI element (x0, y0, x1, y1).
    static std::array<int, 4> PixelsOf(const RectTransform& rect) {
        const auto corners = rect.GetWorldCorners();
        return {static_cast<int>(corners[0].x), static_cast<int>(corners[0].y),
                static_cast<int>(corners[2].x), static_cast<int>(corners[2].y)};
    }

    // Whether pixels within `radius` of a world point look like `colour` lit by some amount: the
    // same hue and saturation, any brightness from a shadow to a highlight.
    float LikeColour(const Picture& p, Vector3 world, int radius, Color colour) const {
        const Vector2 s = Project(world);
        int hits = 0, all = 0;
        for (int y = static_cast<int>(s.y) - radius; y <= static_cast<int>(s.y) + radius; ++y) {
            for (int x = static_cast<int>(s.x) - radius; x <= static_cast<int>(s.x) + radius; ++x) {
                if (x < 0 || y < 0 || x >= p.Width || y >= p.Height)
                    continue;
                const Color c = p.At(x, y);
                const float dot = c.r * colour.r + c.g * colour.g + c.b * colour.b;
                const float norm = colour.r * colour.r + colour.g * colour.g + colour.b * colour.b;
                const float k = std::clamp(dot / std::max(norm, 1e-4f), 0.4f, 1.7f);
                const float d = std::abs(c.r - k * colour.r) + std::abs(c.g - k * colour.g) +
                                std::abs(c.b - k * colour.b);
                hits += d < 0.18f ? 1 : 0;
                ++all;
            }
        }
        return all ? static_cast<float>(hits) / static_cast<float>(all) : 0;
    }

    bool OnScreen(Vector3 world) const {
        const Camera* camera = Camera::Main();
        if (!camera)
            return false;
        const Vector3 v = camera->WorldToViewportPoint(world);
        return v.z > camera->NearClipPlane && v.x > 0.05f && v.x < 0.95f && v.y > 0.05f &&
               v.y < 0.95f;
    }

    // Whether a mostly opaque image drawn after draw item `index` covers its whole rectangle (a
    // screen over the texts behind it).
    static bool Covered(const std::vector<ui::DrawItem>& items, std::size_t index) {
        const auto r = PixelsOf(*items[index].Target->GetRectTransform());
        for (std::size_t j = index + 1; j < items.size(); ++j) {
            const auto* image = dynamic_cast<const Image*>(items[j].Target);
            if (!image || image->DrawColor().a < 0.5f || !image->GetRectTransform())
                continue;
            const auto c = PixelsOf(*image->GetRectTransform());
            if (c[0] <= r[0] && c[1] <= r[1] && c[2] >= r[2] && c[3] >= r[3])
                return true;
        }
        return false;
    }

    // Every text the player is shown has letters drawn in its rectangle.
    void ExpectTextsDrawn(const Picture& p) {
        if (!window_test::SharedFont().Loaded())
            return;
        const std::vector<ui::DrawItem> items = ui::CollectDrawList();
        for (std::size_t i = 0; i < items.size(); ++i) {
            const auto* text = dynamic_cast<const Text*>(items[i].Target);
            if (!text || text->GetText().empty() || text->DrawColor().a < 0.5f || Covered(items, i))
                continue;
            const auto r = PixelsOf(*text->GetRectTransform());
            const Color ink = text->DrawColor();
            // A text fading in or out blends with what lies behind: its letters only stand out.
            const float drawn = ink.a > 0.95f
                                    ? p.Share(r[0], r[1], r[2], r[3], ink, 0.12f)
                                    : p.ShareNot(r[0], r[1], r[2], r[3], p.At(r[0], r[1]), 0.1f);
            EXPECT_GT(drawn, 0.01f)
                << "the text '" << text->GetText() << "' of '" << text->Name() << "' is not drawn";
        }
    }

    // Keeps the picture in the folder named by BEELINE_SHOT_DIR, when set (pictures for people).
    void Keep(const std::string& name) const {
        const char* folder = std::getenv("BEELINE_SHOT_DIR");
        if (!folder)
            return;
        std::string error;
        EXPECT_TRUE(window_->SaveScreenshot((std::filesystem::path(folder) / name).string(), error))
            << error;
    }

    std::unique_ptr<Autopilot> autopilot_;
};

}  // namespace

TEST_F(GameScreens, TheMenuShowsTheLevelAndTheCallToPlay) {
    if (const auto reason = window_test::NeedDisplay())
        GTEST_SKIP() << *reason;
    ASSERT_TRUE(BootToMenu()) << "the menu did not come up";
    const Picture p = Grab();
    EXPECT_GT(p.Colours(0, 0, p.Width, p.Height), 30) << "the menu is nearly one colour";
    ExpectTextsDrawn(p);
    const GameObject* level = GameObject::Find("CurrentLevelText");
    ASSERT_NE(level, nullptr);
    const auto r = PixelsOf(*level->GetComponent<RectTransform>());
    EXPECT_GT(p.ShareNot(r[0], r[1], r[2], r[3], p.At(r[0], r[1]), 0.1f), 0.05f)
        << "the level's title region is empty";
}

TEST_F(GameScreens, InFlightTheBeeAndThePeopleAreWhereTheCameraSeesThem) {
    if (const auto reason = window_test::NeedDisplay())
        GTEST_SKIP() << *reason;
    ASSERT_TRUE(BootToMenu()) << "the menu did not come up";
    Tap({270, 480});
    autopilot_->SetEnabled(true);
    ASSERT_TRUE(Until([] { return State() == "GameState"; }, 5));
    Seconds(1.5);
    const Picture p = Grab();
    EXPECT_GT(p.Colours(0, 0, p.Width, p.Height), 30);

    const GameManager* manager = FindObjectOfType<GameManager>();
    ASSERT_NE(manager, nullptr);
    const ::PlayerController* bee = manager->PlayerController.Get();
    ASSERT_NE(bee, nullptr);
    // The bee's body: the skin it wears, in its colour, where the camera projects it.
    const MeshRenderer* body = nullptr;
    for (const MeshRenderer* mesh : bee->GetComponentsInChildren<MeshRenderer>()) {
        if (mesh->IsVisible() && mesh->GetColor().a > 0.99f) {
            body = mesh;
            break;
        }
    }
    ASSERT_NE(body, nullptr);
    const Vector3 beeAt = body->GetTransform().Position();
    ASSERT_TRUE(OnScreen(beeAt)) << "the chase camera lost the bee";
    EXPECT_GT(LikeColour(p, beeAt, 6, body->GetColor()), 0.3f) << "no bee colour at the bee";

    // Every person in view shows the colour of their outfit around their chest.
    int seen = 0;
    for (const Ref<Target>& person : manager->Targets) {
        if (!person || person->IsDead)
            continue;
        const SkinnedMeshRenderer* outfit = person->GetComponentInChildren<SkinnedMeshRenderer>();
        if (!outfit)
            continue;
        const Vector3 chest = person->GetTransform().Position() + Vector3(0, 1.4f, 0);
        if (!OnScreen(chest))
            continue;
        const float depth = Camera::Main()->WorldToViewportPoint(chest).z;
        const int radius = std::max(2, static_cast<int>(40 / depth));
        EXPECT_GT(LikeColour(p, chest, radius, outfit->GetColor()), 0.2f)
            << "no outfit colour at " << person->Name();
        ++seen;
    }
    EXPECT_GT(seen, 0) << "no person in view";
}

TEST_F(GameScreens, AtTheEndOfTheLevelThePictureShowsTheOutcome) {
    if (const auto reason = window_test::NeedDisplay())
        GTEST_SKIP() << *reason;
    ASSERT_TRUE(BootToMenu()) << "the menu did not come up";
    Tap({270, 480});
    autopilot_->SetEnabled(true);
    ASSERT_TRUE(Until([] { return State() == "EndState"; }, 90)) << "the level did not end";
    Seconds(1.5);
    const Picture p = Grab();
    EXPECT_GT(p.Colours(0, 0, p.Width, p.Height), 10) << "the end screen is nearly one colour";
    EXPECT_NE(GameObject::Find("UIPanelWin"), nullptr) << "the won level shows the win screen";
    ExpectTextsDrawn(p);
}

TEST_F(GameScreens, TheHiveCloseUpFillsThePictureWithTheDecoratedHive) {
    if (const auto reason = window_test::NeedDisplay())
        GTEST_SKIP() << *reason;
    SaveMgr::Load();
    SaveMgr::Data->Level = 11;
    SaveMgr::Data->BaseUpgrade = 6;
    SaveMgr::Save();
    ASSERT_TRUE(BootToMenu()) << "the menu did not come up";
    HiveUpgradeMgr* upgrades = HiveUpgradeMgr::Instance();
    ASSERT_TRUE(upgrades && upgrades->UpgradeHive && upgrades->UpgradesParent);
    const Picture before = Grab();

    // What the hive button does: the menu gives way to the close-up.
    VeskStudios::UIPanelMenu* menu = FindObjectOfType<VeskStudios::UIPanelMenu>();
    ASSERT_NE(menu, nullptr);
    menu->OpenHiveUpgrade();
    Seconds(0.6);
    const Picture p = Grab();
    Keep("upgrade_view.png");
    ASSERT_TRUE(upgrades->UpgradeHive->ActiveInHierarchy()) << "the close-up shows its own hive";

    // The hive's body covers the middle of the picture and fills much of its width.
    const Transform& body = upgrades->UpgradeHive->GetTransform();
    const Vector2 centre = Project(body.Position());
    EXPECT_NEAR(centre.x, p.Width * 0.5f, p.Width * 0.1f);
    EXPECT_GT(centre.y, p.Height * 0.3f);
    EXPECT_LT(centre.y, p.Height * 0.75f);
    const Vector2 side = Project(body.TransformPoint(Vector3(0.17f, 0, 0)));
    EXPECT_GT(2 * std::abs(side.x - centre.x), p.Width * 0.35f) << "not a close-up";
    const Color honey{0.95f, 0.72f, 0.22f, 1};
    EXPECT_GT(LikeColour(p, body.Position(), 20, honey), 0.5f) << "no hive at the hive";
    // Every piece bought so far shows; the rest wait.
    const Transform& pieces = *upgrades->UpgradesParent;
    for (int i = 0; i < pieces.ChildCount(); ++i)
        EXPECT_EQ(pieces.GetChild(i)->GetGameObject().ActiveSelf(), i < 6) << "piece " << i;
    EXPECT_GT(p.ShareNot(0, 0, p.Width, p.Height, before.At(p.Width / 2, p.Height / 2), 0.1f),
              0.2f);

    upgrades->CloseHive();
    Seconds(0.5);
    EXPECT_FALSE(HiveUpgradeMgr::InHiveUpgrade);
    EXPECT_FALSE(upgrades->UpgradeHive->ActiveInHierarchy());
}
