#pragma once
// Tween shortcuts on transforms. Each tween has the transform's object as its target, so it dies
// with the object (see platform/tween.h for timing and the handle).

#include "platform/scene.h"
#include "platform/tween.h"

namespace transform_tween_detail {
// Reads and writes through a reference that becomes empty when the object is destroyed; the tween
// system notices the destroyed target before it would use these.
inline Tween Track(Transform& transform, Tween tween) {
    return tween.SetTarget(transform.GetGameObject());
}
}  // namespace transform_tween_detail

// Moves the world position to `end`.
inline Tween DOMove(Transform& transform, Vector3 end, float duration) {
    Ref<Transform> t(transform);
    return transform_tween_detail::Track(transform,
                                         Tweens::To([t] { return t ? t->Position() : Vector3(0); },
                                                    [t](Vector3 v) {
                                                        if (t)
                                                            t->SetPosition(v);
                                                    },
                                                    end, duration));
}

// Moves one axis of the world position (0 = x, 1 = y, 2 = z); the other axes are left as they are.
inline Tween DOMoveAxis(Transform& transform, int axis, float end, float duration) {
    Ref<Transform> t(transform);
    return transform_tween_detail::Track(
        transform, Tweens::To([t, axis] { return t ? t->Position()[axis] : 0.0f; },
                              [t, axis](float v) {
                                  if (!t)
                                      return;
                                  Vector3 p = t->Position();
                                  p[axis] = v;
                                  t->SetPosition(p);
                              },
                              end, duration));
}
inline Tween DOMoveX(Transform& transform, float end, float duration) {
    return DOMoveAxis(transform, 0, end, duration);
}
inline Tween DOMoveY(Transform& transform, float end, float duration) {
    return DOMoveAxis(transform, 1, end, duration);
}
inline Tween DOMoveZ(Transform& transform, float end, float duration) {
    return DOMoveAxis(transform, 2, end, duration);
}

// Moves the local position to `end`.
inline Tween DOLocalMove(Transform& transform, Vector3 end, float duration) {
    Ref<Transform> t(transform);
    return transform_tween_detail::Track(
        transform, Tweens::To([t] { return t ? t->LocalPosition() : Vector3(0); },
                              [t](Vector3 v) {
                                  if (t)
                                      t->SetLocalPosition(v);
                              },
                              end, duration));
}

// Moves one axis of the local position (0 = x, 1 = y, 2 = z).
inline Tween DOLocalMoveAxis(Transform& transform, int axis, float end, float duration) {
    Ref<Transform> t(transform);
    return transform_tween_detail::Track(
        transform, Tweens::To([t, axis] { return t ? t->LocalPosition()[axis] : 0.0f; },
                              [t, axis](float v) {
                                  if (!t)
                                      return;
                                  Vector3 p = t->LocalPosition();
                                  p[axis] = v;
                                  t->SetLocalPosition(p);
                              },
                              end, duration));
}
inline Tween DOLocalMoveX(Transform& transform, float end, float duration) {
    return DOLocalMoveAxis(transform, 0, end, duration);
}
inline Tween DOLocalMoveY(Transform& transform, float end, float duration) {
    return DOLocalMoveAxis(transform, 1, end, duration);
}
inline Tween DOLocalMoveZ(Transform& transform, float end, float duration) {
    return DOLocalMoveAxis(transform, 2, end, duration);
}

// Turns the world rotation to Euler angles (degrees), the shortest way per axis.
inline Tween DORotate(Transform& transform, Vector3 endEuler, float duration) {
    Ref<Transform> t(transform);
    return transform_tween_detail::Track(
        transform, Tweens::ToEuler([t] { return t ? t->Rotation() : Quat::Identity; },
                                   [t](Quaternion q) {
                                       if (t)
                                           t->SetRotation(q);
                                   },
                                   endEuler, duration));
}

// Turns the local rotation to Euler angles (degrees), the shortest way per axis.
inline Tween DOLocalRotate(Transform& transform, Vector3 endEuler, float duration) {
    Ref<Transform> t(transform);
    return transform_tween_detail::Track(
        transform, Tweens::ToEuler([t] { return t ? t->LocalRotation() : Quat::Identity; },
                                   [t](Quaternion q) {
                                       if (t)
                                           t->SetLocalRotation(q);
                                   },
                                   endEuler, duration));
}

// Scales the local scale to `end`.
inline Tween DOScale(Transform& transform, Vector3 end, float duration) {
    Ref<Transform> t(transform);
    return transform_tween_detail::Track(
        transform, Tweens::To([t] { return t ? t->LocalScale() : Vector3(0); },
                              [t](Vector3 v) {
                                  if (t)
                                      t->SetLocalScale(v);
                              },
                              end, duration));
}
// Scales the local scale to (end, end, end).
inline Tween DOScale(Transform& transform, float end, float duration) {
    return DOScale(transform, Vector3(end, end, end), duration);
}
