#pragma once
// A level scene built around the real bee and hive templates: the camera arm with the main camera
// (shake and post-processing), the effect managers, the state machine, a level catalogue whose one
// entry is written by the test, and the game manager. The shipped templates are copied into the
// test's temporary assets folder, so the test sees the game's own content.

#include <filesystem>
#include <string>
#include <vector>

#include "game/level/StartHive.h"
#include "platform/input.h"
#include "unit/game/level/level_fixture.h"

class BeeTest : public LevelSceneTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(LevelSceneTest::SetUp());
        std::filesystem::copy(std::filesystem::path(BEELINE_SOURCE_DIR) / "assets" / "prefabs",
                              root_ / "assets" / "prefabs",
                              std::filesystem::copy_options::recursive);
    }

    // The level content: the start marker (where the bee and hive stand) and the objects of the
    // level as JSON object entries (people, barrels, enemies, keys...).
    void LoadLevel(Vector3 start, const std::vector<std::string>& content,
                   const std::string& headshotMask = "256") {
        WriteTestLevel(start, content);
        LoadSceneFile("Level", R"({"objects": [
          {"name": "CameraArm", "position": [0, 3, -6], "rotation": [10, 0, 0],
           "components": [{"type": "CameraFollow"}], "children": [
            {"name": "Main Camera", "tag": "MainCamera", "components": [
              {"type": "Camera", "FieldOfView": 60}, {"type": "CameraShake"},
              {"type": "PostProcessVolume", "Profile": {
                "Overrides": ["ColorAdjustments", "DepthOfField"],
                "ColorAdjustments": {"Active": false, "Saturation": 0},
                "DepthOfField": {"Active": false}}}]}]},
          {"name": "GameStateMgr", "components": [{"type": "GameStateMgr"}]},
          {"name": "LevelController", "components": [{"type": "LevelController",
            "Levels": [{"TargetPrefab": "prefabs/levels/test_level.json", "Map": "Forest"}]}]},
          {"name": "StartingObjects", "children": [
            {"prefab": "prefabs/hive.json", "name": "Hive"},
            {"prefab": "prefabs/bee.json", "name": "Player"}]},
          {"name": "Effects", "components": [
            {"type": "EffectMgr"},
            {"type": "HeadshotController", "HeadshotPrefab": "prefabs/effects/headshot_text.json",
             "EmojiPrefab": "prefabs/effects/emoji.json", "TargetLayer": )" +
                                   headshotMask + R"(,
             "Emojis": ["emoji_laugh", "emoji_shock"]},
            {"type": "ObjectPooler", "pools": [
              {"tag": "Blood", "prefab": "prefabs/effects/blood.json", "size": 4},
              {"tag": "Impact", "prefab": "prefabs/effects/impact.json", "size": 2}]}]},
          {"name": "GameManager", "components": [{"type": "GameManager",
            "MainCamera": "@CameraArm/Main Camera#Camera", "CameraArm": "@CameraArm",
            "PlayerController": "@StartingObjects/Player/Bee#PlayerController",
            "StartingHive": "@StartingObjects/Hive#StartHive"}]}
        ]})");
        ASSERT_NO_FATAL_FAILURE(FindLevelObjects());
    }

    // A person of the shipped template at a position relative to the start marker's level.
    static std::string PersonAt(const std::string& name, Vector3 position) {
        return R"({"prefab": "prefabs/person.json", "name": ")" + name + R"(", "position": [)" +
               Triple(position) + "]}";
    }
    static std::string Prefab(const std::string& file, const std::string& name, Vector3 position) {
        return R"({"prefab": "prefabs/)" + file + R"(", "name": ")" + name + R"(", "position": [)" +
               Triple(position) + "]}";
    }

    // Starts the game and waits until the player may steer.
    void StartAndWaitForSteering() {
        StartGame();
        for (int i = 0; i < 120 && !steering_->AllowMovement(); ++i)
            Frames();
        ASSERT_TRUE(steering_->AllowMovement());
    }
};
