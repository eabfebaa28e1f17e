#include "game/flow/MenuState.h"

#include "game/core/TimeScaleMgr.h"
#include "game/flow/GameStateMgr.h"
#include "game/level/EffectMgr.h"
#include "game/ui/UIController.h"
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
    if (VeskStudios::UIController::IsPointerOverUIObject())
        return;
    if (GameStateMgr* machine = GameStateMgr::Instance())
        machine->SetState(machine->GameState);
}

Routine MenuState::ExitState() {
    if (EffectMgr* effects = EffectMgr::Instance())
        effects->ToggleMenuDepth(false);
    co_await NextFrame();
}
