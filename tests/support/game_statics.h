#pragma once
// A fresh start of every static holder the game flow uses, so that no test sees what an earlier
// one left behind.

#include "engine/audio/recording_audio.h"
#include "engine/sdk/analytics_local.h"
#include "engine/sdk/social_local.h"
#include "game/core/Singleton.h"
#include "game/progression/HiveUpgradeMgr.h"
#include "game/progression/UpgradeButtonUI.h"
#include "game/save/SaveMgr.h"
#include "game/services/DebugOptions.h"
#include "game/services/VeskGDPR.h"
#include "game/ui/SaveNotice.h"
#include "game/ui/UIPanelSettings.h"
#include "platform/debug_console.h"

inline void ResetGameStatics() {
    ResetSingletons();
    SaveMgr::ResetStaticState();
    SaveNotice::ResetStaticState();
    Settings::Unload();
    LocalAnalytics::Instance().Reset();
    LocalSocialSdk::Instance().Reset();
    RecordingAudio::Instance().Reset();
    HiveUpgradeMgr::InHiveUpgrade = false;
    UpgradeButtonUI::RewardedAdAvailable = nullptr;
    VeskGDPR::ResetStaticState();
    VeskStudios::UIPanelSettings::ResetStaticState();
    DebugOptions::ResetStaticState();
    DebugConsole::Reset();
}
