// Camera projections between world, viewport and screen.

#include "platform/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/world.h"
#include "platform/screen.h"

// Called by the engine at start-up: registering here keeps this file linked in.
void RegisterBuiltInComponents() {
    static const bool registered = RegisterComponentType<Camera>("Camera");
    (void)registered;
}

namespace {
// Stays in float so that rounding happens in PixelWidth and PixelHeight, while the offset keeps
// its fraction.
struct PixelRect {
    float X, Y, Width, Height;
};

PixelRect PixelsOf(const ViewportRect& r) {
    // Rect holds fractions of the screen: at 1080 by 1920, an X and Width of 0.5 both become 540
    // pixels.
    const float w = static_cast<float>(Screen::Width());
    const float h = static_cast<float>(Screen::Height());
    return {r.X * w, r.Y * h, r.Width * w, r.Height * h};
}

float TanHalfFov(float fovDegrees) {
    return Mathf::Tan(fovDegrees * Mathf::Deg2Rad * 0.5f);
}
}  // namespace

Camera* Camera::Main() {
    EngineState* state = CurrentState();
    if (!state)
        return nullptr;
    // Cameras are listed in enabling order, so among several tagged ones the earliest enabled
    // wins.
    for (Camera* camera : state->Cameras) {
        if (camera->IsActiveAndEnabled() && camera->CompareTag("MainCamera"))
            return camera;
    }
    return nullptr;
}

std::vector<Camera*> Camera::AllCameras() {
    EngineState* state = CurrentState();
    // Returns a copy, so a caller can enable or disable cameras while walking the result.
    return state ? state->Cameras : std::vector<Camera*>{};
}

void Camera::OnEnable() {
    if (EngineState* state = CurrentState())
        state->Cameras.push_back(this);
}

void Camera::OnDisable() {
    if (EngineState* state = CurrentState())
        std::erase(state->Cameras, this);
}

int Camera::PixelWidth() const {
    // Held at 1 or more, so Aspect and ScreenToViewportPoint do not divide by zero when Rect has
    // no width.
    return std::max(1, static_cast<int>(std::lround(PixelsOf(Rect).Width)));
}

int Camera::PixelHeight() const {
    return std::max(1, static_cast<int>(std::lround(PixelsOf(Rect).Height)));
}

float Camera::Aspect() const {
    return static_cast<float>(PixelWidth()) / static_cast<float>(PixelHeight());
}

float Camera::HorizontalFieldOfView() const {
    // FieldOfView is the vertical angle. The aspect scales its tangent, not the angle itself: 90
    // degrees at aspect 0.5625 gives 2 * atan(0.5625), about 58.7 degrees.
    return 2.0f * Mathf::Atan(TanHalfFov(FieldOfView) * Aspect()) * Mathf::Rad2Deg;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const Transform& t = GetTransform();
    // Into the camera's own axes, where z is the depth along the view; the transform's scale plays
    // no part.
    const Vector3 l = Quat::Rotate(Quat::Inverse(t.Rotation()), world - t.Position());
    const float aspect = Aspect();
    if (Orthographic) {
        // OrthographicSize is half the visible height: with size 5, a local y of 5 maps to 1, the
        // top edge, at whatever depth.
        return Vector3(0.5f + 0.5f * l.x / (OrthographicSize * aspect),
                       0.5f + 0.5f * l.y / OrthographicSize, l.z);
    }
    const float tanHalf = TanHalfFov(FieldOfView);
    // The visible half height is l.z * tanHalf: at 90 degrees and depth 10 it is 10, so a y of 5
    // maps to 0.75. Behind the camera z is negative, which mirrors x and y, so the sign of the
    // returned z matters.
    return Vector3(0.5f + 0.5f * l.x / (l.z * tanHalf * aspect),
                   0.5f + 0.5f * l.y / (l.z * tanHalf), l.z);
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
    const PixelRect r = PixelsOf(Rect);
    // Uses the same rounded size and unrounded offset as ScreenToViewportPoint, so the two undo
    // each other.
    return Vector3(r.X + viewport.x * static_cast<float>(PixelWidth()),
                   r.Y + viewport.y * static_cast<float>(PixelHeight()), viewport.z);
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
    const PixelRect r = PixelsOf(Rect);
    return Vector3((screen.x - r.X) / static_cast<float>(PixelWidth()),
                   (screen.y - r.Y) / static_cast<float>(PixelHeight()), screen.z);
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    const Transform& t = GetTransform();
    const float aspect = Aspect();
    Vector3 l;
    if (Orthographic) {
        l = Vector3((2.0f * viewport.x - 1.0f) * OrthographicSize * aspect,
                    (2.0f * viewport.y - 1.0f) * OrthographicSize, viewport.z);
    } else {
        const float tanHalf = TanHalfFov(FieldOfView);
        // Here viewport.z must carry the wanted depth: at 0, x and y no longer matter and the
        // result is the camera's position.
        l = Vector3((2.0f * viewport.x - 1.0f) * viewport.z * tanHalf * aspect,
                    (2.0f * viewport.y - 1.0f) * viewport.z * tanHalf, viewport.z);
    }
    return t.Position() + Quat::Rotate(t.Rotation(), l);
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(Vector3 viewport) const {
    const Transform& t = GetTransform();
    Ray ray;
    // The ray starts on the near plane, not at the camera's position.
    ray.Origin = ViewportToWorldPoint(Vector3(viewport.x, viewport.y, NearClipPlane));
    if (Orthographic) {
        ray.Direction = t.Forward();
    } else {
        const float tanHalf = TanHalfFov(FieldOfView);
        // The local point at depth 1 under this viewport position; its depth does not matter,
        // since only the direction is kept.
        const Vector3 l((2.0f * viewport.x - 1.0f) * tanHalf * Aspect(),
                        (2.0f * viewport.y - 1.0f) * tanHalf, 1.0f);
        ray.Direction = Vec3::Normalize(Quat::Rotate(t.Rotation(), l));
    }
    return ray;
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
    return ViewportPointToRay(ScreenToViewportPoint(screen));
}

void Camera::Fields(FieldVisitor& f) {
    // Pixel sizes and aspect are not visited, as they are worked out from Rect and the screen on
    // demand.
    f("FieldOfView", FieldOfView);
    f("NearClipPlane", NearClipPlane);
    f("FarClipPlane", FarClipPlane);
    f("Rect", Rect);
    f("Orthographic", Orthographic);
    f("OrthographicSize", OrthographicSize);
    f("ClearFlags", ClearFlags);
    f("BackgroundColor", BackgroundColor);
    f("Depth", Depth);
    f("CullingMask", CullingMask);
}
