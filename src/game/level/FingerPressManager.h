#pragma once
// A finger icon that follows the touch: one picture while the screen is touched, another while it
// is not. Purely visual.

#include "platform/fields.h"
#include "platform/object.h"
#include "platform/scene.h"

class FingerPressManager : public Component {
public:
    Ref<GameObject> finger;      // the icon that follows the touch (a screen-space UI element)
    Ref<GameObject> fingerUp;    // shown while the screen is not touched
    Ref<GameObject> fingerDown;  // shown while the screen is touched

    void Fields(FieldVisitor& f) override;

protected:
    void OnUpdate() override;
};
