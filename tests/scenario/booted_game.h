#pragma once
// The real game booted in-process: the shipped scene and asset files, the real engine with the
// program's engine modules, the headless backend, a temporary persistent data folder, and a fresh
// start of every static holder. Start() is one start of the application; Restart() ends it and
// starts it again on the same data folder, as a second launch of the installed game would.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/engine_modules.h"
#include "backends/headless/headless_backend.h"
#include "engine/scene/engine.h"
#include "engine/sdk/analytics_local.h"
#include "game/flow/GameInit.h"
#include "game/flow/GameStateMgr.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/storage.h"
#include "platform/ui.h"
#include "support/engine_fixture.h"
#include "support/frames_until.h"
#include "support/game_statics.h"

class BootedGame : public ::testing::Test {
protected:
    void SetUp() override {
        data_ = MakeTempFolder("beeline-boot");
        ASSERT_FALSE(data_.empty()) << "could not make a temporary folder";
        Storage::SetAssetsFolder((std::filesystem::path(BEELINE_SOURCE_DIR) / "assets").string());
        Storage::SetDataFolder(data_.string());
        Log::SetEchoToStderr(false);
    }

    void TearDown() override {
        Stop();
        Storage::SetAssetsFolder("");
        Storage::SetDataFolder("");
        Log::SetEchoToStderr(true);
        RemoveTempFolder(data_);
    }

    // One start of the application: loads the boot scene in frame 1, as the program does.
    // `prepare` runs first, after the fresh start of the static holders (to set up the SDK
    // stand-ins' answers).
    void Start(const std::function<void()>& prepare = {}) {
        Stop();
        Log::Clear();
        ResetStatics();
        if (prepare)
            prepare();
        engine_ = std::make_unique<Engine>();
        InstallEngineModules(*engine_);
        engine_->SetScreenSize(1080, 1920);
        backend_ = std::make_unique<HeadlessBackend>(*engine_, 1.0 / 60.0);
        GameInit::RegisterBoot();
        SceneManager::LoadScene("Splash");
        Frame();
    }
    void Restart() { Start(); }

    void Stop() {
        backend_.reset();
        engine_.reset();
        ResetStatics();
    }

    static void ResetStatics() { ResetGameStatics(); }

    void Frame() { backend_->Frame(); }
    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            Frame();
    }
    // Runs frames until `done` holds; false when `limit` frames pass first.
    template <class F>
    bool Until(F done, int limit = 600) {
        return FramesUntil(limit, done, [&] { Frame(); });
    }
    bool UntilScene(const std::string& name) {
        return Until([&] { return SceneManager::ActiveSceneName() == name; });
    }
    // Boots and waits for the first level's menu to have settled.
    bool BootToMenu(const std::function<void()>& prepare = {}) {
        Start(prepare);
        return Until([] {
            const GameStateMgr* machine = FindObjectOfType<GameStateMgr>();
            return machine && machine->CurrentState == &machine->MenuState &&
                   !machine->InTransition;
        });
    }

    // --- the pointer, as the automation script's commands drive it ---
    void Press(Vector2 at) {
        backend_->SetPointer(true, at);
        Frame();
    }
    void Release() {
        backend_->SetPointer(false, backend_->PointerPosition());
        Frame();
    }
    void Tap(Vector2 at) {
        Press(at);
        Release();
    }
    // Taps the centre of the frontmost active UI element with this name.
    void TapUi(const std::string& name) {
        const std::optional<Vector2> centre = EventSystem::ElementCenter(name);
        ASSERT_TRUE(centre) << "no active UI element named " << name;
        Tap(*centre);
    }

    static GameStateMgr* Machine() { return FindObjectOfType<GameStateMgr>(); }
    static std::string StateName() {
        const GameStateMgr* machine = Machine();
        return machine ? std::string(machine->CurrentStateName()) : std::string();
    }

    // Product analytics progression events with this status text ("start", "complete").
    static int Progressions(const std::string& status) {
        int count = 0;
        for (const Json& event : LocalAnalytics::Instance().Events()) {
            if (event.value("service", "") == "product_analytics" &&
                event.value("name", "") == "progression" && event.value("status", "") == status) {
                ++count;
            }
        }
        return count;
    }

    std::filesystem::path data_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<HeadlessBackend> backend_;
};
