#pragma once
// A fresh temporary folder used as the persistent data folder for the length of one test.

#include "platform/log.h"
#include "platform/storage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class TempDataFolder : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "beeline-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        Storage::SetDataFolder((root_ / "data").string());
        Storage::ClearWriteFailures();
        Log::SetEchoToStderr(false);
        Log::Clear();
    }

    void TearDown() override {
        Storage::ClearWriteFailures();
        Storage::SetDataFolder("");
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
        Log::SetEchoToStderr(true);
    }

    // The data folder of this test.
    std::string Data() const { return (root_ / "data").string(); }
    // A path inside the temporary folder but outside the data folder.
    std::string Outside(const std::string& name) const { return (root_ / name).string(); }

    std::filesystem::path root_;
};
