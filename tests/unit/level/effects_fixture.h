#pragma once
// Shared setup for the feedback-effect tests: a fresh engine, temporary assets and data folders, a
// fresh save record, fresh singletons and an empty haptics record per test, and functions to write
// templates and run frames of a chosen length.

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "core/Singleton.h"
#include "engine/scene/engine.h"
#include "engine/sdk/haptics_standin.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/storage.h"
#include "save/SaveMgr.h"

class EffectsTest : public ::testing::Test {
protected:
    static constexpr double Frame60 = 1.0 / 60.0;

    void SetUp() override {
        std::random_device device;
        root_ = std::filesystem::temp_directory_path() /
                ("beeline-effects-" + std::to_string(device()) + "-" + std::to_string(device()));
        std::filesystem::create_directories(root_ / "assets" / "scenes");
        std::filesystem::create_directories(root_ / "data");
        Storage::SetAssetsFolder((root_ / "assets").string());
        Storage::SetDataFolder((root_ / "data").string());
        Log::SetEchoToStderr(false);
        Log::Clear();
        ClearStartupHooks();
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
        engine_.reset();
        ClearStartupHooks();
        ResetSingletons();
        SaveMgr::ResetStaticState();
        RecordingHaptics::Instance().Clear();
        Storage::SetAssetsFolder("");
        Storage::SetDataFolder("");
        Log::SetEchoToStderr(true);
        std::error_code error;
        std::filesystem::remove_all(root_, error);
    }

    void Frames(int count, double dt = Frame60) {
        for (int i = 0; i < count; ++i)
            engine_->Frame(dt);
    }

    void WriteAsset(const std::string& relativePath, const std::string& text) {
        const std::filesystem::path path = root_ / "assets" / relativePath;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }

    // Writes scenes/<name>.json, requests it and runs the frame that loads it.
    void LoadScene(const std::string& name, const std::string& json) {
        WriteAsset("scenes/" + name + ".json", json);
        SceneManager::LoadScene(name);
        Frames(1);
    }

    static bool Logged(LogLevel level, const std::string& fragment) {
        return Log::Contains(level, fragment);
    }

    std::filesystem::path root_;
    std::unique_ptr<Engine> engine_;
};
