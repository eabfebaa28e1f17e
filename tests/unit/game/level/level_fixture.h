#pragma once
// Shared parts of the fixtures that play a level scene over the real templates: a level file
// written by the test (a start marker, where the bee and the hive stand, and the level's objects),
// the objects the tests drive, and runners for the start of the game and for waiting on a
// condition.

#include <string>
#include <vector>

#include "game/flow/GameManager.h"
#include "game/flow/GameStateMgr.h"
#include "game/level/PlayerController.h"
#include "game/level/PlayerMoveController.h"
#include "game/level/Target.h"
#include "platform/time.h"
#include "support/frames_until.h"
#include "support/level_files.h"
#include "unit/game/flow/game_fixture.h"

class LevelSceneTest : public GameFlowTest {
protected:
    // The level template the test writes, relative to the assets folder.
    static constexpr const char* kTestLevel = "prefabs/levels/test_level.json";

    void TearDown() override {
        Time::SetTimeScale(1);
        GameFlowTest::TearDown();
    }

    // Writes the test's level template (kTestLevel): the start marker at `start`, then `content`
    // (JSON object entries: people, barrels, enemies, keys...).
    void WriteTestLevel(Vector3 start, const std::vector<std::string>& content) {
        std::vector<std::string> children = {R"({"name": "StartMarker", "position": [)" +
                                             Triple(start) + "]}"};
        children.insert(children.end(), content.begin(), content.end());
        WriteAsset(kTestLevel, LevelTemplateJson("TestLevel", children));
    }

    // Finds the loaded scene's game manager, state machine, bee and its steering.
    void FindLevelObjects() {
        manager_ = FindObjectOfType<GameManager>();
        machine_ = FindObjectOfType<GameStateMgr>();
        bee_ = FindObjectOfType<PlayerController>();
        ASSERT_NE(manager_, nullptr);
        ASSERT_NE(machine_, nullptr);
        ASSERT_NE(bee_, nullptr);
        steering_ = bee_->PlayerMoveController.Get();
        ASSERT_NE(steering_, nullptr);
    }

    // Taps the scene outside the interface: the menu hands over to the game and the launch
    // begins.
    void StartGame() {
        Frames(2);
        Press(Vector2(540, 600));
        Release();
    }
    // Runs frames of 1/60 s until `done` holds or `seconds` of frames have run.
    template <class Done>
    bool RunUntil(Done done, double seconds = 10) {
        return FramesUntil(FramesIn(seconds), done, [&] { Frames(); });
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

    PlayerController* bee_ = nullptr;
    PlayerMoveController* steering_ = nullptr;
};
