#pragma once
// A fresh temporary folder used as the persistent data folder for the length of one test.

#include "platform/log.h"
#include "platform/storage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/temp_folder.h"

class TempDataFolder : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = MakeTempFolder("beeline-test");
        ASSERT_FALSE(root_.empty());
        Storage::SetDataFolder((root_ / "data").string());
        Storage::ClearWriteFailures();
        Log::SetEchoToStderr(false);
        Log::Clear();
    }

    void TearDown() override {
        Storage::ClearWriteFailures();
        Storage::SetDataFolder("");
        RemoveTempFolder(root_);
        Log::SetEchoToStderr(true);
    }

    // The data folder of this test.
    std::string Data() const { return (root_ / "data").string(); }
    // A path inside the temporary folder but outside the data folder.
    std::string Outside(const std::string& name) const { return (root_ / name).string(); }

    std::filesystem::path root_;
};
