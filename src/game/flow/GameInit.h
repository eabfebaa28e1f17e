#pragma once
// The boot component of the boot scene "Splash". The first one survives every scene load and
// loads the save record and starts the early platform services; a second one (the boot scene
// loaded again) destroys itself at once.

#include "platform/object.h"
#include "platform/scene.h"

class GameInit : public Component {
public:
    // The surviving boot component.
    inline static Ref<GameInit> Instance;

    // The boot steps that come before the boot scene's components are created: loads the settings
    // asset. The application calls it once, before its first frame.
    static void RegisterBoot();

    // Starts the social SDK, or reports an app activation when it is already up.
    static void InitializeSocialSdk();
    // Completion callback of the social SDK's initialisation.
    static void SocialSdkInitCallback();

    // Work done once per installation, on the very first launch.
    void OnFirstLaunch();

protected:
    // Boot steps: the single surviving instance, 60 frames per second, the save record, the social
    // and the product analytics SDKs.
    void OnCreate() override;
    // Counts the launch (drawing the first missions on the very first one; stopping at the largest
    // count), saves and starts the mission controller; loads the current level itself when the boot
    // scene has no splash controller to do it.
    void OnStart() override;
};
