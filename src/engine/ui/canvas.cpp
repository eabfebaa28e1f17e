// Canvases: the scale factor and the screen-covering root rectangle.

#include "engine/scene/engine.h"
#include "engine/scene/engine_state.h"
#include "engine/ui/ui_access.h"
#include "engine/ui/ui_geometry.h"
#include "engine/ui/ui_system.h"
#include "platform/screen.h"
#include "platform/ui_layout.h"

bool Canvas::IsRootCanvas() const {
    const Transform* parent = GetTransform().Parent();
    return !parent || !parent->GetComponentInParent<Canvas>(true);
}

// Walks to the top of the hierarchy and keeps the last canvas found, so the topmost one wins over
// nearer ones. Returns this canvas when there is none above.
Canvas* Canvas::RootCanvas() {
    Canvas* root = this;
    for (Transform* t = GetTransform().Parent(); t; t = t->Parent()) {
        if (Canvas* c = t->GetComponent<Canvas>())
            root = c;
    }
    return root;
}

float Canvas::ScaleFactor() const {
    // A nested canvas takes its factor from the root and ignores its own scale settings. The
    // const_cast is needed because RootCanvas is not const, though it changes nothing.
    if (!IsRootCanvas())
        return const_cast<Canvas*>(this)->RootCanvas()->ScaleFactor();
    if (scaleMode_ == CanvasScaleMode::ConstantPixelSize) {
        // A zero, negative or NaN setting falls back to 1, which also keeps CanvasSize from
        // dividing by zero.
        return constantScale_ > 0 ? constantScale_ : 1.0f;
    }
    const Vector2 screen(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    return ui::ScaleWithScreenSize(screen, referenceResolution_, match_, matchMode_);
}

// The screen measured in canvas units: 1920x1080 pixels at a factor of 2 give 960x540.
Vector2 Canvas::CanvasSize() const {
    const Vector2 screen(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    return screen / ScaleFactor();
}

void Canvas::ApplyScreen() {
    if (!IsRootCanvas())
        return;
    Transform& t = GetTransform();
    const float s = ScaleFactor();
    const Vector3 centre(0.5f * static_cast<float>(Screen::Width()),
                         0.5f * static_cast<float>(Screen::Height()), 0.0f);
    Vector3 scale(s, s, s);
    if (const Transform* parent = t.Parent()) {
        // An overlay ignores whatever it hangs under: undo the parent's scale.
        const Vector3 p = parent->LossyScale();
        // With a parent scale of 2 and a factor of 1.5 the local scale is 0.75, which gives 1.5 in
        // the world. An axis with parent scale 0 cannot be undone, so it takes the factor itself.
        for (int i = 0; i < 3; ++i)
            scale[i] = p[i] != 0 ? s / p[i] : s;
    }
    // The transform is written when a value differs, so repeated calls on an unchanged screen do
    // not set it again.
    if (t.LocalScale() != scale)
        t.SetLocalScale(scale);
    if (t.Rotation() != Quat::Identity)
        t.SetRotation(Quat::Identity);
    if (t.Position() != centre)
        t.SetPosition(centre);
    if (RectTransform* rect = GetComponent<RectTransform>())
        UiAccess::DriveCanvasRect(*rect, CanvasSize());
}

void Canvas::ForceUpdateCanvases() {
    for (Canvas* canvas : FindObjectsOfType<Canvas>()) {
        if (!canvas->IsRootCanvas())
            continue;
        // The root rectangle must be sized before the relayout, since the children are laid out
        // inside it.
        canvas->ApplyScreen();
        ui::RelayoutSubtree(canvas->GetTransform());
    }
}

void Canvas::OnEnable() {
    // The first canvas enabled without a UI hook in place installs the UI system; later ones find
    // the hook set.
    if (Engine* engine = Engine::Current(); engine && !engine->State().UiHook)
        ui::Install(*engine);
    ApplyScreen();
}

void Canvas::Fields(FieldVisitor& f) {
    f("RenderMode", renderMode_);
    f("SortOrder", sortOrder_);
    f("OverrideSorting", overrideSorting_);
    f("ScaleMode", scaleMode_);
    // This key holds the constantScale_ setting, not the computed result of ScaleFactor().
    f("ScaleFactor", constantScale_);
    f("ReferenceResolution", referenceResolution_);
    f("ScreenMatchMode", matchMode_);
    f("MatchWidthOrHeight", match_);
}
