/*
 * Runs a level from the choice of targets to its end, and changes the balance, upgrades and keys
 * in the shared save record. Creation places the content, collects the targets and picks the first
 * one; an elimination then moves the counters and may pick the next target or end the level.
 * Ending goes through the state machine and waits if that is in a transition. Screens learn of
 * changed balances through events raised after the record has changed. The static flags steer how
 * the next scene is set up and how its reward is computed.
 */
#include "game/flow/GameManager.h"

#include <algorithm>
#include <array>
#include <string>

#include "game/core/SaturatingAdd.h"
#include "game/flow/GameStateMgr.h"
#include "game/flow/LevelController.h"
#include "game/flow/LevelLoader.h"
#include "game/level/CameraFollow.h"
#include "game/level/EffectMgr.h"
// For the type of the PlayerController scene reference only: the manager never calls the bee, it
// raises OnLaunch and OnEnd.
#include "game/level/PlayerController.h"
#include "game/level/StartHive.h"
#include "game/level/Target.h"
#include "game/progression/MissionController.h"
#include "game/save/SaveMgr.h"
#include "game/services/AdManager.h"
#include "game/services/CPEAnalytics.h"
#include "game/ui/UIPanelGame.h"
#include "platform/analytics.h"
#include "platform/camera.h"
#include "platform/log.h"
#include "platform/random.h"

bool GameManager::BonusLevel = false;
GameManager::BonusLevelType GameManager::BonusType = GameManager::BonusLevelType::HotdDogHeaven;
bool GameManager::VIPLevel = false;

namespace {

// Costs of the speed and sting upgrades for the levels 2 to 20.
constexpr std::array<int, 19> kUpgradeCosts = {20,  30,  40,  55,  70,  90,  110, 140, 170, 210,
                                               250, 300, 360, 440, 530, 630, 760, 910, 1100};
// Costs of the hive upgrade for the levels 2 to 10.
constexpr std::array<int, 9> kHiveCosts = {75, 150, 275, 425, 625, 850, 1100, 1250, 1500};
// The bonus reward by level index, capped at index 20.
constexpr std::array<int, 21> kBonusRewards = {50,  50,  50,  50,  50,  100, 100,
                                               100, 100, 100, 150, 150, 150, 150,
                                               200, 200, 200, 200, 250, 250, 250};

// Gives the record by reference, so an assignment through it changes the shared data at once;
// storing it takes a separate SaveMgr::Save call.
SaveData& Save() {
    return SaveMgr::Record();
}

}  // namespace

void GameManager::Fields(FieldVisitor& f) {
    f("MainCamera", MainCamera);
    f("CameraArm", CameraArm);
    f("PlayerController", PlayerController);
    f("StartingHive", StartingHive);
    f("VIPTarget", VIPTarget);
    f("Targets", Targets);
    f("DefaultSpeed", DefaultSpeed);
    f("CurrentTarget", CurrentTarget);
    f("AllTargetsCount", AllTargetsCount);
    f("EliminatedTargetsCount", EliminatedTargetsCount);
    f("WrongTargetCount", WrongTargetCount);
    f("GiveKeyUnlock", GiveKeyUnlock);
    f("LevelController", LevelController);
}

void GameManager::OnCreate() {
    // The leading colons are needed because the member of the same name hides the class here. The
    // catalogue must be found before SetupLevel, which places content only through it.
    LevelController = FindObjectOfType<::LevelController>();
    SetupLevel();
    SetupPlayer();
}

void GameManager::CollectTargets() {
    Targets.clear();
    for (Target* target : FindObjectsOfType<Target>())
        Targets.emplace_back(target);
    AllTargetsCount = static_cast<int>(Targets.size());
}

void GameManager::SetupLevel() {
    if (BonusLevel)
        return;
    // The content has to be placed before CollectTargets runs, because the level's targets come
    // with it.
    if (LevelController) {
        LevelController->GetLevelData();
    } else {
        Log::Error("GameManager: the scene has no LevelController; no level content is placed");
    }
    CollectTargets();
    GetNewTarget();
}

void GameManager::SetupPlayer() {
    const SaveData& save = Save();
    // Computed afresh from the record, so repeated calls do not pile up the bonuses. The factors
    // multiply: speed upgrade 4 gives 2.6, hive 4 raises that to 2.86, and skin 1 raises it to
    // 3.432.
    float speed = static_cast<float>(save.SpeedUpgrade) * 0.025f + 2.5f;
    if (save.CurrentHive == 4)
        speed *= 1.1f;
    if (save.CurrentSkin == 1)
        speed *= 1.2f;
    DefaultSpeed = speed;
}

void GameManager::Launch() {
    StartRoutine(LaunchPlayer());
}

Routine GameManager::LaunchPlayer() {
    if (EffectMgr* effects = EffectMgr::Instance())
        effects->HapticVibrate(HapticType::MediumImpact);
    if (StartingHive)
        StartingHive->Launch();
    OnLaunch.Invoke(LaunchStep::Boost);
    // The two waits add up, so HandOver follows Boost after about 0.35 s.
    co_await WaitForSeconds(0.1f);
    OnLaunch.Invoke(LaunchStep::Cruise);
    co_await WaitForSeconds(0.25f);
    OnLaunch.Invoke(LaunchStep::HandOver);
}

void GameManager::GetNewTarget() {
    const int count = static_cast<int>(Targets.size());
    // An empty list must leave here, since the remainder below would divide by zero.
    // OnGetNewTarget is not raised in this case.
    if (count == 0) {
        CurrentTarget.Reset();
        Log::Warning("GameManager: the level has no targets to choose from");
        return;
    }
    // With 5 targets and 3 eliminated, the search begins at index 3 and goes on through 4, 0, 1
    // and 2 until it meets a living target.
    int i = EliminatedTargetsCount % count;
    CurrentTarget = Targets[static_cast<std::size_t>(i)];
    // At most one full round: with every target dead the last one looked at stays.
    for (int looked = 1; looked < count && (!CurrentTarget || CurrentTarget->IsDead); ++looked) {
        i = (i + 1) % count;
        CurrentTarget = Targets[static_cast<std::size_t>(i)];
    }
    OnGetNewTarget.Invoke(CurrentTarget.Get());
}

void GameManager::EliminateTarget(Target* target) {
    // A null target is never correct, even while CurrentTarget is empty too; it counts as a wrong
    // elimination.
    const bool correct = target != nullptr && CurrentTarget == target;
    if (!correct)
        WrongTargetCount += 1;
    EliminatedTargetsCount += 1;
    // The count is raised before this point because both the end test and the search in
    // GetNewTarget start from it. A wrong elimination leaves the current target in place. For the
    // last target, OnEnd can be raised inside EndLevel, before OnTargetEliminated below.
    if (EliminatedTargetsCount >= AllTargetsCount) {
        EndLevel(true);
    } else if (correct && !BonusLevel) {
        GetNewTarget();
    }
    MissionController::AddProgress(MissionType::ENEMYKILLED, 1);
    OnTargetEliminated.Invoke(correct);
}

bool GameManager::FinalSting(int extra) const {
    // Only asks and changes no counter. With 6 of 8 targets eliminated, an extra of 2 gives true
    // and an extra of 1 gives false.
    return EliminatedTargetsCount + extra >= AllTargetsCount;
}

void GameManager::PlayerDied(DeathReasons reason) {
    // EndLevel ignores the loss if the level has already ended, but OnDeath is raised in either
    // case.
    EndLevel(false);
    OnDeath.Invoke(reason);
}

void GameManager::EndLevel(bool win) {
    GameStateMgr* machine = GameStateMgr::Instance();
    if (!machine)
        return;
    // A level ends once. While the state machine is still on its way out of the game state, a
    // death or a late explosion must not end it again, and above all not turn a win into a loss.
    if (machine->CurrentState == &machine->EndState || _levelEnded)
        return;
    // Set before the routine starts, so that calls made while it waits return above and the first
    // outcome is the one that counts.
    _levelEnded = true;
    if (machine->InTransition) {
        // The request would be dropped and the level would never end: wait for the transition.
        StartRoutine(EndLevelAfterTransition(win));
        return;
    }
    FinishEndLevel(win);
}

Routine GameManager::EndLevelAfterTransition(bool win) {
    // The machine is looked up again after each frame because it may be gone by then.
    // FinishEndLevel makes the same test and returns without raising OnEnd.
    for (GameStateMgr* machine = GameStateMgr::Instance(); machine && machine->InTransition;
         machine = GameStateMgr::Instance()) {
        co_await NextFrame();
    }
    FinishEndLevel(win);
}

void GameManager::FinishEndLevel(bool win) {
    GameStateMgr* machine = GameStateMgr::Instance();
    if (!machine)
        return;
    machine->SetState(machine->EndState);
    // Written before OnEnd is raised, so listeners can already read the outcome from the end
    // state.
    machine->EndState.PlayerWon = win;
    OnEnd.Invoke();
    if (!BonusLevel) {
        // The level number is read after the OnEnd listeners have run, so a change they make to it
        // shows in this report.
        ProductAnalytics::ProgressionEvent(ProgressionStatus::Complete, "game",
                                           std::to_string(Save().Level));
        CPEAnalytics::TryLogEvent(CPEAnalytics::CPE_EVENT_LEVEL);
    }
}

void GameManager::SkipLevel() {
    // The level is raised first because GetNextLevel reads it from the save record; with the old
    // value the loader would get the scene of the level being skipped.
    Save().Level = SaturatingAdd(Save().Level, 1);
    SaveMgr::Save();
    if (!LevelController) {
        Log::Error("GameManager: no LevelController to name the next level");
        return;
    }
    if (LevelLoader* loader = LevelLoader::Instance())
        loader->LoadLevel(LevelController->GetNextLevel());
}

void GameManager::CollectKey() {
    SaveData& save = Save();
    // Changes the record in memory only; this method does not save. The count is held at 3, so a
    // fourth key goes to 4 and straight back to 3, and the chest stays unlocked.
    save.KeysCollected += 1;
    MissionController::AddProgress(MissionType::COLLECTKEYS, 1);
    if (save.KeysCollected > 2) {
        save.KeysCollected = 3;
        GiveKeyUnlock = true;
    }
    OnGetKey.Invoke();
}

void GameManager::UpdateCurrency(int amount) {
    SaveData& save = Save();
    // The amount is not compared with the balance here, so a caller that spends must check first
    // that there is enough. The event carries the requested amount, even if the addition saturates
    // and the balance moves by less.
    save.Currency = SaturatingAdd(save.Currency, amount);
    SaveMgr::Save();
    OnCurrencyUpdated.Invoke(amount, save.Currency);
}

void GameManager::ShowFlyingCurrency(int amount, Vector2 startPos) {
    SaveData& save = Save();
    save.Currency = SaturatingAdd(save.Currency, amount);
    // Saved before the event, so the coins seen flying already belong to the stored balance.
    SaveMgr::Save();
    OnFlyingCurrency.Invoke(amount, save.Currency, startPos);
}

void GameManager::BankCurrency(int amount) {
    Save().Currency = SaturatingAdd(Save().Currency, amount);
}

void GameManager::ShowBankedFlyingCurrency(int amount, Vector2 startPos) {
    // The balance is only read here. Without an earlier BankCurrency call for the same amount, the
    // animation would show coins that were not credited.
    OnFlyingCurrency.Invoke(amount, Save().Currency, startPos);
}

int GameManager::GetCurrencyReward() {
    const int perTarget = BonusLevel ? 15 : 10;
    // With 9 eliminated and 2 of them wrong in a normal level, this is 90 - 10 + 10 = 90. An
    // eliminated VIP at level 7 adds 1.5 times 100, making 240, and hive 1 turns that into 300.
    int reward = perTarget * EliminatedTargetsCount - 5 * WrongTargetCount + 10;
    if (VIPLevel && EliminatedTargetsCount >= AllTargetsCount) {
        const float vipBonus = static_cast<float>(GetBonusReward()) * 1.5f;
        reward += Mathf::RoundToInt(vipBonus);
        // Asking for the reward also advances the VIP mission, so a second call for the same level
        // would count the VIP twice.
        MissionController::AddProgress(MissionType::VIPKILLED, 1);
    }
    // Applied last, so the hive's factor covers the VIP bonus as well.
    if (Save().CurrentHive == 1) {
        const float withHive = static_cast<float>(reward) * 1.25f;
        reward = Mathf::RoundToInt(withHive);
    }
    return reward;
}

int GameManager::GetBonusReward() const {
    int level = Save().Level;
    // Clamping keeps the index inside the table of 21 entries: level 35 reads index 20 and gets
    // 250, and a negative level reads index 0 and gets 50.
    if (level > 20)
        level = 20;
    if (level < 0)
        level = 0;
    return kBonusRewards[static_cast<std::size_t>(level)];
}

void GameManager::GiveUpgrade(UpgradeType type) {
    MissionController::AddProgress(MissionType::UPGRADE, 1);
    SaveData& save = Save();
    switch (type) {
        case UpgradeType::Energy:
            save.SpeedUpgrade = SaturatingAdd(save.SpeedUpgrade, 1);
            break;
        case UpgradeType::Bonus:
            save.StingUpgrade = SaturatingAdd(save.StingUpgrade, 1);
            break;
        case UpgradeType::Hive:
            save.BaseUpgrade = SaturatingAdd(save.BaseUpgrade, 1);
            break;
    }
    SaveMgr::Save();
    // Brings DefaultSpeed up to date at once. Of the three upgrades only the speed upgrade enters
    // that formula.
    SetupPlayer();
    OnUpgrade.Invoke();
}

int GameManager::GetUpgradeCost(int level, UpgradeType type) {
    if (type == UpgradeType::Hive)
        return GetHiveCost(level);
    if (level <= 1)
        return 0;
    // The table begins at level 2, hence the shift by 2: level 2 costs 20 and level 20 costs 1100.
    // Beyond it the cost grows by formula, so level 21 costs 460 + 1100 = 1560.
    if (level <= 20)
        return kUpgradeCosts[static_cast<std::size_t>(level - 2)];
    const float grown = 10.0f * Mathf::Pow(1.2f, static_cast<float>(level));
    return Mathf::FloorToInt(grown) + 1100;
}

int GameManager::GetHiveCost(int level) {
    if (level < 2 || level > 10)
        return 0;
    // The range test above keeps the index between 0 and 8: level 2 costs 75 and level 10 costs
    // 1500.
    return kHiveCosts[static_cast<std::size_t>(level - 2)];
}

bool GameManager::RV_ShowBonusLevel(int level) {
    return level == 5 || level == 10 || level == 15 || level == 23;
}

void GameManager::GetBonusLevelType() {
    // Drawn on every call, although levels 5 and 10 fix the type themselves; of the levels that
    // bring an offer, only 15 and 23 use the draw.
    const int drawn = Random::Range(0, BonusLevelTypeCount);
    const int level = Save().Level;
    if (level == 5) {
        BonusType = BonusLevelType::HotdDogHeaven;
    } else if (level == 10) {
        BonusType = BonusLevelType::FreeTheBees;
    } else {
        BonusType = static_cast<BonusLevelType>(drawn);
    }
}

void GameManager::RV_PlayBonusLevel() {
    // The advertisement may finish after this manager is gone, so the callback holds a Ref and
    // tests it; a plain this pointer could dangle.
    const Ref<GameManager> self(this);
    if (AdManager* ads = AdManager::Instance()) {
        ads->ShowRewardedAd("bonus_level", [self] {
            if (self)
                self->RV_SetupBonusLevel();
        });
    }
}

void GameManager::RV_SetupBonusLevel() {
    // Must be set before the load, because the manager of the new scene reads it in SetupLevel
    // when it is created.
    BonusLevel = true;
    if (LevelLoader* loader = LevelLoader::Instance())
        loader->LoadLevel("Yard");
}

bool GameManager::ShowVIPLevel() {
    GameObject* vip = GameObject::Find("VIP");
    // Kept so that SetupVIPTarget and DeclineVIPTarget can still reach the object once it is
    // hidden; it becomes empty when the level has no VIP.
    VIPTarget = vip;
    if (!vip)
        return false;
    vip->SetActive(false);
    return true;
}

void GameManager::SetupVIPTarget() {
    // The target list is not rebuilt on this path; only declining the VIP does that.
    VIPLevel = true;
    if (VIPTarget)
        VIPTarget->SetActive(true);
    // The offer comes before the level starts: over the menu the in-level screen would cover the
    // level's caption; the game state opens it when play begins.
    const GameStateMgr* machine = GameStateMgr::Instance();
    if (machine && machine->CurrentState == &machine->GameState)
        VeskStudios::UIPanelGame::Open();
}

void GameManager::DeclineVIPTarget() {
    VIPLevel = false;
    if (VIPTarget)
        VIPTarget->SetActive(false);
    // The VIP is switched off first because only active targets are collected. AllTargetsCount
    // shrinks with the list, so the level can end without the VIP.
    CollectTargets();
    // The hidden VIP cannot be the person the player is sent after.
    const bool stillThere =
        std::any_of(Targets.begin(), Targets.end(),
                    [this](const Ref<Target>& t) { return t == CurrentTarget; });
    // A current target that is still listed is kept, which spares the listeners another
    // OnGetNewTarget.
    if (!stillThere)
        GetNewTarget();
}

void GameManager::ResetStaticFlags() {
    BonusLevel = false;
    BonusType = BonusLevelType::HotdDogHeaven;
    VIPLevel = false;
}

REGISTER_COMPONENT(GameManager);
