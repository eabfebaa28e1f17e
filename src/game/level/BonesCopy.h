#pragma once
// Lets an extra mesh (a hat, a costume piece) deform with a character's skeleton: when first
// enabled, the object's own skinned mesh renderer takes Target's bone list.

#include "platform/fields.h"
#include "platform/object.h"
#include "platform/scene.h"

class SkinnedMeshRenderer;

class BonesCopy : public Component {
public:
    // The renderer whose skeleton is borrowed; nothing happens when it is empty.
    Ref<SkinnedMeshRenderer> Target;

    void Fields(FieldVisitor& f) override;

protected:
    void OnStart() override;
};
