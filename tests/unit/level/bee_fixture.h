#pragma once
// A level scene built around the real bee and hive templates: the camera arm with the main camera
// (shake and post-processing), the effect managers, the state machine, a level catalogue whose one
// entry is written by the test, and the game manager. The shipped templates are copied into the
// test's temporary assets folder, so the test sees the game's own content.

#include <filesystem>
#include <string>
#include <vector>

#include "game/GameManager.h"
#include "game/GameStateMgr.h"
#include "level/PlayerController.h"
#include "level/PlayerMoveController.h"
#include "level/StartHive.h"
#include "level/Target.h"
#include "platform/input.h"
#include "platform/time.h"
#include "unit/game/game_fixture.h"

class BeeTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        GameManager::ResetStaticFlags();
        std::filesystem::copy(std::filesystem::path(BEELINE_SOURCE_DIR) / "assets" / "prefabs",
                              root_ / "assets" / "prefabs",
                              std::filesystem::copy_options::recursive);
        SaveMgr::Load();
    }
    void TearDown() override {
        Time::SetTimeScale(1);
        GameManager::ResetStaticFlags();
        GameTest::TearDown();
    }

    // The level content: the start marker (where the bee and hive stand) and the objects of the
    // level as JSON object entries (people, barrels, enemies, keys...).
    void LoadLevel(Vector3 start, const std::vector<std::string>& content,
                   const std::string& headshotMask = "256") {
        std::string children = "{\"name\": \"StartMarker\", \"position\": [" + Triple(start) + "]}";
        for (const std::string& entry : content)
            children += ",\n" + entry;
        WriteAsset("prefabs/levels/test_level.json",
                   "{\"root\": {\"name\": \"TestLevel\", \"children\": [" + children + "]}}");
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
        manager_ = FindObjectOfType<GameManager>();
        machine_ = FindObjectOfType<GameStateMgr>();
        bee_ = FindObjectOfType<PlayerController>();
        ASSERT_NE(manager_, nullptr);
        ASSERT_NE(machine_, nullptr);
        ASSERT_NE(bee_, nullptr);
        steering_ = bee_->PlayerMoveController.Get();
        ASSERT_NE(steering_, nullptr);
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

    // Taps outside the interface: the menu hands over to the game and the launch begins.
    void StartGame() {
        Frames(2);
        Press(Vector2(540, 600));
        Release();
    }
    // Starts the game and waits until the player may steer.
    void StartAndWaitForSteering() {
        StartGame();
        for (int i = 0; i < 120 && !steering_->AllowMovement; ++i)
            Frames();
        ASSERT_TRUE(steering_->AllowMovement);
    }
    // Runs frames until `done` holds or `seconds` of frames (at 60 per second) have run.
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
};
