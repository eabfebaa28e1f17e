#pragma once
// A fresh engine with the user-interface module per test, helpers that build canvases and widgets,
// and a pointer driven through the engine's input feed and frame loop.

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/engine.h"
#include "engine/ui/ui_system.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/storage.h"
#include "platform/ui.h"

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device device;
        assets_ = std::filesystem::temp_directory_path() /
                  ("beeline-ui-" + std::to_string(device()) + "-" + std::to_string(device()));
        std::filesystem::create_directories(assets_ / "scenes");
        Storage::SetAssetsFolder(assets_.string());
        Log::SetEchoToStderr(false);
        Log::Clear();
        ClearStartupHooks();
        engine_ = std::make_unique<Engine>();
        ui::Install(*engine_);
        Screen(1080, 1920);
    }

    void TearDown() override {
        engine_.reset();
        ClearStartupHooks();
        Storage::SetAssetsFolder("");
        std::error_code error;
        std::filesystem::remove_all(assets_, error);
    }

    void Screen(int width, int height) { engine_->SetScreenSize(width, height); }

    void Frames(int count = 1, double dt = 1.0 / 60.0) {
        for (int i = 0; i < count; ++i)
            engine_->Frame(dt);
    }

    // --- the pointer, one frame per step (like the automation script's commands) ---
    void Press(Vector2 at) {
        pointer_ = at;
        engine_->SetPointer(true, at);
        Frames();
    }
    void MoveTo(Vector2 at) {
        pointer_ = at;
        engine_->SetPointer(true, at);
        Frames();
    }
    void Release() {
        engine_->SetPointer(false, pointer_);
        Frames();
    }
    void Tap(Vector2 at) {
        Press(at);
        Release();
    }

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

    void WriteAsset(const std::string& relativePath, const std::string& text) {
        const std::filesystem::path path = assets_ / relativePath;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }

    void LoadSceneFile(const std::string& name, const std::string& json) {
        WriteAsset("scenes/" + name + ".json", json);
        SceneManager::LoadScene(name);
        Frames();
    }

    // The error lines logged so far.
    static std::vector<std::string> Errors() {
        std::vector<std::string> errors;
        for (const LogEntry& e : Log::Entries()) {
            if (e.Level == LogLevel::Error)
                errors.push_back(e.Text);
        }
        return errors;
    }

    std::filesystem::path assets_;
    std::unique_ptr<Engine> engine_;
    Vector2 pointer_{0, 0};
    std::vector<std::string> clicked_;
};

// The screen position of the centre of a canvas point given relative to the screen's centre, for a
// canvas of scale factor `scale` on a screen of w x h pixels.
inline Vector2 ScreenPoint(Vector2 canvasOffset, float scale, int w, int h) {
    return Vector2(0.5f * static_cast<float>(w), 0.5f * static_cast<float>(h)) +
           canvasOffset * scale;
}
