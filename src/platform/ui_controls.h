#pragma once
// Pointer input on the user interface: the hit test, event dispatch, buttons and scroll views.
//
// Once per frame, in the update phase after every game update callback and before the tweens, the
// engine hit-tests the primary pointer against the raycast-target graphics of every canvas. Only
// the front-most graphic hit becomes the pointer target; the event then goes to the nearest object,
// the target or an ancestor, with an enabled component that handles that kind of event (every such
// component on that object gets it). Nothing is passed to elements underneath.
//   press    the nearest pointer-down handler, failing that the nearest click handler
//   release  pointer-up to the pressed object; a click when the nearest click handler of the object
//            now under the pointer is the pressed object (press and release on the same control)
//   drag     the nearest drag handler; it begins once the pointer has moved DragThreshold pixels
//            from where it went down, and a drag that begins on another object cancels the press
//            (no click)

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/event.h"
#include "platform/fields.h"
#include "platform/math.h"
#include "platform/scene.h"
#include "platform/ui_graphics.h"
#include "platform/ui_layout.h"

// What a pointer handler is told.
struct PointerEventData {
    Vector2 Position{0, 0};       // the pointer now (pixels, origin bottom-left)
    Vector2 PressPosition{0, 0};  // where it went down
    Vector2 Delta{0, 0};          // movement since the previous frame
};

// Interfaces a component implements to receive pointer events (alongside Component).
class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& pointer) = 0;
};
class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& pointer) = 0;
};
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& pointer) = 0;
};
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& pointer) = 0;
    virtual void OnDrag(const PointerEventData& pointer) = 0;
    virtual void OnEndDrag(const PointerEventData& pointer) = 0;
};

// A list of parameterless listeners (a button's click).
class UiEvent {
public:
    // Adds a listener for the life of the event; returns an id for RemoveListener.
    SubscriptionId AddListener(std::function<void()> listener) {
        return event_.Subscribe(std::move(listener));
    }
    // Adds a listener that is dropped once `owner` has been destroyed.
    SubscriptionId AddListener(const Object& owner, std::function<void()> listener) {
        return event_.Subscribe(owner, std::move(listener));
    }
    void RemoveListener(SubscriptionId id) { event_.Unsubscribe(id); }
    void RemoveAllListeners() { event_.Clear(); }
    std::size_t ListenerCount() const { return event_.SubscriberCount(); }
    // Calls every listener in the order added; one that throws is logged and the others still run.
    void Invoke() { event_.Invoke(); }

private:
    Event<> event_;
};

// A clickable control. Its graphic (TargetGraphic, by default the graphic on the same object) is
// what the pointer hits; it is tinted by the button's state. A click needs the button active,
// enabled and interactable (its own flag and every enclosing canvas group's). A click by the
// pointer plays ClickSound (a clip of platform/audio.h, unaffected by the time scale) before the
// listeners run.
class Button final : public Component,
                     public PointerDownHandler,
                     public PointerUpHandler,
                     public PointerClickHandler {
public:
    UiEvent& OnClick() { return onClick_; }
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool value);
    // Own flag, canvas groups above and IsActiveAndEnabled together.
    bool IsInteractable() const;
    Graphic* TargetGraphic() const { return targetGraphic_.Get(); }
    void SetTargetGraphic(Graphic* graphic) { targetGraphic_ = graphic; }
    bool IsPressed() const { return pressed_; }
    // Runs the click listeners as a real click would (also when not interactable: callers check).
    void Press() { onClick_.Invoke(); }

    // Tints of the target graphic by state.
    Color NormalColor = Color::White();
    Color PressedColor{0.784f, 0.784f, 0.784f, 1};
    Color DisabledColor{0.784f, 0.784f, 0.784f, 0.5f};
    std::string ClickSound;  // the clip a click plays; empty: silent

    void OnPointerDown(const PointerEventData& pointer) override;
    void OnPointerUp(const PointerEventData& pointer) override;
    void OnPointerClick(const PointerEventData& pointer) override;

    void Fields(FieldVisitor& f) override;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnLateUpdate() override;

private:
    void UpdateTint();

    UiEvent onClick_;
    bool interactable_ = true;
    bool pressed_ = false;
    Ref<Graphic> targetGraphic_;
};

enum class ScrollMovement { Unrestricted, Elastic, Clamped };
inline EnumNameList EnumNames(ScrollMovement) {
    return {{"Unrestricted", 0}, {"Elastic", 1}, {"Clamped", 2}};
}

// A scroll view: dragging inside moves Content (a RectTransform, normally a child of Viewport)
// along the allowed axes. Clamped and Elastic keep the content covering the viewport (Elastic is
// treated as Clamped). With inertia the content keeps moving after release and slows down by
// DecelerationRate per second of unscaled time.
class ScrollRect final : public Component, public DragHandler {
public:
    RectTransform* Content() const { return content_.Get(); }
    void SetContent(RectTransform* content) { content_ = content; }
    // The visible area; its own RectTransform when not set.
    RectTransform* Viewport() const;
    void SetViewport(RectTransform* viewport) { viewport_ = viewport; }
    bool Horizontal = true;
    bool Vertical = true;
    ScrollMovement MovementType = ScrollMovement::Elastic;
    bool Inertia = true;
    float DecelerationRate = 0.135f;
    Vector2 Velocity() const { return velocity_; }  // canvas units per second
    void StopMovement() { velocity_ = Vector2(0, 0); }
    bool IsDragging() const { return dragging_; }

    // Raised at the start and end of every drag, after the content has been updated.
    Event<>& OnDragStarted() { return dragStarted_; }
    Event<>& OnDragEnded() { return dragEnded_; }

    void OnBeginDrag(const PointerEventData& pointer) override;
    void OnDrag(const PointerEventData& pointer) override;
    void OnEndDrag(const PointerEventData& pointer) override;

    void Fields(FieldVisitor& f) override;

protected:
    void OnDisable() override;
    void OnLateUpdate() override;

private:
    // Moves the content by `delta` (canvas units) on the allowed axes, clamped when asked.
    void MoveContent(Vector2 delta);
    // Pointer position in the content's parent space; false when it cannot be mapped.
    bool PointerToContentParent(Vector2 screen, Vector2& local) const;
    Vector2 ClampOffset(Vector2 contentPosition) const;

    Ref<RectTransform> content_;
    Ref<RectTransform> viewport_;
    bool dragging_ = false;
    Vector2 lastPointer_{0, 0};  // in the content's parent space
    Vector2 velocity_{0, 0};
    Vector2 dragDelta_{0, 0};  // this frame's movement, for the release velocity
    Event<> dragStarted_;
    Event<> dragEnded_;
};

// A horizontally paged scroll view, on the same object as a ScrollRect: every child of the
// ScrollRect's content is a page. A drag moves the pages with the pointer; on release the view
// snaps to the page whose centre is nearest the viewport's centre, or to the neighbouring page in
// the direction of the drag when it moved at least SwipeThreshold of a page width. With
// ArrangePages the pages are laid out side by side, each the size of the viewport.
class PagedScrollView final : public Component, public DragHandler {
public:
    int CurrentPage() const { return currentPage_; }
    int PageCount() const;
    // Goes to page `page` (clamped to the pages there are), sliding unless `animate` is false.
    // Raises OnPageChanged when the page changes.
    void SetPage(int page, bool animate = true);
    void NextPage() { SetPage(currentPage_ + 1); }
    void PreviousPage() { SetPage(currentPage_ - 1); }
    // Raised with the new page number whenever the current page changes.
    Event<int>& OnPageChanged() { return pageChanged_; }
    ScrollRect* Scroller() const;  // the ScrollRect on the same object
    bool IsSnapping() const { return snapping_; }

    int StartingPage = 0;
    float SwipeThreshold = 0.2f;  // fraction of a page width
    float SnapSpeed = 12;         // 1 / seconds: how quickly the slide closes the gap
    bool ArrangePages = true;

    void OnBeginDrag(const PointerEventData& pointer) override;
    void OnDrag(const PointerEventData& pointer) override;
    void OnEndDrag(const PointerEventData& pointer) override;

    void Fields(FieldVisitor& f) override;

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    void Arrange();
    // Content x position that centres page `page` in the viewport.
    float PagePosition(int page) const;
    int NearestPage() const;
    void ChangePage(int page);

    int currentPage_ = 0;
    int arrangedCount_ = -1;  // pages the layout was made for
    int dragStartPage_ = 0;
    float dragStartX_ = 0;
    bool snapping_ = false;
    float snapTarget_ = 0;
    Event<int> pageChanged_;
};

// One graphic under a screen point.
struct RaycastResult {
    Graphic* Target = nullptr;     // the graphic hit
    Canvas* SortCanvas = nullptr;  // the canvas it sorts with
    int SortOrder = 0;             // that canvas's sort order
    int Depth = 0;                 // draw position within the canvas (higher is in front)
};

// The user-interface pointer processing and hit test. A scene may carry an EventSystem component to
// set the drag threshold; the static functions work without one.
class EventSystem final : public Component {
public:
    // Every raycast-target graphic under the screen point (pixels), front-most first: canvases by
    // sort order (higher first), then by draw depth. Graphics under a canvas group that does not
    // block raycasts, or outside a clipping RectMask2D, are left out.
    static std::vector<RaycastResult> RaycastAll(Vector2 screenPosition);
    // Whether the pointer (Input::PointerPosition) is over any raycast-target graphic now.
    static bool IsPointerOverUI();
    // The screen centre (pixels) of the front-most active element whose object is named `name`
    // (graphics first, then any RectTransform on an active canvas); nullopt when there is none.
    static std::optional<Vector2> ElementCenter(std::string_view name);
    // The object that is pressed by the pointer, or nullptr.
    static GameObject* PressedObject();
    // Pixels the pointer must move before a drag begins (default 10).
    static int DragThreshold();
    static void SetDragThreshold(int pixels);

    int DragThresholdPixels = 10;
    void Fields(FieldVisitor& f) override;

protected:
    void OnEnable() override;
};
