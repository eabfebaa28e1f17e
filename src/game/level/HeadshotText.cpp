/*
 * Setup stores the transform to follow and starts Animate, which times the tweens and finally
 * destroys the object, while OnUpdate keeps the text above the parent.
 */
#include "game/level/HeadshotText.h"

#include "platform/graphics.h"
#include "platform/transform_tweens.h"

REGISTER_COMPONENT(HeadshotText);

void HeadshotText::Fields(FieldVisitor& f) {
    f("Parent", Parent);
    f("Text", Text);
}

void HeadshotText::Setup(Transform& parent) {
    Parent = &parent;
    if (Text)
        Text->SetText("HEADSHOT!");
    StartRoutine(Animate());
}

void HeadshotText::OnUpdate() {
    if (Parent)
        GetTransform().SetPosition(Parent->Position() + Vector3(0, 1, 0));
}

Routine HeadshotText::Animate() {
    GetTransform().SetLocalScale(Vector3(0, 0, 0));
    co_await WaitForSeconds(0.1f);
    DOScale(GetTransform(), Vector3(-0.2f, 0.2f, 0.2f), 0.15f);
    // The pop takes 0.15 of these 0.5 seconds, leaving about 0.35 at full size.
    co_await WaitForSeconds(0.5f);
    DOScale(GetTransform(), Vector3(0, 0, 0), 0.5f);
    co_await WaitForSeconds(0.5f);
    // Shrunk away; the object stays (invisible) for another half second.
    co_await WaitForSeconds(0.5f);
    Destroy(GetGameObject());
}
