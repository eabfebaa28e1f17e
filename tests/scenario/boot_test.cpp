// The boot sequence and scene changes on the real scene files, in-process.

#include <filesystem>
#include <limits>
#include <string>

#include "booted_game.h"
#include "game/flow/LevelController.h"
#include "game/flow/LevelLoader.h"
#include "platform/time.h"
#include "support/level_files.h"

namespace {

class Boot : public BootedGame {};

TEST_F(Boot, FreshInstallBootsToTheFirstLevelsMenuWithOneLaunchSaved) {
    ASSERT_TRUE(BootToMenu());

    EXPECT_EQ(SceneManager::ActiveSceneName(), "Forest");
    EXPECT_EQ(StateName(), "MenuState");
    ASSERT_TRUE(SaveMgr::Data);
    EXPECT_EQ(SaveMgr::Data->LaunchCount, 1);
    EXPECT_TRUE(std::filesystem::is_regular_file(data_ / "Save_v10.Data"));
    EXPECT_EQ(CountLog(LogLevel::Info, "SDK Settings Loaded"), 1);
    EXPECT_EQ(CountLog(LogLevel::Info, "All Initializations Complete. Loading scene"), 1);
    EXPECT_EQ(Time::TargetFrameRate(), 60);
    EXPECT_TRUE(ProductAnalytics::IsInitialized());
    EXPECT_EQ(LocalSocialSdk::Instance().Activations, 1) << "activated once initialised";
}

TEST_F(Boot, SecondLaunchCountsTwoFromTheFileOnDisk) {
    ASSERT_TRUE(BootToMenu());
    // The data folder is kept, so the count of 1 saved by the first launch becomes 2 here.
    Restart();
    ASSERT_TRUE(UntilScene("Forest"));

    ASSERT_TRUE(SaveMgr::Data);
    EXPECT_EQ(SaveMgr::Data->LaunchCount, 2);
    // Drops the copy in memory so that the value checked below has to come from the file.
    SaveMgr::ResetStaticState();
    SaveMgr::Load();
    EXPECT_EQ(SaveMgr::Data->LaunchCount, 2) << "saved, not just counted";
}

TEST_F(Boot, ALaunchCountAtItsLargestStaysThere) {
    Storage::SetDataFolder(data_.string());
    SaveMgr::Load();
    // Planted on disk before the first Start(): one more launch would overflow the int, so the
    // count has to hold at this value through both launches below.
    SaveMgr::Data->LaunchCount = std::numeric_limits<int>::max();
    SaveMgr::Save();
    SaveMgr::ResetStaticState();

    ASSERT_TRUE(BootToMenu());
    EXPECT_EQ(SaveMgr::Data->LaunchCount, std::numeric_limits<int>::max());
    Restart();
    ASSERT_TRUE(UntilScene("Forest"));
    EXPECT_EQ(SaveMgr::Data->LaunchCount, std::numeric_limits<int>::max());
}

TEST_F(Boot, ABootSceneWithoutItsSplashControllerStillLoadsTheLevelAndSaysWhy) {
    // Inside the temporary folder, so TearDown removes the copy too and the shipped assets stay
    // untouched.
    const std::filesystem::path assets = data_ / "assets-copy";
    CopyShippedAssets(assets);
    WriteTextFile(assets / "scenes/Splash.json", R"({"objects": [
        {"name": "GameInit", "components": [{"type": "GameInit"}]},
        {"prefab": "data/levels.json", "name": "LevelController"}]})");
    // Has to come before Start(), which requests the boot scene and runs its first frame.
    Storage::SetAssetsFolder(assets.string());

    Start();
    ASSERT_TRUE(UntilScene("Forest"));
    EXPECT_EQ(CountLog(LogLevel::Error,
                       "The boot scene has no active SplashController: loading the current level"),
              1);
}

TEST_F(Boot, BootComponentAndLoaderSurviveTheLoadAndTheBootSceneIsGone) {
    ASSERT_TRUE(BootToMenu());

    EXPECT_EQ(FindObjectsOfType<GameInit>().size(), 1u);
    EXPECT_TRUE(GameInit::Instance);
    EXPECT_EQ(FindObjectsOfType<LevelLoader>().size(), 1u);
    EXPECT_EQ(GameObject::Find("SplashController"), nullptr);
    EXPECT_EQ(FindObjectsOfType<LevelController>().size(), 1u) << "only the level scene's";
}

TEST_F(Boot, ReloadingTheBootSceneDestroysTheSecondBootComponentAndLoadsTheLevelAgain) {
    ASSERT_TRUE(BootToMenu());
    // Kept to tell which component survives; the count alone would also be 1 if the new one had
    // replaced the old.
    Ref<GameInit> first = GameInit::Instance;
    const int launches = SaveMgr::Data->LaunchCount;
    // Without this the line logged by the first boot would make the count below 2.
    Log::Clear();

    LevelLoader::Instance()->LoadLevel("Splash");
    ASSERT_TRUE(UntilScene("Splash"));
    Frame();
    EXPECT_EQ(FindObjectsOfType<GameInit>().size(), 1u) << "the second one destroyed itself";
    EXPECT_EQ(GameInit::Instance, first);
    ASSERT_TRUE(UntilScene("Forest"));

    EXPECT_EQ(CountLog(LogLevel::Info, "All Initializations Complete. Loading scene"), 1);
    EXPECT_EQ(SaveMgr::Data->LaunchCount, launches) << "the boot steps did not run again";
    EXPECT_EQ(LocalSocialSdk::Instance().InitCalls, 1);
    EXPECT_TRUE(Until([] { return StateName() == "MenuState"; }));
}

TEST_F(Boot, TwoLoadRequestsInOneFrameLoadOneScene) {
    ASSERT_TRUE(BootToMenu());
    int loads = 0;
    // Subscribed after the boot, so only the loads requested below are counted.
    SceneManager::OnSceneLoaded().Subscribe([&loads](const std::string&) { ++loads; });

    LevelLoader::Instance()->LoadLevel("Forest");
    // No frame runs between the two requests, so this one arrives while the first is pending and
    // is dropped.
    LevelLoader::Instance()->LoadLevel("Splash");
    Frames(5);

    EXPECT_EQ(loads, 1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Forest");
    EXPECT_FALSE(LevelLoader::Instance()->DidStartLevelLoad) << "the next request is accepted";
}

TEST_F(Boot, RestartRequestedInSlowMotionRunsTheNewSceneAtNormalSpeed) {
    ASSERT_TRUE(BootToMenu());
    Time::SetTimeScale(0.2f);

    LevelLoader::Instance()->ReloadLevel();
    // A fixed number of frames, because Forest is already active and waiting for its name could
    // end before the reload happened.
    Frames(3);

    EXPECT_EQ(SceneManager::ActiveSceneName(), "Forest");
    EXPECT_EQ(Time::TimeScale(), 1.0f);
    EXPECT_TRUE(Until([] { return StateName() == "MenuState"; }));
}

TEST_F(Boot, SocialSdkThatFailsToStartIsReportedAndTheBootGoesOn) {
    // Set through the hook because Start() resets the static holders first; only one frame has run
    // when it returns, so the error must be logged in that frame.
    Start([] { LocalSocialSdk::Instance().FailInit = true; });

    EXPECT_EQ(CountLog(LogLevel::Error, "Failed to initialize the Social SDK"), 1);
    EXPECT_TRUE(UntilScene("Forest"));
}

}  // namespace
