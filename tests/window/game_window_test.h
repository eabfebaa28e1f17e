#pragma once
// A window test of the real game: the shipped assets, a fresh data folder of its own and fresh
// game statics, undone again (with the system clock back) when the test ends.

#include <filesystem>

#include "platform/clock.h"
#include "platform/storage.h"
#include "support/game_statics.h"
#include "support/temp_folder.h"
#include "window_harness.h"

namespace window_test {

class GameWindowTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        data_ = MakeTempFolder("beeline-window");
        ASSERT_FALSE(data_.empty()) << "could not make a temporary folder";
        Storage::SetAssetsFolder((std::filesystem::path(BEELINE_SOURCE_DIR) / "assets").string());
        Storage::SetDataFolder(data_.string());
        ResetGameStatics();
    }

    void TearDown() override {
        WindowTest::TearDown();
        ResetGameStatics();
        Clock::UseSystem();
        Storage::SetAssetsFolder("");
        Storage::SetDataFolder("");
        RemoveTempFolder(data_);
    }

    std::filesystem::path data_;
};

}  // namespace window_test
