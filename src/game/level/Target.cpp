/*
 * Sets a person up as an animated figure and turns it into a ragdoll when stung. OnStart gathers
 * the bodies first, because ToggleRagdoll switches exactly that list and GetStung pushes its
 * second entry. GetStung takes the push direction from the bee's position, reached through the
 * game manager. Missing parts are logged and the remaining steps still run.
 */
#include "game/level/Target.h"

#include <string>

#include "game/flow/GameManager.h"
#include "game/level/Patrol.h"
#include "game/level/PlayerController.h"
#include "platform/graphics.h"
#include "platform/log.h"
#include "platform/physics.h"

namespace {
// Searches the enum's name list by number, so the list's order does not matter; a number without
// an entry gives an empty view.
template <class E>
std::string_view NameIn(E value) {
    for (const auto& [name, number] : EnumNames(value)) {
        if (number == static_cast<int>(value))
            return name;
    }
    return {};
}
}  // namespace

std::string_view Target::NameOf(Types type) {
    return NameIn(type);
}
std::string_view Target::NameOf(Animations animation) {
    return NameIn(animation);
}

void Target::Fields(FieldVisitor& f) {
    f("Type", Type);
    f("Anim", Anim);
    f("IsDead", IsDead);
    f("Animator", Animator);
    f("Head", Head);
    f("RigidBodies", RigidBodies);
}

void Target::OnStart() {
    Animator = GetComponent<::Animator>();
    RigidBodies.clear();
    for (Rigidbody* body : GetComponentsInChildren<Rigidbody>())
        RigidBodies.emplace_back(body);
    if (static_cast<int>(RigidBodies.size()) < MinRagdollBodies) {
        Log::Error("Target '" + Name() + "': the ragdoll has " +
                   std::to_string(RigidBodies.size()) + " bodies, at least " +
                   std::to_string(MinRagdollBodies) + " are needed");
    }
    SelectCharacter();
    // The controller is enabled here before Play starts the idle state below.
    ToggleRagdoll(true);
    if (Animator) {
        Animator->Play(NameOf(Anim));
    } else {
        Log::Error("Target '" + Name() + "': the person has no animation controller");
    }
}

void Target::SelectCharacter() {
    Transform& transform = GetTransform();
    // The last child is the skeleton and is not counted: 25 children give models 0 to 23.
    const int models = transform.ChildCount() - 1;
    for (int i = 0; i < models; ++i)
        transform.GetChild(i)->GetGameObject().SetActive(false);
    const int shown = static_cast<int>(Type);
    if (shown >= 0 && shown < models) {
        transform.GetChild(shown)->GetGameObject().SetActive(true);
    } else {
        Log::Error("Target '" + Name() + "': no model child for character type " +
                   std::to_string(shown));
    }
}

void Target::ToggleRagdoll(bool toggle) {
    if (Animator)
        Animator->SetEnabled(toggle);
    for (const Ref<Rigidbody>& body : RigidBodies) {
        if (!body)
            continue;
        body->SetIsKinematic(toggle);
        body->SetUseGravity(!toggle);
    }
}

void Target::GetStung(float force) {
    IsDead = true;
    // The bodies must stop being kinematic before the push, since a kinematic body ignores forces.
    ToggleRagdoll(false);

    GameManager* manager = GameManager::Instance();
    if (manager && manager->PlayerController) {
        // The offset is not normalised, so a greater distance pushes harder sideways, while the
        // lift stays a quarter of the force. With force 100 and the person 0.5 ahead along z, the
        // impulse is (0, 25, 50).
        const Vector3 away =
            GetTransform().Position() - manager->PlayerController->GetTransform().Position();
        const Vector3 impulse(away.x * force, 0.25f * force, away.z * force);
        if (RigidBodies.size() >= 2 && RigidBodies[1]) {
            RigidBodies[1]->AddForce(impulse, ForceMode::Impulse);
        } else {
            Log::Error("Target '" + Name() + "': no second ragdoll body to push");
        }
    } else {
        Log::Error("Target '" + Name() + "': the game manager knows no bee; the ragdoll falls in " +
                   "place");
    }

    if (Patrol* patrol = GetComponent<Patrol>())
        patrol->SetEnabled(false);
}

REGISTER_COMPONENT(Target);
