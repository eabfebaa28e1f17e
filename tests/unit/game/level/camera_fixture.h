#pragma once
// The shipped level scene ("Forest", with its camera arm, camera stop, preview stage and the
// in-level screen of the shared canvas) on a copy of the shipped assets whose level table holds
// one level written by the test: a start marker (where the bee and the hive stand) and the
// level's objects.

#include <filesystem>
#include <string>
#include <vector>

#include "game/level/CameraFollow.h"
#include "platform/camera.h"
#include "unit/game/level/level_fixture.h"

class ForestLevelTest : public LevelSceneTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(LevelSceneTest::SetUp());
        CopyShippedAssets(root_ / "assets");
    }

    // Loads "Forest" with a level of `content` (JSON object entries) behind a start marker.
    void LoadForest(Vector3 start, const std::vector<std::string>& content) {
        WriteTestLevel(start, content);
        WriteAsset("data/levels.json", OnlyLevelTableJson(kTestLevel));
        SceneManager::LoadScene("Forest");
        Frames();
        ASSERT_NO_FATAL_FAILURE(FindLevelObjects());
        arm_ = manager_->CameraArm.Get();
        camera_ = manager_->MainCamera.Get();
        ASSERT_NE(arm_, nullptr) << "the game manager knows the camera arm";
        ASSERT_NE(camera_, nullptr);
    }

    static std::string PersonAt(const std::string& name, Vector3 position,
                                const std::string& type = "Biker") {
        return R"({"prefab": "prefabs/person.json", "name": ")" + name + R"(", "position": [)" +
               Triple(position) +
               R"(], "overrides": [{"path": "", "component": "Target", "Type": ")" + type +
               R"("}]})";
    }

    // Starts the game and waits until the player may steer.
    void StartAndWaitForSteering() {
        StartGame();
        ASSERT_TRUE(RunUntil([&] { return steering_->AllowMovement(); }, 3));
    }

    CameraFollow* arm_ = nullptr;
    Camera* camera_ = nullptr;
};
