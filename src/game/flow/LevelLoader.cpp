/*
 * Guards scene changes with the shared flag DidStartLevelLoad. A request raises it and starts
 * LoadAsync; the scene-loaded handler, a failed load or a refused routine lowers it again. The
 * surviving object is marked persistent, so the running routine and the subscription are not lost
 * with the scene being replaced.
 */
#include "game/flow/LevelLoader.h"

#include "game/core/TimeScaleMgr.h"
#include "platform/log.h"

void LevelLoader::OnCreate() {
    DidStartLevelLoad = false;
    // A second copy destroys its own object and returns before being marked persistent, so the
    // registered loader stays in charge.
    if (LevelLoader* registered = _instance.Get(); registered && registered != this) {
        Destroy(GetGameObject());
        return;
    }
    MarkPersistent(GetGameObject());
}

void LevelLoader::OnEnable() {
    _sceneLoadedSubscription = SceneManager::OnSceneLoaded().Subscribe(
        *this, [this](const std::string& sceneName) { OnSceneLoaded(sceneName); });
}

void LevelLoader::OnDisable() {
    SceneManager::OnSceneLoaded().Unsubscribe(_sceneLoadedSubscription);
    _sceneLoadedSubscription = 0;
}

void LevelLoader::LoadLevel(const std::string& sceneName) {
    if (DidStartLevelLoad)
        return;
    TimeScaleMgr::SceneLoad();
    DidStartLevelLoad = true;
    if (!StartRoutine(LoadAsync(sceneName)))
        DidStartLevelLoad = false;  // refused: logged
}

void LevelLoader::ReloadLevel() {
    if (DidStartLevelLoad)
        return;
    const std::string sceneName = SceneManager::ActiveSceneName();
    DidStartLevelLoad = true;
    if (!StartRoutine(LoadAsync(sceneName)))
        DidStartLevelLoad = false;  // refused: logged
}

// The name is taken by value because the routine outlives the call that started it: ReloadLevel
// passes a local string that is gone once it returns.
Routine LevelLoader::LoadAsync(std::string sceneName) {
    Log::Info("LevelLoader: loading scene '" + sceneName + "'");
    const LoadOperation operation = SceneManager::LoadScene(sceneName);
    while (!operation.IsDone())
        co_await NextFrame();
    if (operation.Failed()) {
        // No scene-loaded notification follows a failed load; accept requests again.
        Log::Error("LevelLoader: scene '" + sceneName + "' could not be loaded");
        DidStartLevelLoad = false;
    }
}

void LevelLoader::OnSceneLoaded(const std::string&) {
    TimeScaleMgr::SceneLoad();
    DidStartLevelLoad = false;
}

REGISTER_COMPONENT(LevelLoader);
