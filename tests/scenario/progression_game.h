#pragma once
// The booted game with a save record set up by the test, the preview stage and the bee and hive of
// the level as the progression screens leave them, and a swipe across the screen.

#include <string>
#include <vector>

#include "booted_game.h"
#include "game/flow/GameManager.h"
#include "game/level/PlayerController.h"
#include "game/level/StartHive.h"
#include "game/level/TargetCamera.h"
#include "game/save/SaveMgr.h"

class ProgressionGame : public BootedGame {
protected:
    // Boots once with a new save, lets `change` edit the record, saves it and boots again to the
    // menu, so the level is built from the edited record as a later launch would build it.
    // `prepare` runs before each boot, as in Start().
    void BootWithSave(const std::function<void(SaveData&)>& change,
                      const std::function<void()>& prepare = {}) {
        ASSERT_TRUE(BootToMenu(prepare));
        change(*SaveMgr::Data);
        SaveMgr::Save();
        ASSERT_TRUE(BootToMenu(prepare));
    }

    // A held pointer dragged from `from` to `to` in `steps` frames, then released.
    void Swipe(Vector2 from, Vector2 to, int steps = 12) {
        Press(from);
        for (int i = 1; i <= steps; ++i) {
            backend_->SetPointer(true, from + (to - from) * (static_cast<float>(i) / steps));
            Frame();
        }
        Release();
    }

    // The children of `group` whose own active flag is set, by index.
    static std::vector<int> Shown(const Transform* group) {
        std::vector<int> shown;
        if (!group)
            return {-1};
        for (int i = 0; i < group->ChildCount(); ++i) {
            if (group->GetChild(i)->GetGameObject().ActiveSelf())
                shown.push_back(i);
        }
        return shown;
    }
    static bool ActiveSelf(const Ref<Transform>& group) {
        return group && group->GetGameObject().ActiveSelf();
    }

    static TargetCamera* Stage() { return FindObjectOfType<TargetCamera>(); }
    static PlayerController* Bee() { return FindObjectOfType<PlayerController>(); }
    static StartHive* Hive() { return FindObjectOfType<StartHive>(); }

    // The text shown by the active text widget named `name`; "(none)" when there is none.
    static std::string TextOf(const std::string& name) {
        for (const Text* text : FindObjectsOfType<Text>()) {
            if (text->Name() == name)
                return text->GetText();
        }
        return "(none)";
    }
    static bool Tappable(const std::string& name) {
        return EventSystem::ElementCenter(name).has_value();
    }
};
