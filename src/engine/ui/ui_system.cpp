// The draw list, the pointer hit test and the dispatch of pointer events.

#include "engine/ui/ui_system.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/scene/engine.h"
#include "engine/scene/lifecycle.h"
#include "engine/ui/ui_access.h"
#include "platform/input.h"
#include "platform/log.h"

namespace ui {
namespace {

// One canvas that sorts on its own (a root canvas or a nested one that overrides sorting) and the
// graphics it draws, in hierarchy pre-order.
struct SortingCanvas {
    Canvas* Owner = nullptr;
    // An entry's index here is the depth that CollectDrawList and RaycastAll report; later entries
    // draw over earlier ones.
    std::vector<Graphic*> Graphics;
};

// Walks the subtree parent first. `current` is the index in `out` of the canvas that receives
// graphics, or -1 while no canvas has been met. It is an index because push_back may reallocate
// `out` and would leave a pointer dangling.
void Collect(GameObject& object, int current, std::vector<SortingCanvas>& out) {
    if (!object.ActiveInHierarchy())
        return;
    if (Canvas* canvas = object.GetComponent<Canvas>()) {
        if (!canvas->Enabled())
            return;  // a switched-off canvas draws nothing below it
        // A nested canvas without its own sorting keeps `current`, so its graphics join the list
        // of the canvas above it.
        if (current < 0 || canvas->OverrideSorting()) {
            out.push_back(SortingCanvas{canvas, {}});
            current = static_cast<int>(out.size()) - 1;
        }
    }
    // Graphics outside a canvas are skipped, yet the walk goes on, since a canvas may still follow
    // further down.
    if (current >= 0) {
        for (Graphic* g : object.GetComponents<Graphic>()) {
            if (g->Enabled())
                out[current].Graphics.push_back(g);
        }
    }
    Transform& t = object.GetTransform();
    for (int i = 0; i < t.ChildCount(); ++i)
        Collect(t.GetChild(i)->GetGameObject(), current, out);
}

// Lays out first, so that drawing and hit tests work on up-to-date rectangles. The stable sort
// keeps canvases of equal order in the sequence the walk found them.
std::vector<SortingCanvas> SortedCanvases() {
    Canvas::ForceUpdateCanvases();
    std::vector<SortingCanvas> canvases;
    for (GameObject* root : SceneRoots())
        Collect(*root, -1, canvases);
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const SortingCanvas& a, const SortingCanvas& b) {
                         return a.Owner->SortOrder() < b.Owner->SortOrder();
                     });
    return canvases;
}

// Whether canvas groups above `object` let the pointer see it. The walk stops after a group that
// ignores parent groups, and after a nested canvas that sorts on its own.
bool GroupsBlockRaycasts(const GameObject& object) {
    // The result is true when the pointer may hit the object, so callers must not read it as
    // "blocked".
    for (const Transform* t = &object.GetTransform(); t; t = t->Parent()) {
        const GameObject& o = t->GetGameObject();
        bool stop = false;
        for (const CanvasGroup* group : o.GetComponents<CanvasGroup>()) {
            if (!group->Enabled())
                continue;
            if (!group->BlocksRaycasts())
                return false;
            // Collected in a flag instead of leaving at once, so the remaining groups on this same
            // object are still checked.
            stop = stop || group->IgnoreParentGroups();
        }
        if (const Canvas* canvas = o.GetComponent<Canvas>(); canvas && canvas->OverrideSorting()) {
            stop = true;
        }
        if (stop)
            break;
    }
    return true;
}

// Whether every clipping mask above (or on) the object contains the point.
bool InsideMasks(const GameObject& object, Vector2 screen) {
    // Unlike the group walk, this one continues to the root: a canvas that sorts on its own does
    // not end the clipping.
    for (const Transform* t = &object.GetTransform(); t; t = t->Parent()) {
        const GameObject& o = t->GetGameObject();
        const RectMask2D* mask = o.GetComponent<RectMask2D>();
        if (!mask || !mask->Enabled())
            continue;
        const RectTransform* rect = o.GetComponent<RectTransform>();
        if (rect && !rect->ContainsScreenPoint(screen))
            return false;
    }
    return true;
}

// Tests the whole rectangle, not the filled part of an image. The cheap checks come first, since
// the group and mask tests both climb the ancestors.
bool Hit(const Graphic& g, Vector2 screen) {
    if (!g.RaycastTarget())
        return false;
    const RectTransform* rect = g.GetRectTransform();
    if (!rect || !rect->ContainsScreenPoint(screen))
        return false;
    return GroupsBlockRaycasts(g.GetGameObject()) && InsideMasks(g.GetGameObject(), screen);
}

// --- dispatch ---

template <class H>
std::vector<Ref<Component>> HandlersOn(GameObject& object) {
    // Collects references before any handler runs, so a handler that adds or removes components
    // does not disturb the iteration over the object's component list.
    std::vector<Ref<Component>> found;
    for (const auto& c : object.Components()) {
        if (c->IsActiveAndEnabled() && dynamic_cast<H*>(c.get()))
            found.emplace_back(c.get());
    }
    return found;
}

// The nearest object, `start` or an ancestor, with an enabled handler of kind H.
template <class H>
GameObject* FindHandler(GameObject* start) {
    for (Transform* t = start ? &start->GetTransform() : nullptr; t; t = t->Parent()) {
        if (!HandlersOn<H>(t->GetGameObject()).empty())
            return &t->GetGameObject();
    }
    return nullptr;
}

// Calls `call` on every enabled handler of kind H on `object`; returns whether there was one.
template <class H, class Call>
bool Execute(GameObject* object, const char* what, Call call) {
    if (!object)
        return false;
    const std::vector<Ref<Component>> handlers = HandlersOn<H>(*object);
    for (const Ref<Component>& ref : handlers) {
        // Looked up again just before the call, because an earlier handler in this list may have
        // destroyed the component.
        Component* c = ref.Get();
        if (!c)
            continue;
        // An exception is logged and the loop goes on, so one failing handler does not keep the
        // event from the others or abort the frame's pointer processing.
        try {
            call(*dynamic_cast<H*>(c));
        } catch (const std::exception& error) {
            Log::Error(std::string(what) + " on '" + object->Name() + "' failed: " + error.what());
        } catch (...) {
            Log::Error(std::string(what) + " on '" + object->Name() + "' failed");
        }
    }
    return !handlers.empty();
}

// State of the current press, carried from Press through Move to Release. Pressed and Dragged are
// resolved separately and may differ, as with a button inside a scrolling area.
struct PointerState {
    bool Down = false;
    Ref<GameObject> Pressed;
    Ref<GameObject> Dragged;
    bool Dragging = false;
    // Cleared when a drag on another object takes over the press.
    bool EligibleForClick = false;
    Vector2 PressPosition{0, 0};
    Vector2 LastPosition{0, 0};
    // In pixels. This is a setting and not part of a press, so Release carries it over.
    int DragThreshold = 10;
};

// The single state that the free functions and the static EventSystem methods share.
PointerState& Pointer() {
    static PointerState state;
    return state;
}

// RaycastAll lists the topmost graphic first, so the front entry is the one the user sees under
// the pointer.
GameObject* TargetAt(Vector2 screen) {
    const std::vector<RaycastResult> hits = EventSystem::RaycastAll(screen);
    return hits.empty() ? nullptr : &hits.front().Target->GetGameObject();
}

// The delta is taken from LastPosition, so call this before storing the new position: from (100,
// 40) to (103, 40) it is (3, 0).
PointerEventData EventData(Vector2 position) {
    const PointerState& p = Pointer();
    return PointerEventData{position, p.PressPosition, position - p.LastPosition};
}

// Records the press before calling handlers, so they see consistent state, and sets LastPosition
// first, which makes the delta zero.
void Press(Vector2 position) {
    PointerState& p = Pointer();
    p.Down = true;
    p.PressPosition = position;
    p.LastPosition = position;
    p.EligibleForClick = true;
    p.Dragging = false;
    GameObject* target = TargetAt(position);
    const PointerEventData data = EventData(position);
    GameObject* pressed = FindHandler<PointerDownHandler>(target);
    Execute<PointerDownHandler>(pressed, "OnPointerDown",
                                [&](PointerDownHandler& h) { h.OnPointerDown(data); });
    // Without a down handler, the nearest click handler becomes the pressed object, so that
    // Release can still match it for a click.
    if (!pressed)
        pressed = FindHandler<PointerClickHandler>(target);
    p.Pressed = pressed;
    // Merely a candidate: Dragging stays false until Move sees the threshold reached.
    p.Dragged = FindHandler<DragHandler>(target);
}

void Move(Vector2 position) {
    PointerState& p = Pointer();
    const PointerEventData data = EventData(position);
    GameObject* dragged = p.Dragged.Get();
    if (dragged && !p.Dragging) {
        const Vector2 moved = position - p.PressPosition;
        const float threshold = static_cast<float>(p.DragThreshold);
        // Compares squares to avoid a root. With a threshold of 10, a move of (6, 8) gives 100 and
        // starts the drag, while (6, 7) gives 85 and does not. A threshold of 0 starts it on the
        // first Move, even without motion.
        if (moved.x * moved.x + moved.y * moved.y >= threshold * threshold) {
            p.Dragging = true;
            Execute<DragHandler>(dragged, "OnBeginDrag",
                                 [&](DragHandler& h) { h.OnBeginDrag(data); });
            // When one object is both pressed and dragged, it stays pressed and can still receive
            // a click at release.
            if (p.Pressed.Get() != dragged) {
                // The drag takes over: the pressed control is released without a click.
                Execute<PointerUpHandler>(p.Pressed.Get(), "OnPointerUp",
                                          [&](PointerUpHandler& h) { h.OnPointerUp(data); });
                p.Pressed.Reset();
                p.EligibleForClick = false;
            }
        }
    }
    // Also runs in the frame that began the drag, so OnBeginDrag is followed by OnDrag with the
    // same data if the pointer moved. A resting pointer sends nothing.
    if (p.Dragging && (data.Delta.x != 0 || data.Delta.y != 0)) {
        Execute<DragHandler>(p.Dragged.Get(), "OnDrag", [&](DragHandler& h) { h.OnDrag(data); });
    }
    // Stored last, as the base of the next frame's delta.
    p.LastPosition = position;
}

// Sends pointer up, then click, then end of drag, and clears the press afterwards, so
// PressedObject still answers during these handlers.
void Release(Vector2 position) {
    PointerState& p = Pointer();
    const PointerEventData data = EventData(position);
    GameObject* pressed = p.Pressed.Get();
    Execute<PointerUpHandler>(pressed, "OnPointerUp",
                              [&](PointerUpHandler& h) { h.OnPointerUp(data); });
    // A click needs the graphic under the pointer now to lead to the same object that was pressed.
    // Sliding off a button before letting go therefore cancels it.
    if (pressed && p.EligibleForClick &&
        FindHandler<PointerClickHandler>(TargetAt(position)) == pressed) {
        Execute<PointerClickHandler>(pressed, "OnPointerClick",
                                     [&](PointerClickHandler& h) { h.OnPointerClick(data); });
    }
    if (p.Dragging) {
        Execute<DragHandler>(p.Dragged.Get(), "OnEndDrag",
                             [&](DragHandler& h) { h.OnEndDrag(data); });
    }
    // Saved across the reset, which would otherwise put the threshold back to the default of 10.
    const int threshold = p.DragThreshold;
    p = PointerState{};
    p.DragThreshold = threshold;
    p.LastPosition = position;
}

}  // namespace

void RegisterComponents() {
    RegisterComponentType<Canvas>("Canvas");
    RegisterComponentType<RectTransform>("RectTransform");
    RegisterComponentType<Image>("Image");
    RegisterComponentType<Text>("Text");
    RegisterComponentType<Outline>("Outline");
    RegisterComponentType<CanvasGroup>("CanvasGroup");
    RegisterComponentType<RectMask2D>("RectMask2D");
    RegisterComponentType<Button>("Button");
    RegisterComponentType<ScrollRect>("ScrollRect");
    RegisterComponentType<PagedScrollView>("PagedScrollView");
    RegisterComponentType<EventSystem>("EventSystem");
}

// Clears the pointer state before plugging in the hook, so a press from an earlier run cannot
// carry over.
void Install(Engine& engine) {
    RegisterComponents();
    ResetPointerState();
    engine.SetUiHook(&ProcessPointer);
    engine.AddShutdownHook(&ResetPointerState);
}

std::vector<DrawItem> CollectDrawList() {
    std::vector<DrawItem> items;
    for (const SortingCanvas& canvas : SortedCanvases()) {
        // Depth restarts at 0 for each sorting canvas, so it can be compared only between items of
        // the same canvas.
        int depth = 0;
        for (Graphic* g : canvas.Graphics) {
            items.push_back(DrawItem{g, canvas.Owner, canvas.Owner->SortOrder(), depth++});
        }
    }
    return items;
}

void ProcessPointer() {
    PointerState& p = Pointer();
    const Vector2 position = Input::PointerPosition();
    if (Input::PointerDown()) {
        if (p.Down)
            Release(p.LastPosition);  // a release the input never reported
        Press(position);
    } else if (p.Down) {
        // Moves before releasing, so the last stretch of motion can still start or continue a
        // drag.
        Move(position);
        // The held check also ends a press whose release was reported in the same frame as its
        // start, since that frame handles just the press.
        if (Input::PointerUp() || !Input::PointerHeld())
            Release(position);
    } else {
        // Follows the idle pointer, which keeps LastPosition current between presses.
        p.LastPosition = position;
    }
}

// Unlike Release, this also returns the drag threshold to 10 and sends no events to the pressed or
// dragged object.
void ResetPointerState() {
    Pointer() = PointerState{};
}

}  // namespace ui

// --- EventSystem ---

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPosition) {
    std::vector<RaycastResult> hits;
    const std::vector<ui::SortingCanvas> canvases = ui::SortedCanvases();
    // Runs backwards through canvases and graphics, the reverse of drawing order, so the topmost
    // hit comes first.
    for (auto c = canvases.rbegin(); c != canvases.rend(); ++c) {
        // The index is signed so that the loop can end at -1 and skips an empty list.
        for (int depth = static_cast<int>(c->Graphics.size()) - 1; depth >= 0; --depth) {
            Graphic* g = c->Graphics[static_cast<std::size_t>(depth)];
            if (ui::Hit(*g, screenPosition)) {
                hits.push_back(RaycastResult{g, c->Owner, c->Owner->SortOrder(), depth});
            }
        }
    }
    return hits;
}

// Performs a full raycast, layout included, on each call; graphics that are not raycast targets do
// not count.
bool EventSystem::IsPointerOverUI() {
    return !RaycastAll(Input::PointerPosition()).empty();
}

std::optional<Vector2> EventSystem::ElementCenter(std::string_view name) {
    const auto centre = [](const RectTransform& rect) {
        const std::array<Vector3, 4> c = rect.GetWorldCorners();
        // The midpoint of two opposite corners: (100, 50) and (300, 150) give (200, 100).
        return Vector2(0.5f * (c[0].x + c[2].x), 0.5f * (c[0].y + c[2].y));
    };
    const std::vector<ui::DrawItem> items = ui::CollectDrawList();
    // Searches from the front, so among drawn graphics of the same name the topmost wins.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        const Graphic& g = *it->Target;
        if (g.GetGameObject().Name() != name)
            continue;
        if (const RectTransform* rect = g.GetRectTransform())
            return centre(*rect);
    }
    // An element without a graphic of its own (e.g. a container): the last one in hierarchy order.
    std::optional<Vector2> found;
    for (Canvas* canvas : FindObjectsOfType<Canvas>()) {
        // Nested canvases are reached from their root, so starting at them too would visit objects
        // twice.
        if (!canvas->IsRootCanvas())
            continue;
        VisitHierarchy(canvas->GetGameObject(), [&](GameObject& o) {
            if (!o.ActiveInHierarchy())
                return false;
            if (o.Name() == name) {
                if (const RectTransform* rect = o.GetComponent<RectTransform>())
                    found = centre(*rect);
            }
            return true;
        });
    }
    return found;
}

// Null when nothing is pressed, and also once a drag on another object has taken over.
GameObject* EventSystem::PressedObject() {
    return ui::Pointer().Pressed.Get();
}

int EventSystem::DragThreshold() {
    return ui::Pointer().DragThreshold;
}

void EventSystem::SetDragThreshold(int pixels) {
    // Negative values become 0. Move reads the threshold afresh, so a change affects a press
    // already in progress.
    ui::Pointer().DragThreshold = std::max(0, pixels);
}

// Copies this component's value into the shared state, so the event system enabled last decides.
void EventSystem::OnEnable() {
    SetDragThreshold(DragThresholdPixels);
}

void EventSystem::Fields(FieldVisitor& f) {
    f("DragThreshold", DragThresholdPixels);
}
