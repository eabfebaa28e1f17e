#pragma once
// The floating "HEADSHOT!" over a stung person's head: it pops up, holds, shrinks away and
// removes itself, 1.6 seconds of game time in all.

#include "platform/fields.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/scene.h"

class TextMesh;

class HeadshotText : public Component {
public:
    Ref<Transform> Parent;  // followed, one unit above
    Ref<TextMesh> Text;     // the 3D text element

    void Fields(FieldVisitor& f) override;

    // Follows `parent`, shows "HEADSHOT!" and starts Animate.
    void Setup(Transform& parent);
    // Pops the text up (mirrored on x), holds it, shrinks it away and destroys its object.
    Routine Animate();

protected:
    void OnUpdate() override;
};
