/*
 * Runs the menu from entry to exit. EnterState sets up the time scale and menu depth and then
 * picks a hint from the save record, Update turns a pointer press into a request for the game
 * state, and ExitState undoes the menu's visuals. Managers reached through Instance() are skipped
 * when they are absent.
 */
#include "game/flow/MenuState.h"

#include "game/core/TimeScaleMgr.h"
#include "game/flow/GameStateMgr.h"
#include "game/level/EffectMgr.h"
#include "game/progression/HiveUpgradeMgr.h"
#include "game/progression/TutorialMgr.h"
#include "game/save/SaveMgr.h"
#include "game/services/AdManager.h"
#include "game/ui/UIController.h"
#include "game/ui/UIPanelMenu.h"
#include "platform/input.h"

Routine MenuState::EnterState() {
    TimeScaleMgr::StateChange();
    if (EffectMgr* effects = EffectMgr::Instance())
        effects->ToggleMenuDepth(true);
    co_await EndOfFrame();
    const SaveData& save = SaveMgr::Record();
    // The two hints exclude each other by level. On level 1, a single sting or speed upgrade is
    // enough to suppress the first.
    const bool upgradeHint = save.Level == 1 && save.StingUpgrade <= 0 && save.SpeedUpgrade <= 0;
    const bool hiveHint = save.Level == 11 && save.BaseUpgrade <= 0;
    // The || binds tighter than the ?:, so the tutorial manager is looked up only when a hint is
    // due.
    if (TutorialMgr* hints = upgradeHint || hiveHint ? TutorialMgr::Instance() : nullptr) {
        if (upgradeHint)
            hints->ShowUpgradeTutorial();
        if (hiveHint)
            hints->ShowHiveTutorial();
    }
}

void MenuState::Update() {
    if (!Input::PointerDown())
        return;
    if (HiveUpgradeMgr::InHiveUpgrade)
        return;
    if (VeskStudios::UIController::IsPointerOverUIObject())
        return;
    if (GameStateMgr* machine = GameStateMgr::Instance())
        machine->SetState(machine->GameState);
}

Routine MenuState::ExitState() {
    VeskStudios::UIPanelMenu::Close();
    if (AdManager* ads = AdManager::Instance())
        ads->HideCrossPromo();
    if (EffectMgr* effects = EffectMgr::Instance())
        effects->ToggleMenuDepth(false);
    co_await NextFrame();
}
