// The unlock offer and the skins screen in a window, as the player sees them at 540 x 960 and on a
// taller phone (540 x 1170, 9:19.5): every text is drawn, the preview shows the offered or equipped
// item's model in its colour, and nothing that should be on screen is cut off. With
// BEELINE_SCREENSHOTS set to a folder the 540 x 960 pictures are also kept there
// (unlock_screen.png, skins_screen.png, hives_screen.png).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>

#include "app/engine_modules.h"
#include "game/flow/GameInit.h"
#include "game/flow/GameStateMgr.h"
#include "game/level/TargetCamera.h"
#include "game/progression/UnlockMgr.h"
#include "game/save/SaveMgr.h"
#include "game/ui/UIPanelSkins.h"
#include "game/ui/UIPanelUnlock.h"
#include "game_window_test.h"
#include "platform/graphics.h"
#include "platform/storage.h"
#include "platform/ui.h"
#include "support/game_statics.h"
#include "support/temp_folder.h"

using VeskStudios::UIPanelSkins;
using VeskStudios::UIPanelUnlock;
using window_test::Picture;

namespace {

struct ScreenSize {
    int Width, Height;
};
void PrintTo(const ScreenSize& size, std::ostream* out) {
    *out << size.Width << " x " << size.Height;
}

class ProgressionScreens : public window_test::GameWindowTest,
                           public ::testing::WithParamInterface<ScreenSize> {
protected:
    // Boots the game and waits for the first level's menu, with the save record at `level`
    // owning skin 2 and hive 3.
    bool BootToMenu(int level) {
        engine_ = std::make_unique<Engine>();
        InstallEngineModules(*engine_);
        GameInit::RegisterBoot();
        if (!Open(GetParam().Width, GetParam().Height))
            return false;
        SceneManager::LoadScene("Splash");
        for (int i = 0; i < 600; ++i) {
            const GameStateMgr* machine = FindObjectOfType<GameStateMgr>();
            if (machine && machine->CurrentState == &machine->MenuState && !machine->InTransition)
                break;
            Frames(1);
        }
        if (!SaveMgr::Data)
            return false;
        SaveMgr::Data->Level = level;
        SaveMgr::Data->SkinUnlocks = {2};
        SaveMgr::Data->HiveUnlocks = {3};
        SaveMgr::Data->CurrentSkin = 2;
        SaveMgr::Data->CurrentHive = 3;
        return true;
    }

    // Keeps the picture when asked to (at the reference size only).
    void Keep(const std::string& name) const {
        if (GetParam().Width == 540 && GetParam().Height == 960)
            KeepPicture(name);
    }
    using GameWindowTest::PixelsOf;
    static std::array<int, 4> PixelsOf(const std::string& name) {
        const GameObject* object = nullptr;
        for (RectTransform* rect : FindObjectsOfType<RectTransform>()) {
            if (rect->Name() == name)
                object = &rect->GetGameObject();
        }
        EXPECT_NE(object, nullptr) << name;
        return object ? PixelsOf(*object->GetComponent<RectTransform>())
                      : std::array<int, 4>{0, 0, 0, 0};
    }

    // Whether a clipping mask above the element hides it entirely (a page scrolled away).
    static bool ClippedAway(const RectTransform& rect) {
        const auto r = PixelsOf(rect);
        for (const Transform* t = rect.GetTransform().Parent(); t; t = t->Parent()) {
            if (!t->GetComponent<RectMask2D>())
                continue;
            const auto m = PixelsOf(*t->GetComponent<RectTransform>());
            if (r[2] <= m[0] || r[0] >= m[2] || r[3] <= m[1] || r[1] >= m[3])
                return true;
        }
        return false;
    }

    // Every text of the panel on top is drawn inside the window and shows ink in its rectangle.
    void ExpectTextsReadable(const Picture& p, const Component& panel) {
        int checked = 0;
        for (const ui::DrawItem& item : ui::CollectDrawList()) {
            const auto* text = dynamic_cast<const Text*>(item.Target);
            if (!text || text->GetText().empty() ||
                !text->GetTransform().IsChildOf(panel.GetTransform()) ||
                ClippedAway(*text->GetRectTransform()))
                continue;
            const auto r = PixelsOf(*text->GetRectTransform());
            EXPECT_GE(r[0], 0) << text->Name() << " is cut off on the left";
            EXPECT_LE(r[2], p.Width) << text->Name() << " is cut off on the right";
            EXPECT_GE(r[1], 0) << text->Name() << " is cut off at the bottom";
            EXPECT_LE(r[3], p.Height) << text->Name() << " is cut off at the top";
            // Half-transparent ink (a locked item's mark) blends with what is under it.
            if (window_test::SharedFont().Loaded() && text->DrawColor().a > 0.9f) {
                EXPECT_GT(p.Share(r[0], r[1], r[2], r[3], text->DrawColor(), 0.15f), 0.01f)
                    << "the text '" << text->GetText() << "' of " << text->Name()
                    << " is not drawn";
            }
            ++checked;
        }
        EXPECT_GT(checked, 1) << "the panel shows hardly any text";
    }

    // The share of the preview's pixels in the colour of a model, at any brightness.
    static float ModelColourShare(const Picture& p, const std::array<int, 4>& r, Color colour) {
        int hits = 0, all = 0;
        for (int y = r[1]; y < r[3]; y += 2) {
            for (int x = r[0]; x < r[2]; x += 2) {
                const Color c = p.At(x, y);
                const float dot = c.r * colour.r + c.g * colour.g + c.b * colour.b;
                const float norm = colour.r * colour.r + colour.g * colour.g + colour.b * colour.b;
                const float k = std::clamp(dot / std::max(norm, 1e-4f), 0.4f, 1.7f);
                const float d = std::abs(c.r - k * colour.r) + std::abs(c.g - k * colour.g) +
                                std::abs(c.b - k * colour.b);
                hits += d < 0.15f ? 1 : 0;
                ++all;
            }
        }
        return all ? static_cast<float>(hits) / static_cast<float>(all) : 0;
    }
};

const Color kSkin2{0.9f, 0.2f, 0.2f, 1};    // the red skin
const Color kHive3{0.4f, 0.75f, 0.95f, 1};  // the blue hive

TEST_P(ProgressionScreens, TheUnlockOfferShowsTheItemItsTitleAndTheWayOut) {
    if (const auto reason = window_test::NeedDisplay())
        GTEST_SKIP() << *reason;
    ASSERT_TRUE(BootToMenu(2));
    SaveMgr::Data->SkinUnlocks.clear();
    SaveMgr::Data->CurrentSkin = 0;
    ASSERT_TRUE(UnlockMgr::Instance()->UnlocksAvailable());
    UIPanelUnlock::Open();
    Frames(200);  // past the close button's delay
    const Picture p = Grab();
    Keep("unlock_screen.png");

    ExpectTextsReadable(p, *FindObjectOfType<UIPanelUnlock>());
    EXPECT_GT(ModelColourShare(p, PixelsOf("PreviewImage"), kSkin2), 0.04f)
        << "the preview does not show the red skin on offer";
    const auto close = PixelsOf("CloseButton");
    EXPECT_GE(close[2] - close[0], 60) << "the close button is under 120 reference units wide";
    EXPECT_GE(close[3] - close[1], 60) << "the close button is under 120 reference units tall";
}

TEST_P(ProgressionScreens, TheSkinsPagesShowTheEquippedItemsAndTheLockedOnes) {
    if (const auto reason = window_test::NeedDisplay())
        GTEST_SKIP() << *reason;
    ASSERT_TRUE(BootToMenu(3));
    UIPanelSkins::Open();
    Frames(30);
    Picture p = Grab();
    Keep("skins_screen.png");
    const UIPanelSkins& panel = *FindObjectOfType<UIPanelSkins>();
    ExpectTextsReadable(p, panel);
    EXPECT_GT(ModelColourShare(p, PixelsOf("PreviewImage"), kSkin2), 0.04f)
        << "the preview does not show the equipped red skin";
    for (const char* item : {"SkinItem0", "SkinItem2", "SkinItem5", "CloseButton"}) {
        const auto r = PixelsOf(item);
        EXPECT_GE(r[0], 0) << item;
        EXPECT_LE(r[2], p.Width) << item;
        EXPECT_GE(r[2] - r[0], 60) << item << " is under 120 reference units wide";
        EXPECT_GE(r[3] - r[1], 60) << item << " is under 120 reference units tall";
    }

    // A swipe to the left turns to the hives.
    const auto view = PixelsOf("ScrollSnapper");
    const float y = 0.5f * static_cast<float>(view[1] + view[3]);
    window_->SetPointer(true, {static_cast<float>(view[2]) - 40, y});
    Frames(1);
    for (int i = 1; i <= 10; ++i) {
        window_->SetPointer(true, {static_cast<float>(view[2]) - 40 - 30.0f * i, y});
        Frames(1);
    }
    window_->SetPointer(false, {static_cast<float>(view[2]) - 340, y});
    Frames(60);
    p = Grab();
    Keep("hives_screen.png");
    ExpectTextsReadable(p, panel);
    EXPECT_GT(ModelColourShare(p, PixelsOf("PreviewImage"), kHive3), 0.04f)
        << "the preview does not show the equipped blue hive";
}

INSTANTIATE_TEST_SUITE_P(Phones, ProgressionScreens,
                         ::testing::Values(ScreenSize{540, 960}, ScreenSize{540, 1170}),
                         [](const ::testing::TestParamInfo<ScreenSize>& size) {
                             return std::to_string(size.param.Width) + "x" +
                                    std::to_string(size.param.Height);
                         });

}  // namespace
