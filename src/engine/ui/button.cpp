// Buttons: click listeners, interactability through canvas groups, and the pressed tint.

#include "platform/ui_controls.h"

#include "platform/audio.h"

void Button::SetInteractable(bool value) {
    interactable_ = value;
    UpdateTint();
}

bool Button::IsInteractable() const {
    // The button's own flag and state come first, then the walk up from its own object. One
    // enabled group that is not interactable is enough to block it.
    if (!interactable_ || !IsActiveAndEnabled())
        return false;
    for (const Transform* t = &GetTransform(); t; t = t->Parent()) {
        bool stop = false;
        for (const CanvasGroup* group : t->GetGameObject().GetComponents<CanvasGroup>()) {
            // A disabled group has no say at all: it neither blocks nor stops the walk through
            // IgnoreParentGroups.
            if (!group->Enabled())
                continue;
            if (!group->Interactable())
                return false;
            // The walk stops after this object's groups are all checked, so another group on the
            // same object can still block the button.
            stop = stop || group->IgnoreParentGroups();
        }
        if (stop)
            break;
    }
    return true;
}

void Button::OnPointerDown(const PointerEventData&) {
    pressed_ = IsInteractable();
    UpdateTint();
}

void Button::OnPointerUp(const PointerEventData&) {
    pressed_ = false;
    UpdateTint();
}

void Button::OnPointerClick(const PointerEventData&) {
    // Checked again, because the button may have been disabled between press and click.
    if (!IsInteractable())
        return;
    if (!ClickSound.empty())
        Audio::Service().PlayOneShot(ClickSound);
    // Comes last, so nothing in this method touches the button after the listeners have run.
    onClick_.Invoke();
}

void Button::UpdateTint() {
    Graphic* graphic = targetGraphic_.Get();
    if (!graphic)
        return;
    if (!IsActiveAndEnabled()) {
        graphic->SetTint(Color::White());
    } else if (!IsInteractable()) {
        graphic->SetTint(DisabledColor);
    } else {
        graphic->SetTint(pressed_ ? PressedColor : NormalColor);
    }
}

void Button::OnCreate() {
    // A graphic that is already assigned wins over the one on the button's own object.
    if (!targetGraphic_)
        targetGraphic_ = GetComponent<Graphic>();
}

void Button::OnEnable() {
    UpdateTint();
}

void Button::OnDisable() {
    // Without this a button disabled while held down would come back with the pressed tint.
    pressed_ = false;
    UpdateTint();
}

// Canvas groups above may change at any time; the tint follows once per frame.
void Button::OnLateUpdate() {
    UpdateTint();
}

void Button::Fields(FieldVisitor& f) {
    f("Interactable", interactable_);
    f("TargetGraphic", targetGraphic_);
    f("NormalColor", NormalColor);
    f("PressedColor", PressedColor);
    f("DisabledColor", DisabledColor);
    f("ClickSound", ClickSound);
}
