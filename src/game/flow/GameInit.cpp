/*
 * Boots the application in two passes: creation claims the single instance, loads the save record
 * and starts the platform services, and the start pass counts the launch in that record. The
 * second pass relies on the first, so it stops when this component lost the claim or no record is
 * there. The social SDK answers through a static callback, which needs no live component.
 */
#include "game/flow/GameInit.h"

#include "game/config/SDKSettings.h"
#include "game/core/SaturatingAdd.h"
#include "game/flow/SplashController.h"
#include "game/level/AudioMgr.h"
#include "game/progression/MissionController.h"
#include "game/save/SaveMgr.h"
#include "platform/analytics.h"
#include "platform/log.h"
#include "platform/social.h"
#include "platform/time.h"

void GameInit::RegisterBoot() {
    SDKSettings::Init();
}

void GameInit::OnCreate() {
    if (GameInit* live = Instance.Get(); live && live != this) {
        Destroy(GetGameObject());
        return;
    }
    Instance = this;
    MarkPersistent(GetGameObject());
    Time::SetTargetFrameRate(60);

    SaveMgr::Load();
    AudioMgr::ApplySoundSetting();
    InitializeSocialSdk();
    ProductAnalytics::Initialize();
}

void GameInit::OnStart() {
    if (Instance.Get() != this || !SaveMgr::Data)
        return;
    // The old count is kept because the first launch is recognised by 0, which the increment below
    // overwrites.
    const int launchesBefore = SaveMgr::Data->LaunchCount;
    SaveMgr::Data->LaunchCount = SaturatingAdd(launchesBefore, 1);
    if (launchesBefore == 0)
        OnFirstLaunch();
    // Saving after OnFirstLaunch writes whatever that step changes in the record together with the
    // new count.
    SaveMgr::Save();
    if (MissionController* missions = MissionController::Instance())
        missions->Init();
    if (!FindObjectOfType<SplashController>()) {
        // A boot scene without its splash controller would stay on the splash for ever.
        Log::Error("The boot scene has no active SplashController: loading the current level");
        SplashController::LoadCurrentLevel();
    }
}

void GameInit::OnFirstLaunch() {
    if (MissionController* missions = MissionController::Instance())
        missions->RefreshMissions();
}

void GameInit::InitializeSocialSdk() {
    if (Social::IsInitialized()) {
        Social::ActivateApp();
    } else {
        Social::Init(&GameInit::SocialSdkInitCallback);
    }
}

void GameInit::SocialSdkInitCallback() {
    if (Social::IsInitialized()) {
        Social::ActivateApp();
        Log::Info("Social SDK initialized");
    } else {
        Log::Error("Failed to initialize the Social SDK");
    }
}

REGISTER_COMPONENT(GameInit);
