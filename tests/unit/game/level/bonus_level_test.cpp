// The bonus level controller's enemy placement in "FREE THE BEES": each spawn position in turn
// takes an enemy while its draw is within a chance that starts at 25 % and drops by 2.5 points
// with every enemy placed; and an ordinary level leaves the controller idle.

#include <vector>

#include "actors_fixture.h"
#include "game/level/BonusLevelMgr.h"
#include "game/level/Enemy.h"

namespace {

class BonusLevelTest : public ActorsTest {
protected:
    // A controller whose spawn positions are `count` points along +x.
    BonusLevelMgr& MakeController(int count) {
        GameObject* spawns = GameObject::Create("EnemySpawnPos");
        for (int i = 0; i < count; ++i) {
            GameObject* spot = GameObject::Create("Spawn");
            spot->GetTransform().SetParent(&spawns->GetTransform());
            spot->GetTransform().SetPosition(Vector3(static_cast<float>(3 * i), 0, 10));
        }
        BonusLevelMgr* controller =
            GameObject::Create("BonusLevelMgr")->AddComponent<BonusLevelMgr>();
        controller->EnemySpawnPos = &spawns->GetTransform();
        controller->EnemyPrefab = Template("prefabs/enemy.json");
        return *controller;
    }
};

TEST_F(BonusLevelTest, EnemiesTakeSpawnPositionsWhileTheirDrawIsWithinTheFallingChance) {
    struct Case {
        const char* name;
        int positions;
        std::vector<float> draws;  // repeated from the start when used up
        int placed;
    };
    const std::vector<Case> cases = {
        {"a source that always yields 0: the 11th still takes one, the 12th not", 12, {0}, 11},
        {"a source that always yields 0.3: none", 12, {0.3f}, 0},
        {"exactly 25 % takes the first, then 22.5 % is too little", 12, {0.25f}, 1},
        {"0.2 takes the first three (0.25, 0.225, 0.2)", 12, {0.2f}, 3},
        {"no spawn positions: none", 0, {0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = FindObjectsOfType<Enemy>().size();
        BonusLevelMgr& controller = MakeController(c.positions);
        std::size_t next = 0;
        controller.ActivateEnemies([&] { return c.draws[next++ % c.draws.size()]; });
        EXPECT_EQ(controller.Enemies, c.placed);
        EXPECT_EQ(FindObjectsOfType<Enemy>().size() - before, static_cast<std::size_t>(c.placed));
        EXPECT_EQ(next, static_cast<std::size_t>(c.positions)) << "one draw per position";
    }
}

TEST_F(BonusLevelTest, TheFirstPositionsInOrderGetTheEnemies) {
    BonusLevelMgr& controller = MakeController(4);
    const std::vector<float> draws = {0.9f, 0.1f, 0.9f, 0.0f};
    std::size_t next = 0;
    controller.ActivateEnemies([&] { return draws[next++]; });
    std::vector<float> xs;
    for (const Enemy* enemy : FindObjectsOfType<Enemy>())
        xs.push_back(enemy->GetTransform().Position().x);
    EXPECT_EQ(xs, (std::vector<float>{3, 9}));
}

TEST_F(BonusLevelTest, InAnOrdinaryLevelTheControllerStaysIdle) {
    GameObject* content = GameObject::Create("FreeTheBees");
    content->SetActive(false);
    BonusLevelMgr& controller = MakeController(12);
    controller._FreeTheBees = content;
    Frames(5);
    EXPECT_FALSE(content->ActiveSelf());
    EXPECT_EQ(controller.Enemies, 0);
    EXPECT_TRUE(FindObjectsOfType<Enemy>().empty());
}

}  // namespace
