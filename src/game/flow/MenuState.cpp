#include "game/flow/MenuState.h"

#include "game/core/TimeScaleMgr.h"
#include "game/flow/GameStateMgr.h"
#include "game/level/EffectMgr.h"
#include "game/progression/HiveUpgradeMgr.h"
#include "game/services/AdManager.h"
#include "game/ui/UIController.h"
#include "game/ui/UIPanelMenu.h"
#include "platform/input.h"

Routine MenuState::EnterState() {
    TimeScaleMgr::StateChange();
    if (EffectMgr* effects = EffectMgr::Instance())
        effects->ToggleMenuDepth(true);
    co_await EndOfFrame();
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
