// LevelLoader: one load at a time, the time scale around a load, and a single surviving loader.

#include <string>

#include "game/flow/LevelLoader.h"
#include "game_fixture.h"

namespace {

// Holds three scenes with one object each and records the name of every scene loaded. The tests
// request loads, run frames until DidStartLevelLoad clears, then compare that record with the
// active scene.
class LevelLoaderTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        WriteAsset("scenes/A.json", R"({"objects": [{"name": "InA"}]})");
        WriteAsset("scenes/B.json", R"({"objects": [{"name": "InB"}]})");
        LoadSceneFile("Start", R"({"objects": [{"name": "InStart"}]})");
        // Subscribed after Start has loaded, so loads_ begins empty and holds only what a test
        // causes.
        SceneManager::OnSceneLoaded().Subscribe(
            [this](const std::string& name) { loads_.push_back(name); });
        loader_ = LevelLoader::Instance();
        ASSERT_NE(loader_, nullptr);
    }

    // Runs frames until the loader is idle again (at most `limit`).
    void UntilIdle(int limit = 10) {
        // The limit keeps a load that never finishes from hanging the run; the flag is then still
        // set and the caller's checks fail.
        for (int i = 0; i < limit && loader_->DidStartLevelLoad; ++i)
            Frames();
    }

    LevelLoader* loader_ = nullptr;
    std::vector<std::string> loads_;
};

TEST_F(LevelLoaderTest, TwoRequestsInOneFrameLoadOnlyTheFirstScene) {
    loader_->LoadLevel("A");
    // The first call has already set DidStartLevelLoad, so this one is dropped.
    loader_->LoadLevel("B");
    EXPECT_TRUE(loader_->DidStartLevelLoad);
    UntilIdle();

    EXPECT_EQ(SceneManager::ActiveSceneName(), "A");
    EXPECT_EQ((std::vector<std::string>{"A"}), loads_);
    // The extra frames would reveal a request for B that had been queued instead of dropped.
    Frames(3);
    EXPECT_EQ(loads_.size(), 1u);
}

TEST_F(LevelLoaderTest, NextRequestIsAcceptedOnceTheSceneHasLoaded) {
    loader_->LoadLevel("A");
    UntilIdle();
    // The finished load has to clear the flag, or the request for B would be dropped like any
    // other made during a load.
    ASSERT_FALSE(loader_->DidStartLevelLoad);

    loader_->LoadLevel("B");
    UntilIdle();

    EXPECT_EQ(SceneManager::ActiveSceneName(), "B");
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), loads_);
    EXPECT_EQ(LevelLoader::Instance(), loader_) << "the loader survives the loads";
}

TEST_F(LevelLoaderTest, LoadLevelRestoresTheTimeScaleAtOnce) {
    Time::SetTimeScale(0.2f);
    loader_->LoadLevel("A");
    // Checked before any frame runs: the reset happens inside the call, not when the scene
    // arrives.
    EXPECT_EQ(Time::TimeScale(), 1.0f);
}

TEST_F(LevelLoaderTest, ReloadAtReducedTimeScaleRunsTheNewSceneAtOne) {
    Time::SetTimeScale(0.2f);

    loader_->ReloadLevel();
    EXPECT_EQ(Time::TimeScale(), 0.2f) << "the reload itself leaves the time scale alone";
    // Unlike LoadLevel, ReloadLevel keeps 0.2 until the load; the scale is 1 only once the scene
    // is in.
    UntilIdle();

    EXPECT_EQ((std::vector<std::string>{"Start"}), loads_);
    EXPECT_EQ(Time::TimeScale(), 1.0f);
}

// Both kinds of request share one flag, so a running reload blocks a load and a second reload
// alike. Start is recorded once.
TEST_F(LevelLoaderTest, RequestWhileReloadingIsDropped) {
    loader_->ReloadLevel();
    loader_->LoadLevel("B");
    loader_->ReloadLevel();
    UntilIdle();

    EXPECT_EQ((std::vector<std::string>{"Start"}), loads_);
}

TEST_F(LevelLoaderTest, SceneThatIsNotInTheBuildIsReportedAndTheLoaderStaysUsable) {
    loader_->LoadLevel("Nowhere");
    UntilIdle();
    // No scene arrives to end this load, so the failure itself must clear the flag. Otherwise the
    // request for A below would be dropped.
    EXPECT_FALSE(loader_->DidStartLevelLoad);
    EXPECT_GE(CountLevel(LogLevel::Error), 1);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Start");

    loader_->LoadLevel("A");
    UntilIdle();
    EXPECT_EQ(SceneManager::ActiveSceneName(), "A");
}

TEST_F(LevelLoaderTest, LoaderPlacedInALaterSceneDestroysItselfAndTheFirstOneStays) {
    LoadSceneFile("WithLoader",
                  R"({"objects": [{"name": "Loader", "components": [{"type": "LevelLoader"}]}]})");
    // The frame lets the newcomer's destruction complete before the loaders are counted.
    Frames();

    EXPECT_EQ(FindObjectsOfType<LevelLoader>().size(), 1u);
    EXPECT_EQ(LevelLoader::Instance(), loader_);
    // The newcomer's whole object goes, not just its component.
    EXPECT_EQ(GameObject::Find("Loader"), nullptr);
}

}  // namespace
