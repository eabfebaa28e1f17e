/*
 * Gives each test its own engine and folders and takes them away afterwards. SetUp points Storage
 * at new folders, clears the log and the statics, and only then creates the engine; TearDown
 * destroys the engine first and then undoes the rest. Tests advance the game through Frames, and
 * the scene and pointer helpers run a frame themselves, so their effect has been processed when
 * they return.
 */
#pragma once
// A fresh engine (with the user-interface module) per test, a temporary assets folder for scene and
// template files, a temporary persistent data folder, and a fresh start of every static holder the
// game flow uses.

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Singleton.h"
#include "engine/scene/engine.h"
#include "engine/sdk/analytics_local.h"
#include "engine/sdk/social_local.h"
#include "engine/ui/ui_system.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/storage.h"
#include "platform/time.h"
#include "save/SaveMgr.h"

class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device device;
        // Two random numbers in the name keep test processes that run at the same time out of each
        // other's folders.
        root_ = std::filesystem::temp_directory_path() /
                ("beeline-game-" + std::to_string(device()) + "-" + std::to_string(device()));
        std::filesystem::create_directories(root_ / "assets" / "scenes");
        std::filesystem::create_directories(root_ / "data");
        Storage::SetAssetsFolder((root_ / "assets").string());
        Storage::SetDataFolder((root_ / "data").string());
        Log::SetEchoToStderr(false);
        Log::Clear();
        ClearStartupHooks();
        // Statics outlive an engine, so they are reset on both sides of a test: here against what
        // ran earlier in the process, in TearDown against what this test left.
        ResetStatics();
        engine_ = std::make_unique<Engine>();
        ui::Install(*engine_);
        engine_->SetScreenSize(1080, 1920);
    }

    void TearDown() override {
        // The engine goes first, while the temporary folders are still set, so whatever its
        // objects do on destruction happens before the statics are reset and the folders removed.
        engine_.reset();
        ClearStartupHooks();
        ResetStatics();
        Storage::SetAssetsFolder("");
        Storage::SetDataFolder("");
        Log::SetEchoToStderr(true);
        std::error_code error;
        // With an error code this overload reports a failed removal instead of throwing, so a
        // leftover file does not fail the test.
        std::filesystem::remove_all(root_, error);
    }

    static void ResetStatics() {
        ResetSingletons();
        SaveMgr::ResetStaticState();
        Settings::Unload();
        LocalAnalytics::Instance().Reset();
        LocalSocialSdk::Instance().Reset();
    }

    void Frames(int count = 1) {
        for (int i = 0; i < count; ++i)
            engine_->Frame(1.0 / 60.0);
    }

    void WriteAsset(const std::string& relativePath, const std::string& text) {
        const std::filesystem::path path = root_ / "assets" / relativePath;
        std::filesystem::create_directories(path.parent_path());
        // The temporary stream closes at the end of this statement, so the text is written out
        // before a caller asks for the file.
        std::ofstream(path) << text;
    }

    // Writes scenes/<name>.json, requests it and runs the frame that loads it.
    void LoadSceneFile(const std::string& name, const std::string& json) {
        WriteAsset("scenes/" + name + ".json", json);
        SceneManager::LoadScene(name);
        Frames();
    }

    // --- the pointer, one frame per step ---
    void Press(Vector2 at) {
        // Kept so that Release() lets go at the place of the last press.
        pointer_ = at;
        engine_->SetPointer(true, at);
        Frames();
    }
    void Release() {
        engine_->SetPointer(false, pointer_);
        Frames();
    }

    static int CountLog(LogLevel level, const std::string& text) {
        int count = 0;
        for (const LogEntry& entry : Log::Entries()) {
            if (entry.Level == level && entry.Text == text)
                ++count;
        }
        return count;
    }
    static int CountLevel(LogLevel level) {
        int count = 0;
        for (const LogEntry& entry : Log::Entries())
            count += entry.Level == level ? 1 : 0;
        return count;
    }

    std::filesystem::path root_;
    std::unique_ptr<Engine> engine_;
    Vector2 pointer_{0, 0};
};
