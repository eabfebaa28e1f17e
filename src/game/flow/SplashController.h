#pragma once
// The boot scene's second component: once the boot has run, it loads the current level's scene.

#include "platform/scene.h"

class SplashController : public Component {
public:
    // Loads the scene of the current level through the scene loader.
    static void LoadCurrentLevel();

protected:
    void OnStart() override;
};
