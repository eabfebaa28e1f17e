#pragma once
// A fresh engine (with the user-interface module) per test, a temporary assets folder for scene and
// template files, a temporary persistent data folder, and a fresh start of every static holder the
// game flow uses; and on top of it the fixture of the game manager and the state machine.

#include <string>
#include <vector>

#include "engine/ui/ui_system.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameStateMgr.h"
#include "game/level/Target.h"
#include "game/save/SaveMgr.h"
#include "platform/time.h"
#include "support/engine_fixture.h"
#include "support/game_statics.h"

class GameTest : public EngineFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(MakeRoot("beeline-game"));
        MakeAssetsFolder(root_ / "assets");
        MakeDataFolder(root_ / "data");
        QuietStart();
        ResetStatics();
        engine_ = std::make_unique<Engine>();
        ui::Install(*engine_);
        engine_->SetScreenSize(1080, 1920);
    }

    void TearDown() override {
        StopEngine();
        ResetStatics();
        ReleaseFolders();
    }

    static void ResetStatics() { ResetGameStatics(); }
};

// A game test around the game manager and the state machine: the manager's static flags (bonus
// level, VIP level...) cleared before and after each test and the save record loaded.
class GameFlowTest : public GameTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(GameTest::SetUp());
        GameManager::ResetStaticFlags();
        SaveMgr::Load();
    }

    void TearDown() override {
        GameManager::ResetStaticFlags();
        GameTest::TearDown();
    }

    // Creates the state machine and runs the two frames in which it enters the menu state.
    void StartStateMachine() {
        machine_ = GameObject::Create("GameStateMgr")->AddComponent<GameStateMgr>();
        Frames(2);
    }

    // What the bee's sting does to a person, as far as the game manager sees it.
    void Eliminate(Target* person) {
        person->IsDead = true;
        manager_->EliminateTarget(person);
    }

    GameStateMgr* machine_ = nullptr;
    GameManager* manager_ = nullptr;
};
