#pragma once
// A fresh start of every static holder the game flow uses, so that no test sees what an earlier
// one left behind.

#include "engine/audio/recording_audio.h"
#include "engine/sdk/analytics_local.h"
#include "engine/sdk/social_local.h"
#include "game/core/Singleton.h"
#include "game/save/SaveMgr.h"
#include "game/ui/SaveNotice.h"

inline void ResetGameStatics() {
    ResetSingletons();
    SaveMgr::ResetStaticState();
    SaveNotice::ResetStaticState();
    Settings::Unload();
    LocalAnalytics::Instance().Reset();
    LocalSocialSdk::Instance().Reset();
    RecordingAudio::Instance().Reset();
}
