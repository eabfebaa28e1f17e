#pragma once
// Turns the bonus scene into the bonus level chosen by GameManager::BonusType: "HOTDOG HEAVEN", a
// crowd of people to sting that ends when the last one falls, or "FREE THE BEES", explosive cages
// to fly into with enemies placed at random among them, which ends when every cage has gone off.
// It keeps the progress fraction that the bonus level banner shows. In an ordinary level (the
// flag GameManager::BonusLevel clear) it does nothing at all.

#include <functional>
#include <string_view>
#include <vector>

#include "game/core/Singleton.h"
#include "platform/event.h"
#include "platform/fields.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/scene.h"

class Explode;

class BonusLevelMgr : public Singleton<BonusLevelMgr> {
public:
    static constexpr std::string_view FullTypeName = "BonusLevelMgr";

    Event<> OnProgressIncreased;        // raised whenever PercentProgress changes
    Ref<GameObject> EnemyPrefab;        // the enemy placed in the free-the-bees variant
    Ref<GameObject> _FreeTheBees;       // the free-the-bees content, inactive until chosen
    Ref<Transform> EnemySpawnPos;       // its children are the candidate enemy positions, in order
    std::vector<Ref<Explode>> AllBees;  // the cages of the free-the-bees variant
    Ref<GameObject> _HotdogHeaven;      // the hotdog content, inactive until chosen
    float PercentProgress = 0;          // progress from 0 to 1
    int Enemies = 0;                    // enemies placed so far

    void Fields(FieldVisitor& f) override;

    // Waits for the end of the frame (every other component of the scene is set up by then),
    // activates the chosen variant, puts the bonus level banner in place of the in-level screen
    // and counts the bonus level for the missions.
    Routine StartBonusLevel();
    // Sets up the variant of GameManager::BonusType.
    void ActivateLevel();
    // Places the enemies of the free-the-bees variant with the game's random generator.
    void ActivateEnemies();
    // The same with the draws taken from `draw` (each uniform in [0, 1]): each spawn position in
    // turn gets an enemy when its draw is at most EnemyChance(Enemies).
    void ActivateEnemies(const std::function<float()>& draw);
    // The chance of a spawn position once `placed` enemies stand: 25 % less 2.5 points each.
    static float EnemyChance(int placed);
    // A cage went off: counts it, and the last one ends the level.
    void IncreaseFreeBeeProgress();
    // A person fell in the hotdog variant (the flag is not used: every sting counts).
    void OnHotdogEliminated(bool correctTarget);
    // Ends the free-the-bees variant as won and reports "bonus_level_complete", once.
    void EndLevel();

protected:
    void OnEnable() override;

private:
    bool _started = false;  // the start routine has been started
    bool _ended = false;    // EndLevel has run
};
