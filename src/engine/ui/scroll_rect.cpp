// Scroll views: dragging the content, keeping it over the viewport, and inertia.

#include <algorithm>
#include <cmath>

#include "engine/ui/ui_access.h"
#include "platform/time.h"
#include "platform/ui_controls.h"

namespace {

// The smallest box around a rectangle's corners, in the space of `space` (or world when null).
void BoundsIn(const RectTransform& rect, const Transform* space, Vector2& min, Vector2& max) {
    min = Vector2(INFINITY);
    max = Vector2(-INFINITY);
    for (Vector3 c : rect.GetWorldCorners()) {
        if (space)
            c = space->InverseTransformPoint(c);
        min = glm::min(min, Vector2(c));
        max = glm::max(max, Vector2(c));
    }
}

}  // namespace

RectTransform* ScrollRect::Viewport() const {
    if (RectTransform* v = viewport_.Get())
        return v;
    return GetComponent<RectTransform>();
}

bool ScrollRect::PointerToContentParent(Vector2 screen, Vector2& local) const {
    const RectTransform* content = content_.Get();
    if (!content)
        return false;
    const Transform* parent = content->GetTransform().Parent();
    if (!parent) {
        local = screen;
        return true;
    }
    return ui::ScreenToLocal(*parent, screen, local);
}

Vector2 ScrollRect::ClampOffset(Vector2 contentPosition) const {
    const RectTransform* content = content_.Get();
    const RectTransform* view = Viewport();
    if (!content || !view || MovementType == ScrollMovement::Unrestricted)
        return Vector2(0);
    const Transform* space = content->GetTransform().Parent();
    Vector2 contentMin, contentMax, viewMin, viewMax;
    BoundsIn(*content, space, contentMin, contentMax);
    BoundsIn(*view, space, viewMin, viewMax);
    // Where the content would be at `contentPosition`.
    const Vector2 shift = contentPosition - content->AnchoredPosition();
    contentMin += shift;
    contentMax += shift;
    const Vector2 pivot = content->Pivot();
    Vector2 offset(0);
    for (int i = 0; i < 2; ++i) {
        if (i == 0 ? !Horizontal : !Vertical)
            continue;
        const float excess = (viewMax[i] - viewMin[i]) - (contentMax[i] - contentMin[i]);
        if (excess > 0) {
            // Content smaller than the view: it is kept in place around its pivot.
            contentMin[i] -= excess * pivot[i];
            contentMax[i] += excess * (1 - pivot[i]);
        }
        const float minOffset = viewMin[i] - contentMin[i];
        const float maxOffset = viewMax[i] - contentMax[i];
        if (minOffset < -0.001f) {
            offset[i] = minOffset;
        } else if (maxOffset > 0.001f) {
            offset[i] = maxOffset;
        }
    }
    return offset;
}

void ScrollRect::MoveContent(Vector2 delta) {
    RectTransform* content = content_.Get();
    if (!content)
        return;
    if (!Horizontal)
        delta.x = 0;
    if (!Vertical)
        delta.y = 0;
    Vector2 position = content->AnchoredPosition() + delta;
    position += ClampOffset(position);
    content->SetAnchoredPosition(position);
}

void ScrollRect::OnBeginDrag(const PointerEventData& pointer) {
    if (!content_ || !PointerToContentParent(pointer.Position, lastPointer_))
        return;
    dragging_ = true;
    velocity_ = Vector2(0);
    dragDelta_ = Vector2(0);
    dragStarted_.Invoke();
}

void ScrollRect::OnDrag(const PointerEventData& pointer) {
    if (!dragging_)
        return;
    Vector2 local;
    if (!PointerToContentParent(pointer.Position, local))
        return;
    const Vector2 before = content_ ? content_->AnchoredPosition() : Vector2(0);
    MoveContent(local - lastPointer_);
    lastPointer_ = local;
    if (content_)
        dragDelta_ += content_->AnchoredPosition() - before;
}

void ScrollRect::OnEndDrag(const PointerEventData&) {
    if (!dragging_)
        return;
    dragging_ = false;
    dragEnded_.Invoke();
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    velocity_ = Vector2(0);
}

void ScrollRect::OnLateUpdate() {
    const float dt = Time::UnscaledDeltaTime();
    if (!(dt > 0))
        return;
    if (dragging_) {
        // Smoothed drag speed, used when the pointer lets go.
        const Vector2 now = dragDelta_ / dt;
        velocity_ += (now - velocity_) * std::min(1.0f, dt * 10.0f);
        dragDelta_ = Vector2(0);
        return;
    }
    if (!Inertia || (velocity_.x == 0 && velocity_.y == 0) || !content_) {
        velocity_ = Vector2(0);
        return;
    }
    const Vector2 before = content_->AnchoredPosition();
    MoveContent(velocity_ * dt);
    const Vector2 moved = content_->AnchoredPosition() - before;
    const float decay = std::pow(DecelerationRate, dt);
    for (int i = 0; i < 2; ++i) {
        // Stopped by the edge, or too slow to see.
        if (std::fabs(moved[i]) < std::fabs(velocity_[i] * dt) * 0.5f)
            velocity_[i] = 0;
        velocity_[i] *= decay;
        if (std::fabs(velocity_[i]) < 1)
            velocity_[i] = 0;
    }
}

void ScrollRect::Fields(FieldVisitor& f) {
    f("Content", content_);
    f("Viewport", viewport_);
    f("Horizontal", Horizontal);
    f("Vertical", Vertical);
    f("MovementType", MovementType);
    f("Inertia", Inertia);
    f("DecelerationRate", DecelerationRate);
}
