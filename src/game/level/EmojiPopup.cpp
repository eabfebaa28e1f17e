/*
 * Setup links the popup to its parent and starts Animate, which drives only the scale and finally
 * destroys the object, while OnUpdate drives only the position. The two therefore never write the
 * same property.
 */
#include "game/level/EmojiPopup.h"

#include "platform/graphics.h"
#include "platform/transform_tweens.h"

REGISTER_COMPONENT(EmojiPopup);

void EmojiPopup::Fields(FieldVisitor& f) {
    f("Parent", Parent);
    f("SpriteRenderer", SpriteRenderer);
}

void EmojiPopup::Setup(Transform& parent, std::string_view sprite) {
    Parent = &parent;
    StartRoutine(Animate());
    if (SpriteRenderer)
        SpriteRenderer->SetSprite(sprite);
}

void EmojiPopup::OnUpdate() {
    if (Parent)
        GetTransform().SetPosition(Parent->Position() + Vector3(0, 1, 0.1f));
}

Routine EmojiPopup::Animate() {
    GetTransform().SetLocalScale(Vector3(0, 0, 0));
    co_await WaitForSeconds(0.1f);
    DOScale(GetTransform(), Vector3(-0.25f, 0.25f, 0.25f), 0.15f);
    co_await WaitForSeconds(0.75f);
    // Begins at 0.85 seconds: growing took 0.15 of the 0.75 seconds waited, so the emoji stood at
    // full size for 0.6.
    DOScale(GetTransform(), Vector3(0, 0, 0), 0.5f);
    co_await WaitForSeconds(0.5f);
    // Shrunk away; the object stays (invisible) for another half second.
    co_await WaitForSeconds(0.5f);
    Destroy(GetGameObject());
}
