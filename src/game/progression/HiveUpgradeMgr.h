#pragma once
// The hive upgrade view: a close-up of the hive in which the pieces bought so far decorate it and
// every new hive upgrade appears with a puff. Also knows whether a hive upgrade is left and
// whether the player can afford the next one.
//
//   closed -> (OpenHive) camera moving in -> open (the hive models swap when the move ends)
//          -> (CloseHive) camera moving back, models swapped back at once -> closed when the move
//             ends
//
// InHiveUpgrade holds from OpenHive until the camera is back, and the menu state ignores taps
// meanwhile.

#include <string_view>

#include "game/core/Singleton.h"
#include "platform/event.h"
#include "platform/fields.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/tween.h"

class ParticleSystem;

class HiveUpgradeMgr : public Singleton<HiveUpgradeMgr> {
public:
    static constexpr std::string_view FullTypeName = "HiveUpgradeMgr";

    Event<> OnHiveUpgraded;  // raised after a hive upgrade has been shown
    // The hive upgrade view is open, or its camera is still on the way back.
    inline static bool InHiveUpgrade = false;
    Ref<GameObject> StartHive;      // the normal launch-hive model
    Ref<GameObject> UpgradeHive;    // the hive model of the close-up
    Ref<Transform> UpgradesParent;  // one child per hive level, in purchase order
    Ref<ParticleSystem> PoofCloud;  // played on each hive upgrade
    Vector3 OrgPos{0, 0, 0};        // the camera arm's local position before the close-up
    // Where the camera arm goes for the close-up (a point placed with the hive). Without it the
    // arm goes to CloseUpLocalPosition in its parent's space.
    Ref<Transform> CloseUpPoint;

    static constexpr Vector3 CloseUpLocalPosition{0.0348f, -0.0323f, 0.0065f};
    static constexpr float MoveInSeconds = 0.3f;
    static constexpr float MoveBackSeconds = 0.25f;

    void Fields(FieldVisitor& f) override;

    // Moves the camera to the close-up of the hive and shows the pieces bought so far.
    void OpenHive();
    // Moves the camera back and reopens the menu.
    void CloseHive();
    // Handler of the game manager's OnUpgrade while the view is open: the puff and the new piece.
    void HiveUpgraded();
    // Whether a hive upgrade is left (the hive level is below the number of pieces).
    bool UpgradesAvailable() const;
    // Whether the balance pays for the next hive level and one is left.
    bool CanAfford() const;

private:
    // The camera arm: the parent of the main camera's transform.
    static Transform* CameraArm();

    SubscriptionId _upgradeSubscription = 0;
    Tween _cameraMove;       // the running move in or back
    bool _viewOpen = false;  // between OpenHive and CloseHive
};
