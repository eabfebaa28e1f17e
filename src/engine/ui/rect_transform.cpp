// Rectangle transforms: layout in the parent's rectangle, written into the Transform.

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include "engine/ui/ui_access.h"
#include "engine/ui/ui_geometry.h"
#include "platform/ui_layout.h"

namespace ui {

bool ScreenToLocal(const Transform& transform, Vector2 screen, Vector2& local) {
    const glm::mat4 m = transform.LocalToWorldMatrix();
    const glm::dvec3 origin(m[3]);
    const glm::dvec3 ex(m[0]);
    const glm::dvec3 ey(m[1]);
    const glm::dvec3 n = glm::cross(ex, ey);
    const double gram = glm::dot(n, n);  // |ex|^2 |ey|^2 - (ex . ey)^2
    if (!(gram > 1e-18) || !(std::abs(n.z) > 1e-6 * std::sqrt(gram)))
        return false;
    // Along the screen's z axis from (x, y, 0) to the plane through `origin` with normal n.
    const glm::dvec3 start(screen.x, screen.y, 0.0);
    const double t = glm::dot(n, origin - start) / n.z;
    const glm::dvec3 v = glm::dvec3(screen.x, screen.y, t) - origin;
    const double xx = glm::dot(ex, ex), xy = glm::dot(ex, ey), yy = glm::dot(ey, ey);
    const double bx = glm::dot(ex, v), by = glm::dot(ey, v);
    local = Vector2(static_cast<float>((bx * yy - by * xy) / gram),
                    static_cast<float>((by * xx - bx * xy) / gram));
    return true;
}

void RelayoutSubtree(Transform& transform) {
    if (const RectTransform* rect = transform.GetComponent<RectTransform>()) {
        UiAccess::Relayout(*rect);
        return;
    }
    for (int i = 0; i < transform.ChildCount(); ++i)
        RelayoutSubtree(*transform.GetChild(i));
}

}  // namespace ui

namespace {

// The root canvas on this object, if it has one: it drives the object's rectangle from the screen.
Canvas* DrivingCanvas(const GameObject& object) {
    Canvas* canvas = object.GetComponent<Canvas>();
    return (canvas && canvas->IsRootCanvas()) ? canvas : nullptr;
}

}  // namespace

Rect RectTransform::ParentRect() const {
    const Transform* parent = GetTransform().Parent();
    if (!parent)
        return Rect{};
    if (Canvas* canvas = DrivingCanvas(parent->GetGameObject())) {
        UiAccess::ApplyScreen(*canvas);
        const Vector2 size = canvas->CanvasSize();
        return Rect{-0.5f * size.x, -0.5f * size.y, size.x, size.y};
    }
    if (const RectTransform* rect = parent->GetComponent<RectTransform>())
        return rect->GetRect();
    return Rect{};
}

Vector2 RectTransform::AnchorReference(const Rect& parentRect) const {
    return ui::PlaceRect(parentRect, anchorMin_, anchorMax_, pivot_, Vector2(0), sizeDelta_)
        .AnchorReference;
}

Rect RectTransform::GetRect() const {
    if (Canvas* canvas = DrivingCanvas(GetGameObject()))
        UiAccess::ApplyScreen(*canvas);
    return ui::PlaceRect(ParentRect(), anchorMin_, anchorMax_, pivot_, Vector2(0), sizeDelta_)
        .LocalRect;
}

void RectTransform::Sync() const {
    Transform& transform = GetGameObject().GetTransform();
    if (Canvas* canvas = DrivingCanvas(GetGameObject())) {
        // The canvas places itself; the stored values just describe where it is.
        UiAccess::ApplyScreen(*canvas);
        const Vector3 local = transform.LocalPosition();
        anchoredPosition_ = Vector2(local.x, local.y) - AnchorReference(ParentRect());
        written_ = Vector2(local.x, local.y);
        placed_ = true;
        return;
    }
    const Vector2 reference = AnchorReference(ParentRect());
    const Vector3 local = transform.LocalPosition();
    if (placed_ && (local.x != written_.x || local.y != written_.y)) {
        // Moved through the Transform: the anchored position follows.
        anchoredPosition_ = Vector2(local.x, local.y) - reference;
    }
    const Vector2 wanted = reference + anchoredPosition_;
    if (!placed_ || wanted.x != local.x || wanted.y != local.y) {
        transform.SetLocalPosition(Vector3(wanted.x, wanted.y, local.z));
    }
    written_ = wanted;
    placed_ = true;
}

void RectTransform::SyncChain() const {
    // Ancestors first: their positions make up this element's world pose.
    if (const Transform* parent = GetTransform().Parent()) {
        if (const RectTransform* above = parent->GetComponent<RectTransform>()) {
            above->SyncChain();
        } else if (Canvas* canvas = DrivingCanvas(parent->GetGameObject())) {
            UiAccess::ApplyScreen(*canvas);
        }
    }
    Sync();
}

void RectTransform::Relayout() const {
    Sync();
    Transform& transform = GetGameObject().GetTransform();
    for (int i = 0; i < transform.ChildCount(); ++i)
        ui::RelayoutSubtree(*transform.GetChild(i));
}

void RectTransform::OnCreate() {
    Sync();
}

void RectTransform::SetAnchorMin(Vector2 anchor) {
    SetAnchors(anchor, anchorMax_);
}
void RectTransform::SetAnchorMax(Vector2 anchor) {
    SetAnchors(anchorMin_, anchor);
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    Sync();
    anchorMin_ = min;
    anchorMax_ = max;
    Relayout();
}

void RectTransform::SetPivot(Vector2 pivot) {
    Sync();
    pivot_ = pivot;
    Relayout();
}

Vector2 RectTransform::AnchoredPosition() const {
    Sync();
    return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(Vector2 position) {
    Sync();
    anchoredPosition_ = position;
    Sync();
}

void RectTransform::SetSizeDelta(Vector2 sizeDelta) {
    Sync();
    sizeDelta_ = sizeDelta;
    Relayout();
}

Vector2 RectTransform::OffsetMin() const {
    Sync();
    return anchoredPosition_ - sizeDelta_ * pivot_;
}

Vector2 RectTransform::OffsetMax() const {
    Sync();
    return anchoredPosition_ + sizeDelta_ * (Vector2(1) - pivot_);
}

void RectTransform::SetOffsetMin(Vector2 offset) {
    // Moves the lower-left corner only: the upper-right corner stays.
    const Vector2 change = offset - OffsetMin();
    sizeDelta_ -= change;
    anchoredPosition_ += change * (Vector2(1) - pivot_);
    Relayout();
}

void RectTransform::SetOffsetMax(Vector2 offset) {
    const Vector2 change = offset - OffsetMax();
    sizeDelta_ += change;
    anchoredPosition_ += change * pivot_;
    Relayout();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = axis == Axis::Horizontal ? 0 : 1;
    Vector2 delta = sizeDelta_;
    delta[i] = size - (anchorMax_[i] - anchorMin_[i]) * ParentRect().Size()[i];
    SetSizeDelta(delta);
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    const Rect r = GetRect();
    return {Vector3(r.XMin(), r.YMin(), 0), Vector3(r.XMin(), r.YMax(), 0),
            Vector3(r.XMax(), r.YMax(), 0), Vector3(r.XMax(), r.YMin(), 0)};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    SyncChain();
    std::array<Vector3, 4> corners = GetLocalCorners();
    const Transform& transform = GetTransform();
    for (Vector3& c : corners)
        c = transform.TransformPoint(c);
    return corners;
}

bool RectTransform::ScreenPointToLocal(Vector2 screenPoint, Vector2& local) const {
    SyncChain();
    return ui::ScreenToLocal(GetTransform(), screenPoint, local);
}

bool RectTransform::ContainsScreenPoint(Vector2 screenPoint) const {
    Vector2 local;
    return ScreenPointToLocal(screenPoint, local) && GetRect().Contains(local);
}

void RectTransform::Fields(FieldVisitor& f) {
    if (placed_)
        Sync();
    f("AnchorMin", anchorMin_);
    f("AnchorMax", anchorMax_);
    f("Pivot", pivot_);
    f("AnchoredPosition", anchoredPosition_);
    f("SizeDelta", sizeDelta_);
}
