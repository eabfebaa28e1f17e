/*
 * Gives each graphics test its own engine and a temporary assets folder. LoadScene writes a scene
 * file there and runs the frame that loads it; TearDown destroys the engine before resetting the
 * shared storage, hooks and log it ran with.
 */
#include "graphics_fixture.h"

#include <fstream>
#include <random>

#include "platform/log.h"
#include "platform/storage.h"
#include "platform/time.h"

void GraphicsTest::SetUp() {
    std::random_device device;
    assets_ = std::filesystem::temp_directory_path() /
              ("beeline-graphics-" + std::to_string(device()) + "-" + std::to_string(device()));
    std::filesystem::create_directories(assets_ / "scenes");
    Storage::SetAssetsFolder(assets_.string());
    Log::SetEchoToStderr(false);
    Log::Clear();
    ClearStartupHooks();
    engine_ = std::make_unique<Engine>();
    Frames(1);  // the first frame has no delta; every later one advances time
}

void GraphicsTest::TearDown() {
    engine_.reset();
    ClearStartupHooks();
    Storage::SetAssetsFolder("");
    Log::Clear();
    // With an error code, remove_all does not throw, so a failed clean-up cannot fail the test.
    std::error_code error;
    std::filesystem::remove_all(assets_, error);
}

void GraphicsTest::Frames(int count, double dt) {
    for (int i = 0; i < count; ++i)
        engine_->Frame(dt);
}

void GraphicsTest::LoadScene(const std::string& name, const std::string& json) {
    std::ofstream(assets_ / "scenes" / (name + ".json")) << json;
    SceneManager::LoadScene(name);
    Frames(1);
}
