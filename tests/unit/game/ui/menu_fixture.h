#pragma once
// The shipped level scene ("Forest", with the shared canvas: menu, top bar, in-level, skins,
// missions and hive-upgrade screens, and the hive with its upgrade view) over a saved record the
// test chooses, one person far ahead. The screens that the other buttons lead to can be added as
// stand-ins under the scene's UIController before it initialises its panels, so that a test can
// see the menu of a build that has them.

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/sdk/analytics_local.h"
#include "engine/sdk/haptics_standin.h"
#include "game/progression/HiveUpgradeMgr.h"
#include "game/progression/UpgradeButtonUI.h"
#include "game/ui/ButtonLock.h"
#include "game/ui/UIController.h"
#include "game/ui/UIPanel.h"
#include "game/ui/UIPanelMenu.h"
#include "game/ui/UIPanelTop.h"
#include "platform/analytics.h"
#include "platform/ui.h"
#include "unit/game/level/camera_fixture.h"

// A screen the menu may lead to, standing in for the real one: it counts its openings.
template <class T>
class ScreenStandIn : public VeskStudios::UIPanel<T> {
public:
    int Opens = 0;

protected:
    void OnOpen() override { ++Opens; }
};
// Every screen the menu and the top bar lead to is on the shipped canvas now; a test that needs
// a screen the canvas lacks names one like ScreenStandIn and adds it in AddScreens.

// What a save record holds for the test.
struct SavedProgress {
    int Level = 0;
    int Currency = 0;
    int SpeedUpgrade = 0;
    int StingUpgrade = 0;
    int BaseUpgrade = 0;
};

class MenuSceneTest : public ForestLevelTest {
protected:
    void SetUp() override {
        ForestLevelTest::SetUp();
        ProductAnalytics::Initialize();  // as the boot scene does
        RecordingHaptics::Instance().Clear();
    }
    void TearDown() override {
        SceneManager::OnSceneLoaded().Clear();
        ForestLevelTest::TearDown();
    }

    // Loads the level scene over `saved`; with `screens`, the stand-in screens are there too.
    // Runs the first frame, then one more (the menu finishes its set-up at the end of the first).
    void LoadMenu(const SavedProgress& saved, bool screens = false) {
        SaveData& save = *SaveMgr::Data;
        save.Level = saved.Level;
        save.Currency = saved.Currency;
        save.SpeedUpgrade = saved.SpeedUpgrade;
        save.StingUpgrade = saved.StingUpgrade;
        save.BaseUpgrade = saved.BaseUpgrade;
        SaveMgr::Save();
        SceneManager::OnSceneLoaded().Clear();
        if (screens)
            SceneManager::OnSceneLoaded().Subscribe([](const std::string&) { AddScreens(); });
        LoadForest(Vector3(0, 1.5f, 0), {PersonAt("Far", Vector3(0, 0, 80))});
        Frames();
        menu_ = FindObjectOfType<VeskStudios::UIPanelMenu>(true);
        top_ = FindObjectOfType<VeskStudios::UIPanelTop>(true);
        upgrades_ = HiveUpgradeMgr::Instance();
        ASSERT_NE(menu_, nullptr);
        ASSERT_NE(top_, nullptr);
        ASSERT_NE(upgrades_, nullptr);
    }

    // The stand-in screens, closed, below the scene's UIController.
    static void AddScreens() {
        auto* controller = FindObjectOfType<VeskStudios::UIController>();
        ASSERT_NE(controller, nullptr);
    }
    template <class T>
    static void AddScreen(VeskStudios::UIController& controller, const std::string& name) {
        GameObject* object = GameObject::Create(name);
        object->AddComponent<T>();
        object->GetTransform().SetParent(&controller.GetTransform(), false);
        object->SetActive(false);
    }
    template <class T>
    static int Opens() {
        const T* screen = FindObjectOfType<T>(true);
        return screen ? screen->Opens : -1;
    }

    // The user-interface object of that name in the loaded scene, active or not.
    static GameObject* Named(const std::string& name) {
        for (RectTransform* r : FindObjectsOfType<RectTransform>(true)) {
            if (r->Name() == name)
                return &r->GetGameObject();
        }
        return nullptr;
    }
    static bool Shown(const std::string& name) {
        const GameObject* object = Named(name);
        return object && object->ActiveInHierarchy();
    }
    static std::string TextOf(const std::string& name) {
        const GameObject* object = Named(name);
        const Text* text = object ? object->GetComponent<Text>() : nullptr;
        return text ? text->GetText() : std::string("(no text)");
    }

    // Taps the centre of the frontmost active UI element of that name, as the automation does.
    void TapUi(const std::string& name) {
        const std::optional<Vector2> centre = EventSystem::ElementCenter(name);
        ASSERT_TRUE(centre) << "no active UI element named " << name;
        Tap(*centre);
    }

    static int CustomEvents(const std::string& name) {
        int count = 0;
        for (const Json& event : LocalAnalytics::Instance().Events())
            count += event.value("name", "") == name ? 1 : 0;
        return count;
    }
    static int Haptics(HapticType type) {
        int count = 0;
        for (const HapticRequest& request : RecordingHaptics::Instance().Requests())
            count += request.Asked == HapticRequest::Kind::Haptic && request.Type == type;
        return count;
    }

    VeskStudios::UIPanelMenu* menu_ = nullptr;
    VeskStudios::UIPanelTop* top_ = nullptr;
    HiveUpgradeMgr* upgrades_ = nullptr;
};
