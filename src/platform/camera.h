#pragma once
// Cameras: the projection between the world, the normalised viewport and screen pixels. Position
// and rotation come from the camera's transform (scale is ignored). Viewport coordinates run from
// (0,0) at the bottom-left of the camera's rectangle to (1,1) at its top-right; screen coordinates
// are pixels with the origin at the bottom-left of the screen (like the pointer); z is the depth in
// world units along the camera's forward axis.

#include <cstdint>

#include "platform/math.h"
#include "platform/scene.h"

// A half-line: where it starts and its (unit) direction.
struct Ray {
    Vector3 Origin{0, 0, 0};
    Vector3 Direction{0, 0, 1};
    Vector3 GetPoint(float distance) const { return Origin + Direction * distance; }
};

// A rectangle in normalised viewport units: (0, 0, 1, 1) is the whole screen.
struct ViewportRect {
    float X = 0, Y = 0, Width = 1, Height = 1;
    void Fields(FieldVisitor& f) {
        f("X", X);
        f("Y", Y);
        f("Width", Width);
        f("Height", Height);
    }
};

// What a camera clears its rectangle to before drawing.
enum class CameraClearFlags { Skybox = 1, SolidColor = 2, DepthOnly = 3, Nothing = 4 };
inline EnumNameList EnumNames(CameraClearFlags) {
    return {{"Skybox", 1}, {"SolidColor", 2}, {"DepthOnly", 3}, {"Nothing", 4}};
}

class Camera : public Component {
public:
    // --- settings (public fields, set by scene files) ---
    float FieldOfView = 60;  // vertical, degrees
    float NearClipPlane = 0.3f;
    float FarClipPlane = 1000;
    ViewportRect Rect;           // normalised viewport rectangle
    bool Orthographic = false;   // parallel projection instead of perspective
    float OrthographicSize = 5;  // half the visible height in world units (orthographic)
    CameraClearFlags ClearFlags = CameraClearFlags::SolidColor;
    Color BackgroundColor{0.19f, 0.30f, 0.47f, 1};  // the clear colour
    float Depth = 0;       // draw order among cameras: higher draws later (on top)
    int CullingMask = -1;  // layers drawn: bit i for layer i (-1: all)

    // The first active and enabled camera tagged "MainCamera", or nullptr.
    static Camera* Main();
    // Every active and enabled camera, in order of enabling.
    static std::vector<Camera*> AllCameras();

    int PixelWidth() const;  // the camera's rectangle on the screen, whole pixels
    int PixelHeight() const;
    float Aspect() const;  // PixelWidth / PixelHeight
    // Horizontal field of view in degrees: 2 atan(tan(fov / 2) * aspect).
    float HorizontalFieldOfView() const;

    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;  // z = depth in front of the camera
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    // A ray from the near plane through the screen point (pixels).
    Ray ScreenPointToRay(Vector3 screen) const;
    Ray ViewportPointToRay(Vector3 viewport) const;

    void Fields(FieldVisitor& f) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};
