#pragma once
// A fresh temporary persistent data folder per test, captured log, and a fresh start of the save
// owner, the tuning values and the stored settings.

#include "engine/sdk/remote_variables.h"
#include "game/config/ConfigManager.h"
#include "game/save/SaveMgr.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/storage.h"
#include "support/log_lines.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

class SaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = MakeTempFolder("beeline-save");
        ASSERT_FALSE(root_.empty()) << "could not make a temporary folder";
        Storage::SetDataFolder(root_.string());
        Storage::ClearWriteFailures();
        Settings::Unload();
        Log::SetEchoToStderr(false);
        Log::Clear();
        Restart();
        ConfigManager::Configs = ConfigVariables();
        LocalRemoteVariables::Instance().ServeNothing();
    }

    void TearDown() override {
        Storage::ClearWriteFailures();
        Restart();
        Settings::Unload();
        Storage::SetDataFolder("");
        LocalRemoteVariables::Instance().ServeAssetFile();
        Clock::UseSystem();
        RemoveTempFolder(root_);
        Log::SetEchoToStderr(true);
    }

    // What a new start of the application sees: no record in memory, settings read anew.
    static void Restart() {
        SaveMgr::ResetStaticState();
        Settings::Unload();
    }

    std::string DataFolder() const { return root_.string(); }

    static std::vector<std::uint8_t> FileBytes(const std::string& path) {
        return Storage::ReadAllBytes(path).value_or(std::vector<std::uint8_t>{});
    }

    static std::vector<std::string> Errors() { return LoggedTexts(LogLevel::Error); }

    std::filesystem::path root_;
};
