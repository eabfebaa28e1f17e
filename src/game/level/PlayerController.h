#pragma once
// The player's bee: its look (skin, trail, follower bees), what its trigger volume does with the
// level (sting a person, set off an explosive object, pick up a key, bounce off an obstacle, be
// punched by an enemy), the two short slow-motion sequences of a sting and of an explosion, the
// headshot test of every sting, and its death. Steering is PlayerMoveController's job; scoring and
// the level's end belong to the game manager, which the bee tells of eliminations and its death.

#include "game/flow/GameManager.h"
#include "platform/fields.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/scene.h"

class Animator;
class Collider;
class Explode;
class ParticleSystem;
class PlayerMoveController;
class Target;
class TrailRenderer;

class PlayerController : public Component {
public:
    Ref<::Animator> Animator;               // the shown skin's animation controller ("Sting")
    Ref<GameObject> Mesh;                   // parent of the skins: child i is skin i
    Ref<GameObject> Explode;                // the death explosion, inactive until the bee dies
    Ref<ParticleSystem> StingImpactEffect;  // switched on at every sting and explosion
    Ref<Transform> TrailParent;             // child 0 the ordinary trail, child 1 the hive 3 trail
    Ref<TrailRenderer> Trail;               // the trail in use
    Ref<::PlayerMoveController> PlayerMoveController;  // the steering component of this bee
    Ref<Collider> TriggerCollider;  // the trigger volume every contact comes through
    Ref<Collider> PhysicsCollider;  // the solid collider
    Ref<Transform> Followers;       // child i is follower i, with one child per skin
    bool IsDead = false;            // set once when the bee dies
    RoutineHandle Sting;            // the sting or explosion in progress; empty if none

    // The most follower bees ever shown.
    static constexpr int MaxFollowers = 5;

    void Fields(FieldVisitor& f) override;

    // Shows the current skin and selects the trail.
    void Set();
    // Selects Trail for the current hive (the second trail for hive 3).
    void SetTrail();
    // Shows or hides the bee's mesh and as many follower bees as the hive upgrade level (at most
    // 5).
    void ToggleMesh(bool toggle);
    // Switches the steering component on or off.
    void ToggleMovement(bool toggle);
    // Hands steering to the player: full speed now, steering half a second later; trail on.
    void EnableControls();
    // Stops the bee and takes steering away.
    void DisableControls();
    // Kills the bee once and reports the death to the game manager.
    void Kill(GameManager::DeathReasons reason);
    // The level ended: the running sting or explosion stops, the trail fades, the bee halts.
    void OnEnd();
    // A step of the game manager's launch routine.
    void OnLaunch(GameManager::LaunchStep step);

    // The routine of one sting of `target`.
    Routine StingTarget(Target* target);
    // The routine of one explosion of `explode`.
    Routine ActivateExplode(::Explode* explode);
    // The headshot test for a sting of the person whose collider's transform is `target`: a thin
    // sphere cast along the nose; "HEADSHOT!" when it finds a "Head", an emoji when it finds
    // nothing.
    void CheckForHeadshot(Transform& target);

    // The push of a sting: 100 + 20 per sting upgrade level, 1.5 times for the final sting of a
    // level, 1.2 times with skin 2 and 1.1 times with hive 2 (float arithmetic in this order).
    static float StingForce(int stingUpgrade, bool finalSting, int skin, int hive);

    // The heading (yaw in degrees) the bee leaves an obstacle with: mirrored off a wall's surface
    // when the bee flies into it, so that a bee that missed comes back into the playfield; the
    // current heading for a floor, a ceiling or a wall the bee is already leaving.
    float BounceYaw(const Collider& obstacle) const;

protected:
    void OnStart() override;
    void OnTriggerEntered(Collider& col) override;

private:
    // The end of a sting or explosion: controls back, colour and time scale restored.
    void FinishSting();
    // Shakes the main camera, if it carries a shake component.
    void ShakeCamera(float magnitude) const;
};
