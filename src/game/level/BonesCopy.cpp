/*
 * Gives Target's bone list to the skinned mesh renderer on the same object; an unset Target is
 * passed over silently, while a missing renderer is logged.
 */
#include "game/level/BonesCopy.h"

#include "platform/graphics.h"
#include "platform/log.h"

void BonesCopy::Fields(FieldVisitor& f) {
    f("Target", Target);
}

void BonesCopy::OnStart() {
    if (!Target)
        return;
    SkinnedMeshRenderer* own = GetComponent<SkinnedMeshRenderer>();
    if (!own) {
        Log::Error("BonesCopy on '" + Name() + "': the object has no skinned mesh renderer");
        return;
    }
    own->SetBones(Target->Bones());
}

REGISTER_COMPONENT(BonesCopy);
