#pragma once
// The referee of a level and the owner of the game's economy rules. One lives in every level scene:
// when created it places the level's content, collects the people to sting and picks the first
// one; the game state starts its launch routine; the bee and the level actors report eliminations,
// keys and the bee's death to it, and it decides when the level is won or lost. Screens learn about
// its decisions through its events only.
//
// The static flags BonusLevel, BonusType and VIPLevel belong to the type, not to a scene, so they
// carry a bonus level or an accepted VIP across a scene load.

#include <string_view>
#include <vector>

#include "game/core/Singleton.h"
#include "platform/event.h"
#include "platform/fields.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/scene.h"

class Camera;
class CameraFollow;
class LevelController;
class PlayerController;
class StartHive;
class Target;

// The three upgrades and the save record field each one is stored in.
enum class UpgradeType : int {
    Energy = 0,  // the speed upgrade, SaveData.SpeedUpgrade
    Bonus = 1,   // the sting upgrade, SaveData.StingUpgrade
    Hive = 2,    // the hive upgrade, SaveData.BaseUpgrade
};
inline EnumNameList EnumNames(UpgradeType) {
    return {{"Energy", 0}, {"Bonus", 1}, {"Hive", 2}};
}

class GameManager : public Singleton<GameManager> {
public:
    static constexpr std::string_view FullTypeName = "GameManager";

    // Why the bee died. Only Hit is ever reported; the lose screen shows no reason for Stamina.
    enum class DeathReasons : int { Stamina = 0, Hit = 1 };
    friend EnumNameList EnumNames(DeathReasons) { return {{"Stamina", 0}, {"Hit", 1}}; }

    // The two bonus levels offered after a few fixed wins.
    enum class BonusLevelType : int { HotdDogHeaven = 0, FreeTheBees = 1 };
    friend EnumNameList EnumNames(BonusLevelType) {
        return {{"HotdDogHeaven", 0}, {"FreeTheBees", 1}};
    }
    static constexpr int BonusLevelTypeCount = 2;

    // The steps of the launch routine, in order; the bee obeys them (OnLaunch).
    enum class LaunchStep : int {
        Boost,     // the hive burst: the bee flies out at three times its cruising speed
        Cruise,    // 0.1 s later: cruising speed
        HandOver,  // 0.25 s later: the player takes over (steering half a second after)
    };

    using OnEndDelagate = Event<>;

    // The scene being played is a bonus level (set just before the bonus scene loads).
    static bool BonusLevel;
    // Which bonus level is offered and played.
    static BonusLevelType BonusType;
    // The VIP target of this level was accepted.
    static bool VIPLevel;

    // --- events (listeners subscribe once and never unsubscribe) ---
    Event<Target*> OnGetNewTarget;              // a new current target was chosen
    Event<bool> OnTargetEliminated;             // a target fell; whether it was the current one
    Event<int, int> OnCurrencyUpdated;          // (change, new balance), no coin animation
    Event<int, int, Vector2> OnFlyingCurrency;  // (change, new balance, screen position of coins)
    Event<> OnGetKey;                           // a key was collected
    Event<DeathReasons> OnDeath;                // the bee died
    OnEndDelagate OnEnd;                        // the level ended, won or lost
    Event<LaunchStep> OnLaunch;                 // a step of the launch routine

    // --- scene references ---
    Ref<::Camera> MainCamera;                  // the scene's main camera
    Ref<CameraFollow> CameraArm;               // the chase camera rig holding the main camera
    Ref<::PlayerController> PlayerController;  // the bee
    Ref<StartHive> StartingHive;               // the launch hive

    // --- level state ---
    Ref<GameObject> VIPTarget;  // the level's VIP object, found by ShowVIPLevel
    std::vector<Ref<Target>>
        Targets;                     // the people of the level, in the order the engine lists them
    float DefaultSpeed = 0;          // the bee's cruising speed
    Ref<Target> CurrentTarget;       // the person the player is asked to sting
    int AllTargetsCount = 0;         // people to eliminate
    int EliminatedTargetsCount = 0;  // people eliminated so far, right or wrong
    int WrongTargetCount = 0;        // eliminated people that were not the current target
    bool GiveKeyUnlock = false;      // the key chest opens at the level's end
    Ref<::LevelController> LevelController;  // the scene's level catalogue
    Event<> OnUpgrade;                       // an upgrade was granted

    void Fields(FieldVisitor& f) override;

    // --- level flow ---
    // Places the level's content and collects its people (nothing in a bonus level).
    void SetupLevel();
    // DefaultSpeed from the speed upgrade, the hive and the skin.
    void SetupPlayer();
    // Starts LaunchPlayer on the game manager.
    void Launch();
    // The launch: haptic pulse, the hive bursts, then OnLaunch tells the bee each step: a short
    // boost, cruising speed, the hand-over to the player.
    Routine LaunchPlayer();
    // Chooses the first living target from index EliminatedTargetsCount on, wrapping around, and
    // raises OnGetNewTarget.
    void GetNewTarget();
    // Counts an elimination by the sting or an explosion; ends the level after the last one.
    void EliminateTarget(Target* target);
    // Whether `extra` more eliminations would end the level.
    bool FinalSting(int extra) const;
    // Ends the level as lost and raises OnDeath.
    void PlayerDied(DeathReasons reason);
    // Requests the end state (once), records the outcome and raises OnEnd.
    void EndLevel(bool win);
    // Advances to the next level without playing it.
    void SkipLevel();
    // Counts a collected key; the third one opens the chest at the level's end.
    void CollectKey();

    // --- economy ---
    void UpdateCurrency(int amount);
    void ShowFlyingCurrency(int amount, Vector2 startPos);
    // Adds `amount` to the balance in the save record without telling the screens; the caller
    // saves. The win screen banks the reward in the same save as the level's advance, so that a
    // stop of the app between the two can never lose it.
    void BankCurrency(int amount);
    // The coins of a reward already banked fly to the balance: raises OnFlyingCurrency.
    void ShowBankedFlyingCurrency(int amount, Vector2 startPos);
    // The reward of the level just ended.
    int GetCurrencyReward();
    // The level-dependent base of the VIP and key chest rewards.
    int GetBonusReward() const;
    // Grants one level of an upgrade (paying is the caller's business).
    void GiveUpgrade(UpgradeType type);
    // The cost of reaching upgrade level `level`; 0 means free.
    static int GetUpgradeCost(int level, UpgradeType type);
    // The cost of reaching hive level `level`; 0 outside 2 to 10.
    static int GetHiveCost(int level);

    // --- bonus levels and the VIP ---
    // Whether the bonus offer follows a win that left SaveData.Level at `level`.
    static bool RV_ShowBonusLevel(int level);
    // Chooses BonusType for the bonus offer.
    void GetBonusLevelType();
    // Asks for a rewarded advertisement that plays the bonus level.
    void RV_PlayBonusLevel();
    // The reward: marks the bonus level and loads the bonus scene.
    void RV_SetupBonusLevel();
    // Hides the level's "VIP" object and returns whether there is one.
    bool ShowVIPLevel();
    // The VIP offer was accepted: the VIP joins the level.
    void SetupVIPTarget();
    // The VIP offer was declined: the VIP leaves the level and the target list.
    void DeclineVIPTarget();

    // Clears the static flags, as a new start of the application would (tests).
    static void ResetStaticFlags();

protected:
    void OnCreate() override;

private:
    // Every active Target of the loaded scenes into Targets and AllTargetsCount.
    void CollectTargets();
    // Requests the end state once the state machine has finished the transition it is in (it
    // drops requests meanwhile), then records the outcome and raises OnEnd.
    Routine EndLevelAfterTransition(bool win);
    // The end of EndLevel once the state machine accepts the end state.
    void FinishEndLevel(bool win);

    bool _levelEnded = false;  // EndLevel has run in this scene
};
