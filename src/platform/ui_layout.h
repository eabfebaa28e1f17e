#pragma once
// Screen-space user interface: canvases and rectangle transforms.
//
// A canvas is the root of a user-interface tree drawn over every camera. Its coordinates are canvas
// units; one unit is ScaleFactor() pixels. The canvas's own rectangle covers the screen, centred on
// (ScreenWidth / 2, ScreenHeight / 2), scaled by the scale factor, so for a screen-space canvas a
// world position is a pixel position (origin at the bottom-left of the screen).
//
// Each element carries a RectTransform next to its Transform. The rectangle transform places the
// element in its parent's rectangle through anchors, a pivot, an anchored position and a size
// delta, and writes the result into the Transform's local position (x and y; z, rotation and scale
// stay the Transform's own). Moving the Transform directly (e.g. Transform::SetPosition) is
// honoured: the anchored position follows the next time the rectangle is read or laid out. When an
// element is first laid out (created from a file, instantiated) its x and y come from the layout,
// so a file's "position" only sets z for it.

#include <array>
#include <string_view>

#include "platform/fields.h"
#include "platform/math.h"
#include "platform/scene.h"

// An axis-aligned rectangle given by its lower-left corner and its size.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    float XMin() const { return x; }
    float YMin() const { return y; }
    float XMax() const { return x + width; }
    float YMax() const { return y + height; }
    Vector2 Min() const { return {x, y}; }
    Vector2 Max() const { return {x + width, y + height}; }
    Vector2 Size() const { return {width, height}; }
    Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Half-open: a point on the lower or left edge is inside, one on the upper or right edge is
    // not.
    bool Contains(Vector2 p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
    bool operator==(const Rect&) const = default;
};

// How a canvas turns the screen size into its scale factor.
enum class CanvasScaleMode {
    ConstantPixelSize,    // ScaleFactor as set
    ScaleWithScreenSize,  // from the reference resolution and the screen match mode
};
inline EnumNameList EnumNames(CanvasScaleMode) {
    return {{"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1}};
}

// How ScaleWithScreenSize weighs the width and height ratios against the reference resolution.
enum class ScreenMatchMode {
    MatchWidthOrHeight,  // 2^lerp(log2(w / refW), log2(h / refH), MatchWidthOrHeight)
    Expand,              // min(w / refW, h / refH): the whole reference area stays visible
    Shrink,              // max(w / refW, h / refH)
};
inline EnumNameList EnumNames(ScreenMatchMode) {
    return {{"MatchWidthOrHeight", 0}, {"Expand", 1}, {"Shrink", 2}};
}

// How a canvas is drawn. Only screen-space overlay canvases are drawn by this engine; the others
// are laid out and hit-tested as if they were overlays.
enum class CanvasRenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };
inline EnumNameList EnumNames(CanvasRenderMode) {
    return {{"ScreenSpaceOverlay", 0}, {"ScreenSpaceCamera", 1}, {"WorldSpace", 2}};
}

class RectTransform;

// The root of a user-interface tree. A canvas on an object under another canvas is a nested canvas:
// it lays out like any element and only matters for drawing order when OverrideSorting is set.
// Defaults are those of the game's canvas: scale with screen size, reference 1080 x 1920, width
// and height weighed equally.
class Canvas final : public Component {
public:
    CanvasRenderMode RenderMode() const { return renderMode_; }
    bool IsScreenSpaceOverlay() const {
        return renderMode_ == CanvasRenderMode::ScreenSpaceOverlay;
    }
    // Drawing order among canvases: higher is drawn later (on top). Equal orders keep creation
    // order.
    int SortOrder() const { return sortOrder_; }
    void SetSortOrder(int order) { sortOrder_ = order; }
    // For a nested canvas: whether it sorts by its own SortOrder instead of drawing inside its
    // parent.
    bool OverrideSorting() const { return overrideSorting_; }
    void SetOverrideSorting(bool value) { overrideSorting_ = value; }

    CanvasScaleMode ScaleMode() const { return scaleMode_; }
    void SetScaleMode(CanvasScaleMode mode) { scaleMode_ = mode; }
    Vector2 ReferenceResolution() const { return referenceResolution_; }
    void SetReferenceResolution(Vector2 resolution) { referenceResolution_ = resolution; }
    ScreenMatchMode MatchMode() const { return matchMode_; }
    void SetMatchMode(ScreenMatchMode mode) { matchMode_ = mode; }
    float MatchWidthOrHeight() const { return match_; }
    void SetMatchWidthOrHeight(float match) { match_ = match; }
    void SetConstantScaleFactor(float factor) { constantScale_ = factor; }

    // Pixels per canvas unit for the current screen size (a nested canvas: its root canvas's).
    float ScaleFactor() const;
    bool IsRootCanvas() const;  // no canvas above it
    Canvas* RootCanvas();       // itself for a root canvas
    // The size of the canvas in canvas units: the screen size divided by the scale factor.
    Vector2 CanvasSize() const;

    // Lays out every canvas now (rectangles, positions, scale factors). The engine does this once
    // per frame before pointer processing and before drawing; call it after changing a layout when
    // its world positions are needed in the same callback.
    static void ForceUpdateCanvases();

    void Fields(FieldVisitor& f) override;

protected:
    void OnEnable() override;

private:
    friend struct UiAccess;
    void ApplyScreen();  // writes the root canvas's rectangle, position and scale

    CanvasRenderMode renderMode_ = CanvasRenderMode::ScreenSpaceOverlay;
    int sortOrder_ = 0;
    bool overrideSorting_ = false;
    CanvasScaleMode scaleMode_ = CanvasScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution_{1080, 1920};
    ScreenMatchMode matchMode_ = ScreenMatchMode::MatchWidthOrHeight;
    float match_ = 0.5f;
    float constantScale_ = 1;
};

// The placement of a user-interface element in its parent's rectangle.
//   size            = (AnchorMax - AnchorMin) * parentSize + SizeDelta
//   pivot position  = parentRect.min + parentSize * (AnchorMin + (AnchorMax - AnchorMin) * Pivot)
//                     + AnchoredPosition        (in the parent's local space: the Transform's
//                                                local x and y)
//   rect            = (-Pivot * size, size)     (in the element's own local space)
// With both anchors at one point, SizeDelta is the size and AnchoredPosition the pivot's offset
// from that point; with anchors apart the element stretches and SizeDelta is the size minus the
// anchored span. An element whose parent has no RectTransform is placed in an empty rectangle at
// the origin.
class RectTransform final : public Component {
public:
    enum class Axis { Horizontal, Vertical };

    Vector2 AnchorMin() const { return anchorMin_; }
    void SetAnchorMin(Vector2 anchor);
    Vector2 AnchorMax() const { return anchorMax_; }
    void SetAnchorMax(Vector2 anchor);
    void SetAnchors(Vector2 min, Vector2 max);
    // Changing the pivot keeps the anchored position, so the rectangle moves around the pivot.
    Vector2 Pivot() const { return pivot_; }
    void SetPivot(Vector2 pivot);
    Vector2 AnchoredPosition() const;  // the pivot's offset from its anchor reference point
    void SetAnchoredPosition(Vector2 position);
    Vector2 SizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vector2 sizeDelta);
    // Lower-left corner relative to the lower-left anchor, and upper-right corner relative to the
    // upper-right anchor (the margins of a stretched element).
    Vector2 OffsetMin() const;
    void SetOffsetMin(Vector2 offset);
    Vector2 OffsetMax() const;
    void SetOffsetMax(Vector2 offset);
    // Sets the size along one axis keeping the anchors: SizeDelta = size - anchored span.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // The rectangle in the element's own local space (canvas units before the Transform's scale).
    Rect GetRect() const;
    Vector2 Size() const { return GetRect().Size(); }
    // The rectangle's corners in world space (pixels on a screen-space canvas), in the order
    // bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> GetWorldCorners() const;
    // The corners in the element's local space, same order.
    std::array<Vector3, 4> GetLocalCorners() const;
    // Whether the screen point (pixels) falls inside the rectangle (half-open, see Rect::Contains),
    // tested in the rectangle's own plane. False when the rectangle is seen edge-on or has no area.
    bool ContainsScreenPoint(Vector2 screenPoint) const;
    // The screen point (pixels) in the rectangle's local space; false when the plane is edge-on.
    bool ScreenPointToLocal(Vector2 screenPoint, Vector2& local) const;

    void Fields(FieldVisitor& f) override;

protected:
    void OnCreate() override;

private:
    friend struct UiAccess;
    // Brings the Transform and the stored values in line: a Transform moved by someone else gives
    // a new anchored position; then the Transform's local x and y are written from the layout.
    void Sync() const;
    // Sync() on every rectangle from the canvas down to this one (before world-space queries).
    void SyncChain() const;
    // Sync() on this element and every element below it (after a size change).
    void Relayout() const;
    Rect ParentRect() const;
    Vector2 AnchorReference(const Rect& parentRect) const;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    mutable Vector2 anchoredPosition_{0, 0};
    Vector2 sizeDelta_{100, 100};
    mutable bool placed_ = false;    // the Transform has been written at least once
    mutable Vector2 written_{0, 0};  // the local x and y written last
};
