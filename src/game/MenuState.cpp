/*
 * Keeps the level in the menu, at normal time scale, until a press that is not over a UI object
 * switches the machine to its game state.
 */
#include "game/MenuState.h"

#include "game/GameStateMgr.h"
#include "platform/input.h"
#include "platform/time.h"
#include "ui/UIController.h"

Routine MenuState::EnterState() {
    Time::SetTimeScale(1);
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
    co_await NextFrame();
}
