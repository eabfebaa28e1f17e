#pragma once
// Engine-internal access to the private parts of the user-interface components, and helpers shared
// by the module's source files. Game code never includes this.

#include "platform/ui_controls.h"
#include "platform/ui_graphics.h"
#include "platform/ui_layout.h"

struct UiAccess {
    static void ApplyScreen(Canvas& canvas) { canvas.ApplyScreen(); }
    static void Relayout(const RectTransform& rect) { rect.Relayout(); }
    static void Sync(const RectTransform& rect) { rect.Sync(); }
    // A root canvas's own rectangle: centred pivot, the canvas size, no anchored span.
    static void DriveCanvasRect(RectTransform& rect, Vector2 size) {
        rect.anchorMin_ = Vector2(0, 0);
        rect.anchorMax_ = Vector2(0, 0);
        rect.pivot_ = Vector2(0.5f, 0.5f);
        rect.sizeDelta_ = size;
    }
};

namespace ui {

// The screen point (pixels) in `transform`'s local space, going along the screen's z axis to the
// transform's x-y plane; false when that plane is seen edge-on or the transform is degenerate.
bool ScreenToLocal(const Transform& transform, Vector2 screen, Vector2& local);

// Lays out `transform`'s subtree: every RectTransform in it, at any depth, is brought up to date.
void RelayoutSubtree(Transform& transform);

}  // namespace ui
