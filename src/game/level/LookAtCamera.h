#pragma once
// A billboard: every frame its object turns to face the level's main camera.

#include "platform/fields.h"
#include "platform/object.h"
#include "platform/scene.h"

class LookAtCamera : public Component {
public:
    // The main camera's transform, taken from the game manager when first enabled.
    Ref<Transform> Camera;

    void Fields(FieldVisitor& f) override { f("Camera", Camera); }

protected:
    void OnStart() override;
    void OnUpdate() override;
};
