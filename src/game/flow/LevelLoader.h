#pragma once
// The one scene loader every part of the game uses to change scenes. It survives scene loads and
// accepts one request at a time: from a request until the engine reports a loaded scene, further
// requests are dropped, so a double tap on a next or restart button loads only once.

#include <string>
#include <string_view>

#include "game/core/Singleton.h"
#include "platform/event.h"
#include "platform/routine.h"

class LevelLoader : public Singleton<LevelLoader> {
public:
    static constexpr std::string_view FullTypeName = "LevelLoader";

    // True from an accepted request until the engine reports a loaded scene.
    bool DidStartLevelLoad = false;

    // Sets the time scale to 1 and loads the named scene, replacing the loaded ones.
    void LoadLevel(const std::string& sceneName);
    // Loads the active scene again; the time scale is restored when the scene has loaded.
    void ReloadLevel();

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // Requests the load and polls it once per frame until it is done.
    Routine LoadAsync(std::string sceneName);
    // Handler of the engine's scene-loaded notification.
    void OnSceneLoaded(const std::string& sceneName);

    SubscriptionId _sceneLoadedSubscription = 0;
};
