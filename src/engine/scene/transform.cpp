// Transforms: local state, cached world matrices, conversions and the hierarchy.

#include <algorithm>
#include <string>

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>

#include "engine/scene/world.h"
#include "platform/log.h"
#include "platform/scene.h"

namespace {
// Translation * rotation * scale, with the rotation matrix taken from the quaternion as the
// vector-rotation formula does, so matrix products and Quat::Rotate agree.
glm::mat4 Trs(Vector3 p, Quaternion q, Vector3 s) {
    // Assumes a unit quaternion, since the 1 - (yy + zz) form holds only at length one. Half a
    // turn about y is q = (0, 1, 0, 0): yy = 2, so the x and z diagonal entries become -1 times
    // the scale and y keeps its sign. Each column is multiplied by one scale component, which
    // makes scale act before rotation.
    const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    glm::mat4 m(1.0f);
    // glm is column-major: m[c][r].
    m[0][0] = (1.0f - (yy + zz)) * s.x;
    m[0][1] = (xy + wz) * s.x;
    m[0][2] = (xz - wy) * s.x;
    m[1][0] = (xy - wz) * s.y;
    m[1][1] = (1.0f - (xx + zz)) * s.y;
    m[1][2] = (yz + wx) * s.y;
    m[2][0] = (xz + wy) * s.z;
    m[2][1] = (yz - wx) * s.z;
    m[2][2] = (1.0f - (xx + yy)) * s.z;
    m[3][0] = p.x;
    m[3][1] = p.y;
    m[3][2] = p.z;
    return m;
}

// Lets the inverse conversions cope with a flattened axis: a scale of exactly zero gives 0 instead
// of infinity or NaN.
float SafeDivide(float a, float b) {
    return b == 0.0f ? 0.0f : a / b;
}
}  // namespace

// Puts a watched transform in WatchedChanges at most once while watchQueued_ is set, however many
// times it moves. With no engine running the flag stays clear, so a later change can still be
// queued.
void SceneAccess::NoteWatchedChange(Transform& t) {
    if (!t.watch_ || t.watchQueued_)
        return;
    if (EngineState* state = CurrentState()) {
        t.watchQueued_ = true;
        state->WatchedChanges.push_back(&t);
    }
}

// Invalidates the cached world values here and below without recomputing them; UpdateWorld does
// that on the next read. version_ rises even when the transform is already dirty, because the
// local values may have changed again since.
void Transform::MarkDirty() {
    ++version_;
    if (watch_)
        SceneAccess::NoteWatchedChange(*this);
    if (dirty_)
        return;  // a dirty transform's descendants are dirty already (and noted when watched)
    dirty_ = true;
    for (Transform* child : children_) {
        if (!child->dirty_)
            child->MarkDirty();
    }
}

// Climbs the parent chain as far as the first clean transform, then builds the cached values on
// the way back down. A clean transform must have clean ancestors, which is what makes this early
// return and the one in MarkDirty valid.
void Transform::UpdateWorld() const {
    if (!dirty_)
        return;
    const glm::mat4 local = Trs(localPosition_, localRotation_, localScale_);
    if (parent_) {
        parent_->UpdateWorld();
        localToWorld_ = parent_->localToWorld_ * local;
        // Kept apart from the matrix because scale is mixed into the matrix columns, so the
        // rotation could not be read back from them directly.
        worldRotation_ = Quat::Multiply(parent_->worldRotation_, localRotation_);
    } else {
        localToWorld_ = local;
        worldRotation_ = localRotation_;
    }
    dirty_ = false;
}

void Transform::SetLocalPosition(Vector3 position) {
    localPosition_ = position;
    MarkDirty();
}

void Transform::SetLocalRotation(Quaternion rotation) {
    localRotation_ = rotation;
    MarkDirty();
}

Vector3 Transform::LocalEulerAngles() const {
    return Quat::EulerAngles(localRotation_);
}

void Transform::SetLocalEulerAngles(Vector3 degrees) {
    SetLocalRotation(Quat::Euler(degrees));
}

void Transform::SetLocalScale(Vector3 scale) {
    localScale_ = scale;
    MarkDirty();
}

void Transform::SetLocalPositionAndRotation(Vector3 position, Quaternion rotation) {
    localPosition_ = position;
    localRotation_ = rotation;
    MarkDirty();
}

Vector3 Transform::Position() const {
    UpdateWorld();
    return Vector3(localToWorld_[3]);
}

void Transform::SetPosition(Vector3 position) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(position) : position);
}

Quaternion Transform::Rotation() const {
    UpdateWorld();
    return worldRotation_;
}

void Transform::SetRotation(Quaternion rotation) {
    SetLocalRotation(parent_ ? Quat::Multiply(Quat::Inverse(parent_->Rotation()), rotation)
                             : rotation);
}

Vector3 Transform::EulerAngles() const {
    return Quat::EulerAngles(Rotation());
}

void Transform::SetEulerAngles(Vector3 degrees) {
    SetRotation(Quat::Euler(degrees));
}

void Transform::SetPositionAndRotation(Vector3 position, Quaternion rotation) {
    if (parent_) {
        localPosition_ = parent_->InverseTransformPoint(position);
        localRotation_ = Quat::Multiply(Quat::Inverse(parent_->Rotation()), rotation);
    } else {
        localPosition_ = position;
        localRotation_ = rotation;
    }
    MarkDirty();
}

// Removes the world rotation from the matrix and reads what is left on the diagonal. When a
// rotated child sits under a non-uniformly scaled parent, the remainder also has off-diagonal
// shear, which this result leaves out, so it is then an approximation.
Vector3 Transform::LossyScale() const {
    UpdateWorld();
    const glm::mat3 rs(localToWorld_);
    const Quaternion inv = Quat::Inverse(worldRotation_);
    // Diagonal of Rinv * RS: row i of Rinv dotted with column i of RS.
    const Vector3 c0 = Quat::Rotate(inv, rs[0]);
    const Vector3 c1 = Quat::Rotate(inv, rs[1]);
    const Vector3 c2 = Quat::Rotate(inv, rs[2]);
    return Vector3(c0.x, c1.y, c2.z);
}

Vector3 Transform::Forward() const {
    return Quat::Rotate(Rotation(), Vec3::Forward);
}
Vector3 Transform::Right() const {
    return Quat::Rotate(Rotation(), Vec3::Right);
}
Vector3 Transform::Up() const {
    return Quat::Rotate(Rotation(), Vec3::Up);
}

void Transform::SetForward(Vector3 forward) {
    SetRotation(Quat::LookRotation(forward, Vec3::Up));
}
void Transform::SetRight(Vector3 right) {
    SetRotation(Quat::FromToRotation(Vec3::Right, right));
}
void Transform::SetUp(Vector3 up) {
    SetRotation(Quat::FromToRotation(Vec3::Up, up));
}

Vector3 Transform::TransformPoint(Vector3 point) const {
    UpdateWorld();
    return Vector3(localToWorld_ * glm::vec4(point, 1.0f));
}

// Undoes one level at a time from the root down: translation, then rotation, then scale, the
// reverse of Trs. With local position (1, 0, 0), no rotation and scale 2, world (5, 0, 0) becomes
// (4, 0, 0) and then (2, 0, 0). It reads local values only, so the cache is not touched, and a
// zero scale gives 0 on that axis.
Vector3 Transform::InverseTransformPoint(Vector3 point) const {
    const Vector3 inParent = parent_ ? parent_->InverseTransformPoint(point) : point;
    const Vector3 unrotated =
        Quat::Rotate(Quat::Inverse(localRotation_), inParent - localPosition_);
    return Vector3(SafeDivide(unrotated.x, localScale_.x), SafeDivide(unrotated.y, localScale_.y),
                   SafeDivide(unrotated.z, localScale_.z));
}

Vector3 Transform::TransformDirection(Vector3 direction) const {
    return Quat::Rotate(Rotation(), direction);
}

Vector3 Transform::InverseTransformDirection(Vector3 direction) const {
    return Quat::Rotate(Quat::Inverse(Rotation()), direction);
}

Vector3 Transform::TransformVector(Vector3 vector) const {
    UpdateWorld();
    // w = 0 drops the translation column, while rotation and scale still apply.
    return Vector3(localToWorld_ * glm::vec4(vector, 0.0f));
}

Vector3 Transform::InverseTransformVector(Vector3 vector) const {
    const Vector3 inParent = parent_ ? parent_->InverseTransformVector(vector) : vector;
    const Vector3 unrotated = Quat::Rotate(Quat::Inverse(localRotation_), inParent);
    return Vector3(SafeDivide(unrotated.x, localScale_.x), SafeDivide(unrotated.y, localScale_.y),
                   SafeDivide(unrotated.z, localScale_.z));
}

glm::mat4 Transform::LocalToWorldMatrix() const {
    UpdateWorld();
    return localToWorld_;
}

glm::mat4 Transform::WorldToLocalMatrix() const {
    return glm::inverse(LocalToWorldMatrix());
}

void Transform::Translate(Vector3 translation, Space space) {
    if (space == Space::World) {
        SetPosition(Position() + translation);
    } else {
        // The local offset is turned but not scaled, so a translation of length 1 moves the object
        // one world unit even under a scaled parent.
        SetPosition(Position() + Quat::Rotate(Rotation(), translation));
    }
}

void Transform::Translate(Vector3 translation, const Transform& relativeTo) {
    SetPosition(Position() + Quat::Rotate(relativeTo.Rotation(), translation));
}

void Transform::Rotate(Vector3 eulerDegrees, Space space) {
    const Quaternion delta = Quat::Euler(eulerDegrees);
    if (space == Space::Self) {
        // Multiplying on the right turns about the object's own axes; the other branch multiplies
        // on the left to turn about the world axes.
        SetLocalRotation(Quat::Multiply(localRotation_, delta));
    } else {
        SetRotation(Quat::Multiply(delta, Rotation()));
    }
}

void Transform::Rotate(float xDegrees, float yDegrees, float zDegrees, Space space) {
    Rotate(Vector3(xDegrees, yDegrees, zDegrees), space);
}

void Transform::Rotate(Vector3 axis, float degrees, Space space) {
    const Quaternion delta = Quat::AngleAxis(degrees, axis);
    if (space == Space::Self) {
        SetLocalRotation(Quat::Multiply(localRotation_, delta));
    } else {
        SetRotation(Quat::Multiply(delta, Rotation()));
    }
}

// Turns the offset from the pivot, then the orientation by the same amount. Half a turn about (0,
// 1, 0) through (2, 0, 0) takes a position of (5, 0, 0) from offset 3 to offset -3, ending at (-1,
// 0, 0).
void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
    const Quaternion q = Quat::AngleAxis(degrees, axis);
    const Vector3 position = point + Quat::Rotate(q, Position() - point);
    SetPositionAndRotation(position, Quat::Multiply(q, Rotation()));
}

void Transform::LookAt(Vector3 target, Vector3 worldUp) {
    const Vector3 position = Position();
    // A zero-length direction defines no rotation, so the current one is kept.
    if (Vec3::Equal(target, position))
        return;
    SetRotation(Quat::LookRotation(target - position, worldUp));
}

void Transform::LookAt(const Transform& target, Vector3 worldUp) {
    LookAt(target.Position(), worldUp);
}

// Only removes the link from the parent's list or from Roots. The world cache and activation still
// reflect the old place until SetParent links the object again and refreshes both.
void Transform::Detach() {
    EngineState* state = CurrentState();
    if (parent_) {
        std::erase(parent_->children_, this);
        parent_ = nullptr;
    } else if (state) {
        std::erase(state->Roots, gameObject_);
    }
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
    if (parent == parent_)
        return;
    // IsChildOf counts the transform itself, so this also rejects parenting an object to itself. A
    // cycle would make the upward walks and UpdateWorld run without end.
    if (parent && parent->IsChildOf(*this)) {
        Log::Error("SetParent: '" + gameObject_->Name() + "' cannot become a child of '" +
                   parent->gameObject_->Name() + "', which is itself or one of its descendants");
        return;
    }
    EngineState* state = CurrentState();
    if (!state)
        return;
    if (parent && parent->gameObject_->IsTemplate() != gameObject_->IsTemplate()) {
        Log::Error("SetParent: templates and scene objects cannot be mixed ('" +
                   gameObject_->Name() + "')");
        return;
    }
    // Captured before Detach, since all three are computed through the old parent.
    const Vector3 position = Position();
    const Quaternion rotation = Rotation();
    const Vector3 scale = LossyScale();
    Detach();
    PlaceObject(*state, *gameObject_, parent);
    if (keepWorld) {
        if (parent) {
            const Vector3 parentScale = parent->LossyScale();
            localPosition_ = parent->InverseTransformPoint(position);
            localRotation_ = Quat::Multiply(Quat::Inverse(parent->Rotation()), rotation);
            localScale_ =
                Vector3(SafeDivide(scale.x, parentScale.x), SafeDivide(scale.y, parentScale.y),
                        SafeDivide(scale.z, parentScale.z));
        } else {
            localPosition_ = position;
            localRotation_ = rotation;
            localScale_ = scale;
        }
    }
    dirty_ = false;  // force the walk below through every descendant
    MarkDirty();
    // Runs last because it can call component callbacks, and they then see the finished placement.
    RefreshActivation(*state, *gameObject_);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) {
        Log::Error("GetChild(" + std::to_string(index) + ") on '" + gameObject_->Name() +
                   "' with " + std::to_string(ChildCount()) + " children");
        return nullptr;
    }
    return children_[static_cast<std::size_t>(index)];
}

namespace {
// Returns -1 for an item not in the list, for example an unparented template, which PlaceObject
// keeps out of Roots.
template <class List, class Item>
int IndexIn(const List& list, Item item) {
    auto it = std::find(list.begin(), list.end(), item);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

template <class List, class Item>
void MoveTo(List& list, Item item, int index) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end())
        return;
    list.erase(it);
    // The index counts positions after the removal. Moving A in [A, B, C] to 1 gives [B, A, C],
    // and 2 or more gives [B, C, A].
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, item);
}
}  // namespace

int Transform::GetSiblingIndex() const {
    if (parent_)
        return IndexIn(parent_->children_, this);
    EngineState* state = CurrentState();
    return state ? IndexIn(state->Roots, gameObject_) : 0;
}

void Transform::SetSiblingIndex(int index) {
    if (parent_) {
        MoveTo(parent_->children_, this, index);
    } else if (EngineState* state = CurrentState()) {
        MoveTo(state->Roots, gameObject_, index);
    }
}

void Transform::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

void Transform::SetAsLastSibling() {
    // Relies on MoveTo clamping the index to the end of the list.
    SetSiblingIndex(1 << 30);
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return *t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &ancestor)
            return true;
    }
    return false;
}

// Descends one direct child per path part and takes the first match without backtracking, so with
// two children named Model only the first is searched for "Model/Wing". An empty path gives
// nullptr, and a single slash after the last name is ignored.
Transform* Transform::Find(std::string_view nameOrPath) const {
    const Transform* current = this;
    while (!nameOrPath.empty()) {
        const std::size_t slash = nameOrPath.find('/');
        const std::string_view part = nameOrPath.substr(0, slash);
        nameOrPath =
            slash == std::string_view::npos ? std::string_view() : nameOrPath.substr(slash + 1);
        const Transform* next = nullptr;
        for (const Transform* child : current->children_) {
            if (child->gameObject_->Name() == part) {
                next = child;
                break;
            }
        }
        if (!next)
            return nullptr;
        current = next;
    }
    return current == this ? nullptr : const_cast<Transform*>(current);
}

void Transform::DetachChildren() {
    // Each successful SetParent call removes the child from children_, so the loop walks a copy.
    std::vector<Transform*> children = children_;
    for (Transform* child : children)
        child->SetParent(nullptr, true);
}
