/*
 * Starts the level's state machine in the menu and names the current state by comparing addresses
 * with its own three members.
 */
#include "game/flow/GameStateMgr.h"

void GameStateMgr::OnStart() {
    SetState(MenuState);
}

std::string_view GameStateMgr::CurrentStateName() const {
    if (CurrentState == &MenuState)
        return "MenuState";
    if (CurrentState == &GameState)
        return "GameState";
    if (CurrentState == &EndState)
        return "EndState";
    return {};
}

REGISTER_COMPONENT(GameStateMgr);
