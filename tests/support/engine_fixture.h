#pragma once
// The parts every engine test fixture shares: a temporary folder for the test's files, the assets
// and data folders pointed into it, a quiet log, a fresh engine, frame runners, asset and scene
// writers, a pointer driven through the engine's input feed, and counts of logged lines.

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/scene/engine.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/storage.h"
#include "support/log_lines.h"
#include "support/temp_folder.h"

class EngineFixture : public ::testing::Test {
protected:
    // --- set-up and tear-down steps, called by the fixtures in the order they need ---
    // Makes this test's temporary folder (root_), named after `prefix`.
    void MakeRoot(const std::string& prefix) {
        root_ = MakeTempFolder(prefix);
        ASSERT_FALSE(root_.empty()) << "could not make a temporary folder for " << prefix;
    }
    // Makes `folder` with a scenes/ folder inside and uses it as the assets folder.
    void MakeAssetsFolder(const std::filesystem::path& folder) {
        std::filesystem::create_directories(folder / "scenes");
        UseAssetsFolder(folder);
    }
    // Uses an existing `folder` as the assets folder.
    void UseAssetsFolder(const std::filesystem::path& folder) {
        assets_ = folder;
        Storage::SetAssetsFolder(folder.string());
    }
    // Makes `folder` and uses it as the persistent data folder.
    static void MakeDataFolder(const std::filesystem::path& folder) {
        std::filesystem::create_directories(folder);
        Storage::SetDataFolder(folder.string());
    }
    // Keeps the log off stderr, empties it and forgets the startup hooks of an earlier test.
    static void QuietStart() {
        Log::SetEchoToStderr(false);
        Log::Clear();
        ClearStartupHooks();
    }
    // The common start: this test's temporary folder (named after `prefix`) as the assets folder,
    // a quiet log and a fresh engine.
    void StartEngineInTempAssets(const std::string& prefix) {
        ASSERT_NO_FATAL_FAILURE(MakeRoot(prefix));
        MakeAssetsFolder(root_);
        QuietStart();
        engine_ = std::make_unique<Engine>();
    }
    // Ends the engine and forgets the startup hooks its scenes registered.
    void StopEngine() {
        engine_.reset();
        ClearStartupHooks();
    }
    // Unsets the assets and data folders, lets the log echo again and removes the temporary
    // folder.
    void ReleaseFolders() {
        Storage::SetAssetsFolder("");
        Storage::SetDataFolder("");
        Log::SetEchoToStderr(true);
        RemoveTempFolder(root_);
    }

    // --- running ---
    // Runs `count` frames of `dt` real seconds each.
    void Frames(int count = 1, double dt = 1.0 / 60.0) {
        for (int i = 0; i < count; ++i)
            engine_->Frame(dt);
    }
    // Writes a file below the assets folder (folders made as needed).
    void WriteAsset(const std::string& relativePath, const std::string& text) {
        WriteTextFile(assets_ / relativePath, text);
    }
    // Writes scenes/<name>.json, requests it and runs the frame that loads it.
    void LoadSceneFile(const std::string& name, const std::string& json) {
        WriteAsset("scenes/" + name + ".json", json);
        SceneManager::LoadScene(name);
        Frames();
    }

    // --- the pointer, one frame per step ---
    void Press(Vector2 at) {
        pointer_ = at;
        engine_->SetPointer(true, at);
        Frames();
    }
    void Release() {
        engine_->SetPointer(false, pointer_);
        Frames();
    }
    void Tap(Vector2 at) {
        Press(at);
        Release();
    }

    std::filesystem::path root_;    // this test's temporary folder
    std::filesystem::path assets_;  // the assets folder in use
    std::unique_ptr<Engine> engine_;
    Vector2 pointer_{0, 0};
};
