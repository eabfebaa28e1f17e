/*
 * Frames the playing phase of a level: entering opens the screen and launches the bee, and leaving
 * takes control away before it restores the screen and effects. Both steps are routines, so their
 * work is spread over several frames.
 */
#include "game/flow/GameState.h"

#include <string>

#include "game/core/TimeScaleMgr.h"
#include "game/flow/GameManager.h"
#include "game/level/CameraFollow.h"
#include "game/level/EffectMgr.h"
#include "game/level/PlayerController.h"
#include "game/level/PlayerMoveController.h"
#include "game/progression/TutorialMgr.h"
#include "game/save/SaveMgr.h"
#include "game/ui/UIPanelGame.h"
#include "platform/analytics.h"

Routine GameState::EnterState() {
    VeskStudios::UIPanelGame::Open();
    if (GameManager* manager = GameManager::Instance()) {
        // The launch runs as a routine of its own on the manager, so entering the state does not
        // wait for its steps.
        manager->StartRoutine(manager->LaunchPlayer());
    }
    // Without a save record the level counts as 0, which also brings up the tutorial.
    const int level = SaveMgr::Data ? SaveMgr::Data->Level : 0;
    if (TutorialMgr* tutorial = level == 0 ? TutorialMgr::Instance() : nullptr)
        tutorial->ShowTutorial();
    ProductAnalytics::ProgressionEvent(ProgressionStatus::Start, "game", std::to_string(level));
    co_await NextFrame();
}

Routine GameState::ExitState() {
    GameManager* manager = GameManager::Instance();
    if (manager && manager->PlayerController && manager->PlayerController->PlayerMoveController)
        manager->PlayerController->PlayerMoveController->DisableControl();
    co_await WaitForSeconds(0.25f);
    VeskStudios::UIPanelGame::Close();
    TimeScaleMgr::StateChange();
    if (EffectMgr* effects = EffectMgr::Instance())
        effects->DisableColorAdjust();
    // The kill cam follows the last person's body for a while before the end screens show.
    manager = GameManager::Instance();
    // The manager is fetched again after the wait above, since the earlier pointer may no longer
    // be valid.
    if (manager && manager->CameraArm && manager->CameraArm->InKillCam)
        co_await WaitForSeconds(2.25f);
}
