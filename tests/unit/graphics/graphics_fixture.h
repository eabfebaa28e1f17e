#pragma once
// A fresh engine per test, a temporary assets folder for scene files, and frame runners.

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/scene/engine.h"
#include "platform/scene.h"

class GraphicsTest : public ::testing::Test {
protected:
    static constexpr double Frame60 = 1.0 / 60.0;

    void SetUp() override;
    void TearDown() override;

    // Runs `count` frames of `dt` real seconds each.
    void Frames(int count, double dt = Frame60);
    // Writes assets/scenes/<name>.json and loads it (one frame).
    void LoadScene(const std::string& name, const std::string& json);
    // A new root object with one component of type T.
    template <class T>
    T& Make(const std::string& name = "Object") {
        return *GameObject::Create(name)->AddComponent<T>();
    }

    std::filesystem::path assets_;
    std::unique_ptr<Engine> engine_;
};
