#pragma once
// Shared setup for the feedback-effect tests: a fresh engine, temporary assets and data folders, a
// fresh save record, fresh singletons and an empty haptics record per test, and functions to write
// templates and run frames of a chosen length.

#include <string>

#include "game/core/Singleton.h"
#include "engine/sdk/haptics_standin.h"
#include "platform/random.h"
#include "game/save/SaveMgr.h"
#include "support/engine_fixture.h"

class EffectsTest : public EngineFixture {
protected:
    static constexpr double Frame60 = 1.0 / 60.0;

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(MakeRoot("beeline-effects"));
        MakeAssetsFolder(root_ / "assets");
        MakeDataFolder(root_ / "data");
        QuietStart();
        ResetSingletons();
        SaveMgr::ResetStaticState();
        SaveMgr::Data = SaveData{};
        RecordingHaptics::Instance().Clear();
        RecordingHaptics::Instance().SetHapticsSupported(true);
        Random::InitState(7);
        engine_ = std::make_unique<Engine>();
        engine_->SetScreenSize(1080, 1920);
        Frames(1);  // the first frame has no delta; every later one advances time
    }

    void TearDown() override {
        StopEngine();
        ResetSingletons();
        SaveMgr::ResetStaticState();
        RecordingHaptics::Instance().Clear();
        ReleaseFolders();
    }

    // Writes scenes/<name>.json, requests it and runs the frame that loads it.
    void LoadScene(const std::string& name, const std::string& json) { LoadSceneFile(name, json); }

    static bool Logged(LogLevel level, const std::string& fragment) {
        return Log::Contains(level, fragment);
    }
};
