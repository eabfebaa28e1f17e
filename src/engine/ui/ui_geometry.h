#pragma once
// The pure geometry of the user-interface layer: canvas scale factors, rectangle layout and the
// visible part of filled images. No scene objects here, so the renderer and the tests can use it
// directly.

#include <vector>

#include "platform/math.h"
#include "platform/ui_graphics.h"
#include "platform/ui_layout.h"

namespace ui {

// Pixels per canvas unit for a screen of `screen` pixels scaled against `reference`:
//   MatchWidthOrHeight  2^lerp(log2(w / refW), log2(h / refH), match)
//   Expand              min(w / refW, h / refH)
//   Shrink              max(w / refW, h / refH)
// A non-positive reference or screen side gives 1 (nothing sensible to scale by).
float ScaleWithScreenSize(Vector2 screen, Vector2 reference, float match, ScreenMatchMode mode);

// Where an element sits in its parent's rectangle (see RectTransform).
struct RectPlacement {
    Vector2 Size{0, 0};             // the element's size
    Vector2 AnchorReference{0, 0};  // where the pivot sits when the anchored position is zero
    Vector2 PivotPosition{0, 0};    // the pivot in the parent's space (the local x and y)
    Rect LocalRect;                 // the rectangle in the element's own space
};
RectPlacement PlaceRect(const Rect& parentRect, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                        Vector2 anchoredPosition, Vector2 sizeDelta);

// The element's size from its parent's size alone (no positions involved).
Vector2 RectSize(Vector2 parentSize, Vector2 anchorMin, Vector2 anchorMax, Vector2 sizeDelta);

// One corner of a drawn triangle: a position in the rectangle's space and a texture coordinate.
struct FillVertex {
    Vector2 Position{0, 0};
    Vector2 Uv{0, 0};
};

// The visible part of an image over `rect`, its sprite covering `uvRect` of the texture, as a list
// of triangles (three vertices each, counter-clockwise on screen). Simple, sliced and tiled images,
// and fill methods other than horizontal, vertical and radial 360, give the whole rectangle (two
// triangles). An amount of 0 gives nothing.
std::vector<FillVertex> FillTriangles(const Rect& rect, const Rect& uvRect, ImageType type,
                                      FillMethod method, int origin, bool clockwise, float amount);

// Whether a point in the rectangle's space lies in the visible part of a filled image (the same
// rule as FillTriangles; for tests and for an alpha-aware hit test).
bool FillContains(const Rect& rect, ImageType type, FillMethod method, int origin, bool clockwise,
                  float amount, Vector2 point);

// The area covered by a list of triangles.
float TriangleArea(const std::vector<FillVertex>& triangles);

}  // namespace ui
