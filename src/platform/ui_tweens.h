#pragma once
// Tween shortcuts on user-interface widgets. Each tween has the widget component as its target, so
// it dies with the widget and Tweens::KillTarget(widget) stops it (see platform/tween.h for timing
// and the handle).

#include "platform/scene.h"
#include "platform/transform_tweens.h"
#include "platform/tween.h"
#include "platform/ui_controls.h"
#include "platform/ui_graphics.h"
#include "platform/ui_layout.h"

namespace ui_tween_detail {
// Builds a tween whose getter and setter go through a reference that becomes empty when the widget
// is destroyed; the tween system notices the destroyed target before it would use them.
template <class W, class V, class Get, class Set>
Tween Track(W& widget, V end, float duration, Get get, Set set) {
    Ref<W> w(widget);
    return Tweens::To([w, get]() -> V { return w ? get(*w.Get()) : V{}; },
                      [w, set](V v) {
                          if (w)
                              set(*w.Get(), v);
                      },
                      end, duration)
        .SetTarget(widget);
}
}  // namespace ui_tween_detail

// Fades a canvas group's alpha to `end`.
inline Tween DOFade(CanvasGroup& group, float end, float duration) {
    return ui_tween_detail::Track(
        group, end, duration, [](CanvasGroup& g) { return g.Alpha(); },
        [](CanvasGroup& g, float v) { g.SetAlpha(v); });
}

// Fades a graphic's colour alpha to `end` (red, green and blue stay).
inline Tween DOFade(Graphic& graphic, float end, float duration) {
    return ui_tween_detail::Track(
        graphic, end, duration, [](Graphic& g) { return g.Alpha(); },
        [](Graphic& g, float v) { g.SetAlpha(v); });
}

// Changes a graphic's colour to `end`, alpha included.
inline Tween DOColor(Graphic& graphic, Color end, float duration) {
    return ui_tween_detail::Track(
        graphic, end, duration, [](Graphic& g) { return g.GetColor(); },
        [](Graphic& g, Color v) { g.SetColor(v); });
}

// Changes an image's fill amount to `end` (clamped to [0, 1] when written).
inline Tween DOFillAmount(Image& image, float end, float duration) {
    return ui_tween_detail::Track(
        image, end, duration, [](Image& i) { return i.FillAmount(); },
        [](Image& i, float v) { i.SetFillAmount(v); });
}

// Moves a rectangle's anchored position to `end`.
inline Tween DOAnchorPos(RectTransform& rect, Vector2 end, float duration) {
    return ui_tween_detail::Track(
        rect, end, duration, [](RectTransform& r) { return r.AnchoredPosition(); },
        [](RectTransform& r, Vector2 v) { r.SetAnchoredPosition(v); });
}

// Moves one axis of a rectangle's anchored position (0 = x, 1 = y); the other stays.
inline Tween DOAnchorPosAxis(RectTransform& rect, int axis, float end, float duration) {
    return ui_tween_detail::Track(
        rect, end, duration, [axis](RectTransform& r) { return r.AnchoredPosition()[axis]; },
        [axis](RectTransform& r, float v) {
            Vector2 p = r.AnchoredPosition();
            p[axis] = v;
            r.SetAnchoredPosition(p);
        });
}
inline Tween DOAnchorPosX(RectTransform& rect, float end, float duration) {
    return DOAnchorPosAxis(rect, 0, end, duration);
}
inline Tween DOAnchorPosY(RectTransform& rect, float end, float duration) {
    return DOAnchorPosAxis(rect, 1, end, duration);
}

// Changes a rectangle's size delta to `end`.
inline Tween DOSizeDelta(RectTransform& rect, Vector2 end, float duration) {
    return ui_tween_detail::Track(
        rect, end, duration, [](RectTransform& r) { return r.SizeDelta(); },
        [](RectTransform& r, Vector2 v) { r.SetSizeDelta(v); });
}

// Scales a rectangle's Transform (its local scale) to `end`.
inline Tween DOScale(RectTransform& rect, Vector3 end, float duration) {
    return ui_tween_detail::Track(
        rect, end, duration, [](RectTransform& r) { return r.GetTransform().LocalScale(); },
        [](RectTransform& r, Vector3 v) { r.GetTransform().SetLocalScale(v); });
}
inline Tween DOScale(RectTransform& rect, float end, float duration) {
    return DOScale(rect, Vector3(end, end, end), duration);
}
