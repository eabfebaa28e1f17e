/*
 * Sets up the chosen bonus variant at the end of a frame and then reacts to events. Cages report
 * through OnExplode to IncreaseFreeBeeProgress, which also ends the level once enough have gone
 * off. People report through the game manager's OnTargetEliminated to OnHotdogEliminated, which
 * only updates progress. Both paths use the game manager's EliminatedTargetsCount and announce the
 * new fraction through OnProgressIncreased.
 */
#include "game/level/BonusLevelMgr.h"

#include <string>

#include "game/flow/GameManager.h"
#include "game/flow/GameStateMgr.h"
#include "game/level/Explode.h"
#include "game/level/Target.h"
#include "game/progression/MissionController.h"
#include "game/ui/UIPanelBonusLevel.h"
#include "game/ui/UIPanelGame.h"
#include "platform/analytics.h"
#include "platform/log.h"
#include "platform/random.h"

void BonusLevelMgr::Fields(FieldVisitor& f) {
    f("EnemyPrefab", EnemyPrefab);
    f("_FreeTheBees", _FreeTheBees);
    f("EnemySpawnPos", EnemySpawnPos);
    f("AllBees", AllBees);
    f("_HotdogHeaven", _HotdogHeaven);
    f("PercentProgress", PercentProgress);
    f("Enemies", Enemies);
}

void BonusLevelMgr::OnEnable() {
    // Enabling the component again must not repeat the set-up, which would subscribe to the same
    // events and place enemies a second time.
    if (_started)
        return;
    _started = true;
    if (GameManager::BonusLevel)
        StartRoutine(StartBonusLevel());
}

Routine BonusLevelMgr::StartBonusLevel() {
    co_await EndOfFrame();
    ActivateLevel();
    VeskStudios::UIPanelGame::Close();
    VeskStudios::UIPanelBonusLevel::Open();
    MissionController::AddProgress(MissionType::BONUSLEVEL, 1);
}

void BonusLevelMgr::ActivateLevel() {
    GameManager* manager = GameManager::Instance();
    switch (GameManager::BonusType) {
        case GameManager::BonusLevelType::FreeTheBees: {
            if (_FreeTheBees)
                _FreeTheBees->SetActive(true);
            else
                Log::Error("BonusLevelMgr: the free-the-bees content is not set");
            // AllBees is also exposed through Fields, so entries set there are dropped first; left
            // in, they would raise the number of cages needed to finish.
            AllBees.clear();
            for (Explode* bee : FindObjectsOfType<Explode>()) {
                AllBees.emplace_back(bee);
                bee->OnExplode.Subscribe(*this, [this] { IncreaseFreeBeeProgress(); });
            }
            ActivateEnemies();
            break;
        }
        case GameManager::BonusLevelType::HotdDogHeaven: {
            if (_HotdogHeaven)
                _HotdogHeaven->SetActive(true);
            else
                Log::Error("BonusLevelMgr: the hotdog content is not set");
            if (!manager)
                break;
            // The game manager skipped its own set-up: the crowd is the level's target list.
            manager->Targets.clear();
            for (Target* person : FindObjectsOfType<Target>())
                manager->Targets.emplace_back(person);
            // Taken once as the fixed denominator of the progress. If no person is found it is 0,
            // and OnHotdogEliminated then returns before dividing.
            manager->AllTargetsCount = static_cast<int>(manager->Targets.size());
            manager->OnTargetEliminated.Subscribe(
                *this, [this](bool correctTarget) { OnHotdogEliminated(correctTarget); });
            break;
        }
    }
}

void BonusLevelMgr::ActivateEnemies() {
    ActivateEnemies([] { return Random::Value(); });
}

// The chance falls with each enemy standing: 0.25 with none, 0.15 with four, zero at ten. Beyond
// that it is negative, so a draw between 0 and 1 can no longer succeed.
float BonusLevelMgr::EnemyChance(int placed) {
    return 0.25f - 0.025f * static_cast<float>(placed);
}

void BonusLevelMgr::ActivateEnemies(const std::function<float()>& draw) {
    if (!EnemySpawnPos)
        return;
    if (!EnemyPrefab) {
        Log::Error("BonusLevelMgr: EnemyPrefab is not set; no enemy is placed");
        return;
    }
    Transform& spawns = *EnemySpawnPos;
    for (int i = 0; i < spawns.ChildCount(); ++i) {
        // The chance depends on enemies placed, not on positions tried, so a miss leaves it
        // unchanged for the next position. A draw of 0.21 places an enemy when one stands (0.225)
        // but not when two do (0.2).
        if (draw() > EnemyChance(Enemies))
            continue;
        Instantiate(EnemyPrefab, spawns.GetChild(i)->Position(), Quat::Identity);
        Enemies += 1;
    }
}

void BonusLevelMgr::IncreaseFreeBeeProgress() {
    GameManager* manager = GameManager::Instance();
    if (!manager)
        return;
    manager->EliminatedTargetsCount += 1;
    const int bees = static_cast<int>(AllBees.size());
    // Three of eight cages give 0.375. With no cages registered the fraction is set to 1 instead
    // of dividing by zero.
    PercentProgress =
        bees > 0 ? static_cast<float>(manager->EliminatedTargetsCount) / static_cast<float>(bees)
                 : 1.0f;
    // The end is requested before the event is raised, so on the last cage the listeners run after
    // EndLevel.
    if (manager->EliminatedTargetsCount >= bees)
        EndLevel();
    OnProgressIncreased.Invoke();
}

void BonusLevelMgr::OnHotdogEliminated(bool correctTarget) {
    (void)correctTarget;
    // Unlike the cage handler, this one does not raise the count; it reads the game manager's
    // figure as it stands.
    const GameManager* manager = GameManager::Instance();
    if (!manager || manager->AllTargetsCount <= 0)
        return;
    PercentProgress = static_cast<float>(manager->EliminatedTargetsCount) /
                      static_cast<float>(manager->AllTargetsCount);
    OnProgressIncreased.Invoke();
}

void BonusLevelMgr::EndLevel() {
    GameStateMgr* machine = GameStateMgr::Instance();
    // _ended stops a repeated call from here, such as another cage going off after the last one
    // needed; the state check covers an end already reached by other code. In both cases no
    // analytics event is sent.
    if (_ended || (machine && machine->CurrentState == &machine->EndState))
        return;
    _ended = true;
    GameManager* manager = GameManager::Instance();
    if (manager) {
        // The game manager's end: the end state (requested once the state machine accepts it),
        // PlayerWon and OnEnd; it reports no level progression for a bonus level.
        manager->EndLevel(true);
    } else if (machine) {
        machine->SetState(machine->EndState);
        machine->EndState.PlayerWon = true;
    }
    const int eliminated = manager ? manager->EliminatedTargetsCount : 0;
    ProductAnalytics::CustomEvent("bonus_level_complete", static_cast<double>(eliminated));
    Log::Info("BonusLevelMgr: the bonus level is complete with " + std::to_string(eliminated) +
              " freed");
}

REGISTER_COMPONENT(BonusLevelMgr);
