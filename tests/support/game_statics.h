/*
 * Puts process-wide state back to a starting point in one call: singletons and the save holder
 * first, then the local SDK services, then the game's own service flags and settings. Statics live
 * as long as the test process, so a fixture has to call this itself between tests.
 */
#pragma once
// A fresh start of every static holder the game flow uses, so that no test sees what an earlier
// one left behind.

#include "engine/audio/recording_audio.h"
#include "engine/sdk/analytics_local.h"
#include "engine/sdk/local_ads.h"
#include "engine/sdk/remote_variables.h"
#include "engine/sdk/social_local.h"
#include "engine/sdk/store_review_local.h"
#include "game/config/ConfigManager.h"
#include "game/config/SDKSettings.h"
#include "game/core/Singleton.h"
#include "game/progression/HiveUpgradeMgr.h"
#include "game/progression/UpgradeButtonUI.h"
#include "game/save/SaveMgr.h"
#include "game/services/AdManager.h"
#include "game/services/Analytics.h"
#include "game/services/CrossPromoView.h"
#include "game/services/DebugOptions.h"
#include "game/services/InAppReview.h"
#include "game/services/VeskGDPR.h"
#include "game/ui/SaveNotice.h"
#include "game/ui/UIPanelSettings.h"
#include "platform/debug_console.h"
#include "platform/log.h"

inline void ResetGameStatics() {
    ResetSingletons();
    SaveMgr::ResetStaticState();
    SaveNotice::ResetStaticState();
    Settings::Unload();
    LocalAnalytics::Instance().Reset();
    LocalSocialSdk::Instance().Reset();
    RecordingAudio::Instance().Reset();
    LocalAdNetwork::Instance().Reset();
    LocalStoreReview::Instance().Reset();
    // Remote variables are switched back to serving the asset file, where the neighbouring
    // services are reset.
    LocalRemoteVariables::Instance().ServeAssetFile();
    AdManager::ResetStaticState();
    Analytics::ResetStaticState();
    InAppReview::ResetStaticState();
    CrossPromoView::ResetStaticState();
    ConfigManager::Configs = ConfigVariables();
    // Leaves the holder empty, unlike Configs above, which gets a default-constructed value.
    SDKSettings::Settings.reset();
    Log::ClearSecrets();
    // A test that ended during a hive upgrade would otherwise leave this true for the next one.
    HiveUpgradeMgr::InHiveUpgrade = false;
    UpgradeButtonUI::RewardedAdAvailable = nullptr;
    VeskGDPR::ResetStaticState();
    VeskStudios::UIPanelSettings::ResetStaticState();
    DebugOptions::ResetStaticState();
    DebugConsole::Reset();
}
