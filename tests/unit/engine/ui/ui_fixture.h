#pragma once
// A fresh engine with the user-interface module per test, helpers that build canvases and widgets,
// and a pointer driven through the engine's input feed and frame loop.

#include <string>
#include <vector>

#include "engine/ui/ui_system.h"
#include "platform/ui.h"
#include "support/engine_fixture.h"

class UiTest : public EngineFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartEngineInTempAssets("beeline-ui"));
        ui::Install(*engine_);
        Screen(1080, 1920);
    }

    void TearDown() override {
        StopEngine();
        ReleaseFolders();
    }

    void Screen(int width, int height) { engine_->SetScreenSize(width, height); }

    // The pointer held down and moved to `at` (one frame, like the automation script's commands).
    void MoveTo(Vector2 at) { Press(at); }

    // --- building ---
    // A root canvas; by default the game's portrait canvas.
    Canvas& MakeCanvas(const std::string& name = "Canvas", int sortOrder = 0) {
        GameObject* object = GameObject::Create(name);
        object->AddComponent<RectTransform>();
        Canvas* canvas = object->AddComponent<Canvas>();
        canvas->SetSortOrder(sortOrder);
        return *canvas;
    }

    // An element placed with anchors, pivot, anchored position and size delta under `parent`.
    RectTransform& MakeElement(const std::string& name, Component& parent, Vector2 anchorMin,
                               Vector2 anchorMax, Vector2 pivot, Vector2 position, Vector2 size) {
        GameObject* object = GameObject::Create(name);
        object->GetTransform().SetParent(&parent.GetTransform(), false);
        RectTransform* rect = object->AddComponent<RectTransform>();
        rect->SetAnchors(anchorMin, anchorMax);
        rect->SetPivot(pivot);
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(position);
        return *rect;
    }

    // A centred element of `size` whose centre is `centre` canvas units from the parent's centre.
    RectTransform& MakeBox(const std::string& name, Component& parent, Vector2 centre,
                           Vector2 size) {
        return MakeElement(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, centre, size);
    }

    Image& MakeImage(const std::string& name, Component& parent, Vector2 centre, Vector2 size) {
        return *MakeBox(name, parent, centre, size).GetGameObject().AddComponent<Image>();
    }

    // A button with its image and a listener that counts clicks into `clicks[name]`.
    Button& MakeButton(const std::string& name, Component& parent, Vector2 centre, Vector2 size) {
        GameObject& object = MakeImage(name, parent, centre, size).GetGameObject();
        Button* button = object.AddComponent<Button>();
        button->OnClick().AddListener([this, name] { clicked_.push_back(name); });
        return *button;
    }

    // The error lines logged so far.
    static std::vector<std::string> Errors() { return LoggedTexts(LogLevel::Error); }

    std::vector<std::string> clicked_;
};

// The screen position of the centre of a canvas point given relative to the screen's centre, for a
// canvas of scale factor `scale` on a screen of w x h pixels.
inline Vector2 ScreenPoint(Vector2 canvasOffset, float scale, int w, int h) {
    return Vector2(0.5f * static_cast<float>(w), 0.5f * static_cast<float>(h)) +
           canvasOffset * scale;
}
