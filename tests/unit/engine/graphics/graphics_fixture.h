#pragma once
// A fresh engine per test, a temporary assets folder for scene files, and frame runners.

#include <string>

#include "support/engine_fixture.h"

class GraphicsTest : public EngineFixture {
protected:
    static constexpr double Frame60 = 1.0 / 60.0;

    void SetUp() override;
    void TearDown() override;

    // Writes assets/scenes/<name>.json and loads it (one frame).
    void LoadScene(const std::string& name, const std::string& json) { LoadSceneFile(name, json); }
    // A new root object with one component of type T.
    template <class T>
    T& Make(const std::string& name = "Object") {
        return *GameObject::Create(name)->AddComponent<T>();
    }
};
