#pragma once
// The shipped level scene ("Forest", with its camera arm, camera stop, preview stage and the
// in-level screen of the shared canvas) on a copy of the shipped assets whose level table holds
// one level written by the test: a start marker (where the bee and the hive stand) and the
// level's objects.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/GameManager.h"
#include "game/GameStateMgr.h"
#include "level/CameraFollow.h"
#include "level/PlayerController.h"
#include "level/PlayerMoveController.h"
#include "level/Target.h"
#include "platform/camera.h"
#include "platform/time.h"
#include "unit/game/game_fixture.h"

class ForestLevelTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        GameManager::ResetStaticFlags();
        std::filesystem::copy(std::filesystem::path(BEELINE_SOURCE_DIR) / "assets",
                              root_ / "assets",
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        SaveMgr::Load();
    }
    void TearDown() override {
        Time::SetTimeScale(1);
        GameManager::ResetStaticFlags();
        GameTest::TearDown();
    }

    // Loads "Forest" with a level of `content` (JSON object entries) behind a start marker.
    void LoadForest(Vector3 start, const std::vector<std::string>& content) {
        std::string children = R"({"name": "StartMarker", "position": [)" + Triple(start) + "]}";
        for (const std::string& entry : content)
            children += ",\n" + entry;
        WriteAsset("prefabs/levels/test_level.json",
                   R"({"root": {"name": "TestLevel", "children": [)" + children + "]}}");
        WriteAsset("data/levels.json",
                   R"({"root": {"name": "LevelController", "components": [{"type":
                   "LevelController", "Levels": [{"TargetPrefab":
                   "prefabs/levels/test_level.json", "Map": "Forest"}]}]}})");
        SceneManager::LoadScene("Forest");
        Frames();
        manager_ = FindObjectOfType<GameManager>();
        machine_ = FindObjectOfType<GameStateMgr>();
        bee_ = FindObjectOfType<PlayerController>();
        ASSERT_NE(manager_, nullptr);
        ASSERT_NE(machine_, nullptr);
        ASSERT_NE(bee_, nullptr);
        steering_ = bee_->PlayerMoveController.Get();
        arm_ = manager_->CameraArm.Get();
        camera_ = manager_->MainCamera.Get();
        ASSERT_NE(steering_, nullptr);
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

    // Taps the scene: the menu hands over to the game and the launch begins.
    void StartGame() {
        Frames(2);
        Press(Vector2(540, 600));
        Release();
    }
    // Starts the game and waits until the player may steer.
    void StartAndWaitForSteering() {
        StartGame();
        ASSERT_TRUE(RunUntil([&] { return steering_->AllowMovement; }, 3));
    }
    // Runs frames of 1/60 s until `done` holds or `seconds` of frames have run.
    template <class Done>
    bool RunUntil(Done done, double seconds = 10) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (done())
                return true;
            Frames();
        }
        return done();
    }

    Target* Person(const std::string& name) const {
        for (Target* target : FindObjectsOfType<Target>(true)) {
            if (target->Name() == name)
                return target;
        }
        return nullptr;
    }

    static std::string Triple(Vector3 v) {
        return std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z);
    }

    GameManager* manager_ = nullptr;
    GameStateMgr* machine_ = nullptr;
    PlayerController* bee_ = nullptr;
    PlayerMoveController* steering_ = nullptr;
    CameraFollow* arm_ = nullptr;
    Camera* camera_ = nullptr;
};
