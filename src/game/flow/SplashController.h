#pragma once
// The boot scene's second component: once the boot has run, it loads the current level's scene.

#include "platform/scene.h"

class SplashController : public Component {
protected:
    void OnStart() override;
};
