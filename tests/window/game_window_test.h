#pragma once
// A window test of the real game: the shipped assets, a fresh data folder of its own and fresh
// game statics, undone again (with the system clock back) when the test ends.

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/clock.h"
#include "platform/storage.h"
#include "platform/ui.h"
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

    // Keeps the window's picture as `name` in the folder BEELINE_SCREENSHOTS names, if any.
    void KeepPicture(const std::string& name) const {
        const char* folder = std::getenv("BEELINE_SCREENSHOTS");
        if (!folder || !*folder)
            return;
        std::string error;
        EXPECT_TRUE(window_->SaveScreenshot((std::filesystem::path(folder) / name).string(), error))
            << error;
    }

    // The screen box of `rect` in pixels: left, bottom, right, top.
    static std::array<int, 4> PixelsOf(const RectTransform& rect) {
        const auto corners = rect.GetWorldCorners();
        return {static_cast<int>(corners[0].x), static_cast<int>(corners[0].y),
                static_cast<int>(corners[2].x), static_cast<int>(corners[2].y)};
    }

    std::filesystem::path data_;
};

}  // namespace window_test
