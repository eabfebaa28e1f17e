#pragma once
// A person the bee can sting. The person's object has one child per character type, in the order
// of Target::Types, holding that character's model, followed by one more child: the shared
// skeleton with the ragdoll bodies (at least three; the second takes the sting's push, the third
// is what the kill cam follows). While alive the person is animated and its bodies kinematic; when
// stung or blown up it turns into a limp ragdoll thrown away from the bee, for the rest of the
// level.

#include <string_view>
#include <vector>

#include "platform/fields.h"
#include "platform/object.h"
#include "platform/scene.h"

class Animator;
class Rigidbody;

class Target : public Component {
public:
    // The character models, in the order of the model children.
    enum class Types : int {
        Biker = 0,
        FastFood = 1,
        FireFighter = 2,
        GamerGirl = 3,
        Gangster = 4,
        Grandma = 5,
        Grandpa = 6,
        HipsterGirl = 7,
        HipsterGuy = 8,
        Hobo = 9,
        HotDog = 10,
        Jock = 11,
        Paramedic = 12,
        PunkGirl = 13,
        PunkGuy = 14,
        RoadWorker = 15,
        ShopKeeper = 16,
        SummerGirl = 17,
        Tourist = 18,
        Jason = 19,
        Skeleton = 20,
        Goblin = 21,
        Cop = 22,
        Dracula = 23,
    };
    static constexpr int TypeCount = 24;
    friend EnumNameList EnumNames(Types) {
        return {{"Biker", 0},       {"FastFood", 1},    {"FireFighter", 2}, {"GamerGirl", 3},
                {"Gangster", 4},    {"Grandma", 5},     {"Grandpa", 6},     {"HipsterGirl", 7},
                {"HipsterGuy", 8},  {"Hobo", 9},        {"HotDog", 10},     {"Jock", 11},
                {"Paramedic", 12},  {"PunkGirl", 13},   {"PunkGuy", 14},    {"RoadWorker", 15},
                {"ShopKeeper", 16}, {"SummerGirl", 17}, {"Tourist", 18},    {"Jason", 19},
                {"Skeleton", 20},   {"Goblin", 21},     {"Cop", 22},        {"Dracula", 23}};
    }

    // The idle animations; the animation controller has a state of each name.
    enum class Animations : int {
        Idle = 0,
        HappyIdle = 1,
        Nervous = 2,
        Dancing = 3,
        Working = 4,
        Sitting = 5,
        Flex = 6,
        PunkDance = 7,
        Stretching = 8,
        SittingKick = 9,
        Walking = 10,
        Naruto = 11,
        Yelling = 12,
        Cheering = 13,
        Pooping = 14,
        Running = 15,
        Flair = 16,
        Shuffle = 17,
        ArmWave = 18,
        Bite = 19,
    };
    static constexpr int AnimationCount = 20;
    friend EnumNameList EnumNames(Animations) {
        return {{"Idle", 0},       {"HappyIdle", 1},   {"Nervous", 2},  {"Dancing", 3},
                {"Working", 4},    {"Sitting", 5},     {"Flex", 6},     {"PunkDance", 7},
                {"Stretching", 8}, {"SittingKick", 9}, {"Walking", 10}, {"Naruto", 11},
                {"Yelling", 12},   {"Cheering", 13},   {"Pooping", 14}, {"Running", 15},
                {"Flair", 16},     {"Shuffle", 17},    {"ArmWave", 18}, {"Bite", 19}};
    }
    // The name of a type or animation constant ("HotDog", "HappyIdle"); empty outside the range.
    static std::string_view NameOf(Types type);
    static std::string_view NameOf(Animations animation);

    Types Type = Types::Biker;           // which character model is shown
    Animations Anim = Animations::Idle;  // which animation state is played
    bool IsDead = false;                 // set once the person was stung or blown up; never cleared
    Ref<::Animator> Animator;            // the person's own controller, taken when first enabled
    Ref<Transform> Head;                 // the head bone, where the reaction emoji shows
    // Every body of the person's object and its active descendants, in hierarchy order, taken when
    // first enabled.
    std::vector<Ref<Rigidbody>> RigidBodies;

    // Fewest ragdoll bodies a person needs (index 1 is pushed, index 2 followed by the kill cam).
    static constexpr int MinRagdollBodies = 3;

    void Fields(FieldVisitor& f) override;

    // Shows the model child of Type and hides the other model children; the skeleton (the last
    // child) is left alone.
    void SelectCharacter();
    // true: the animated pose (controller on, bodies kinematic, no gravity); false: the limp
    // ragdoll (controller off, bodies simulated with gravity).
    void ToggleRagdoll(bool toggle);
    // Marks the person dead and throws the ragdoll away from the bee: the second body gets the
    // impulse (d.x * force, force / 4, d.z * force), d being the person's position minus the bee's.
    // A patrol on the person stops.
    void GetStung(float force);

protected:
    void OnStart() override;
};
