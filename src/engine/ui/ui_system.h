#pragma once
// The user-interface module's side of the frame loop: installation into an engine, the list of what
// to draw for the renderer, and the per-frame pointer processing (see platform/ui_controls.h).

#include <vector>

#include "platform/ui_controls.h"
#include "platform/ui_graphics.h"
#include "platform/ui_layout.h"

class Engine;

namespace ui {

// Registers the module's component types for scene files (Canvas, RectTransform, Image, Text,
// Outline, CanvasGroup, RectMask2D, Button, ScrollRect, PagedScrollView, EventSystem). Idempotent.
// Call it before the first scene loads.
void RegisterComponents();

// Registers the component types and plugs the pointer processing into `engine`'s UI hook (the
// update phase, after the game's updates and before the tweens). A canvas that is enabled in an
// engine without a UI hook installs it by itself. Idempotent.
void Install(Engine& engine);

// One graphic to draw, in drawing order (back to front).
struct DrawItem {
    Graphic* Target = nullptr;
    Canvas* SortCanvas =
        nullptr;  // the canvas it sorts with (a root or an override-sorting canvas)
    int SortOrder = 0;
    int Depth = 0;  // position within its sorting canvas
};

// Every graphic that is drawn this frame: active, enabled, under an enabled canvas. Canvases by
// sort order (equal orders in creation order), within one canvas hierarchy pre-order. Lays out the
// canvases first.
std::vector<DrawItem> CollectDrawList();

// The pointer processing of one frame (the UI hook).
void ProcessPointer();

// Forgets the pointer state (a press in progress, a drag); the engine's shutdown does it.
void ResetPointerState();

}  // namespace ui
