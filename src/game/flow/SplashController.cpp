/*
 * Passes the scene name from the level catalogue's GetNextLevel to the scene loader when the
 * component starts; LoadCurrentLevel is static, so other code can trigger the same step without an
 * instance.
 */
#include "game/flow/SplashController.h"

#include "game/flow/LevelController.h"
#include "game/flow/LevelLoader.h"
#include "platform/log.h"

void SplashController::OnStart() {
    LoadCurrentLevel();
}

void SplashController::LoadCurrentLevel() {
    Log::Info("All Initializations Complete. Loading scene");
    LevelController* catalogue = LevelController::Instance();
    LevelLoader* loader = LevelLoader::Instance();
    if (!catalogue || !loader)
        return;  // only while the application quits
    loader->LoadLevel(catalogue->GetNextLevel());
}

REGISTER_COMPONENT(SplashController);
