// Graphics (images, texts), outlines and canvas groups: their state and fields.

#include <algorithm>

#include "platform/ui_graphics.h"
#include "platform/ui_layout.h"

RectTransform* Graphic::GetRectTransform() const {
    return GetComponent<RectTransform>();
}

Canvas* Graphic::GetCanvas() const {
    return GetComponentInParent<Canvas>(true);
}

// Multiplies the graphic's own alpha by that of each enabled group from its own object upwards:
// 0.8 under two groups of 0.5 gives 0.2. It uses the same walk as Button::IsInteractable, so a
// group that ignores its parents ends it after the groups beside it are counted.
float Graphic::EffectiveAlpha() const {
    float alpha = color_.a;
    for (const Transform* t = &GetTransform(); t; t = t->Parent()) {
        bool stop = false;
        for (const CanvasGroup* group : t->GetGameObject().GetComponents<CanvasGroup>()) {
            if (!group->Enabled())
                continue;
            alpha *= group->Alpha();
            stop = stop || group->IgnoreParentGroups();
        }
        if (stop)
            break;
    }
    return alpha;
}

// The tint multiplies each channel and leaves color_ untouched, so a button can change it freely.
// Its alpha is applied here and is not part of EffectiveAlpha.
Color Graphic::DrawColor() const {
    return Color{color_.r * tint_.r, color_.g * tint_.g, color_.b * tint_.b,
                 EffectiveAlpha() * tint_.a};
}

void Graphic::Fields(FieldVisitor& f) {
    f("Color", color_);
    f("RaycastTarget", raycastTarget_);
}

// Clamped on reading too, because Fields hands the raw member to the visitor without going through
// SetFillAmount.
float Image::FillAmount() const {
    return std::clamp(fillAmount_, 0.0f, 1.0f);
}

void Image::SetFillAmount(float amount) {
    // NaN is not a fraction of anything: treat it as empty.
    fillAmount_ = amount == amount ? std::clamp(amount, 0.0f, 1.0f) : 0.0f;
}

void Image::Fields(FieldVisitor& f) {
    f("Sprite", sprite_);
    Graphic::Fields(f);
    f("Type", type_);
    f("FillMethod", fillMethod_);
    f("FillOrigin", fillOrigin_);
    f("FillClockwise", fillClockwise_);
    f("FillAmount", fillAmount_);
    f("PreserveAspect", preserveAspect_);
}

void Text::Fields(FieldVisitor& f) {
    f("Text", text_);
    f("Font", font_);
    f("FontSize", fontSize_);
    Graphic::Fields(f);
    f("Alignment", alignment_);
    f("RichText", richText_);
    f("BestFit", bestFit_);
}

void Outline::Fields(FieldVisitor& f) {
    f("EffectColor", effectColor_);
    f("EffectDistance", effectDistance_);
    f("UseGraphicAlpha", useGraphicAlpha_);
}

// Clamped for the same reason as FillAmount, so a stored 1.5 counts as 1 and cannot brighten the
// graphics below.
float CanvasGroup::Alpha() const {
    return std::clamp(alpha_, 0.0f, 1.0f);
}

void CanvasGroup::SetAlpha(float alpha) {
    // NaN is the one value unequal to itself. std::clamp would let it through, and it would then
    // spread into the alpha product of the graphics under this group.
    alpha_ = alpha == alpha ? std::clamp(alpha, 0.0f, 1.0f) : 0.0f;
}

void CanvasGroup::Fields(FieldVisitor& f) {
    f("Alpha", alpha_);
    f("Interactable", interactable_);
    f("BlocksRaycasts", blocksRaycasts_);
    f("IgnoreParentGroups", ignoreParentGroups_);
}
