#pragma once
// A fresh engine (with the user-interface module) per test, a temporary assets folder for scene and
// template files, a temporary persistent data folder, and a fresh start of every static holder the
// game flow uses.

#include <string>
#include <vector>

#include "engine/ui/ui_system.h"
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
