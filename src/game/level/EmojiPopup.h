#pragma once
// The reaction emoji over a stung person's head: it pops up, holds, shrinks away and removes
// itself, 1.85 seconds of game time in all.

#include <string_view>

#include "platform/fields.h"
#include "platform/object.h"
#include "platform/routine.h"
#include "platform/scene.h"

class SpriteRenderer;

class EmojiPopup : public Component {
public:
    Ref<Transform> Parent;                 // followed, one unit above and 0.1 behind
    Ref<::SpriteRenderer> SpriteRenderer;  // shows the emoji sprite

    void Fields(FieldVisitor& f) override;

    // Follows `parent`, starts Animate and shows `sprite` (a sprite name).
    void Setup(Transform& parent, std::string_view sprite);
    // Pops the emoji up (mirrored on x), holds it, shrinks it away and destroys its object.
    Routine Animate();

protected:
    void OnUpdate() override;
};
