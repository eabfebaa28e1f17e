#pragma once
// A fresh temporary persistent data folder per test, captured log, and a fresh start of the save
// owner, the tuning values and the stored settings.

#include "game/config/ConfigManager.h"
#include "engine/sdk/remote_variables.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/storage.h"
#include "game/save/SaveMgr.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

class SaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "beeline-save-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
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
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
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

    static std::vector<std::string> Errors() {
        std::vector<std::string> errors;
        for (const LogEntry& entry : Log::Entries()) {
            if (entry.Level == LogLevel::Error)
                errors.push_back(entry.Text);
        }
        return errors;
    }

    std::filesystem::path root_;
};
