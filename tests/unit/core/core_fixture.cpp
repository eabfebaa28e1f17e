/*
 * Supplies what the core tests share: a component that records its lifecycle callbacks and then
 * runs an action the test may have set, and a fixture that gives each test its own assets folder
 * and a new engine. A test sets up probes or writes a scene, runs frames and reads the log. The
 * log is one object for the whole process, so setup and teardown both empty it, along with the
 * startup hooks.
 */
#include "core_fixture.h"

#include <fstream>
#include <random>

#include "platform/log.h"
#include "platform/storage.h"

REGISTER_COMPONENT(Probe);

std::vector<std::string>& CallLog() {
    static std::vector<std::string> log;
    return log;
}

std::vector<std::string> Calls(const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& entry : CallLog()) {
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test; an empty prefix returns the whole log.
        if (entry.rfind(prefix, 0) == 0)
            out.push_back(entry);
    }
    return out;
}

void Probe::OnCreate() {
    // Recorded before the action runs, so entries the action causes come after this one. The other
    // callbacks keep the same order.
    Record("create");
    if (auto action = DoCreate)
        action(*this);  // a copy: the action may replace itself
}
void Probe::OnStart() {
    Record("start");
    if (auto action = DoStart)
        action(*this);  // a copy: the action may replace itself
}
void Probe::OnUpdate() {
    // The flag silences only the per-frame entries; the action below runs either way.
    if (LogUpdates)
        Record("update");
    if (auto action = DoUpdate)
        action(*this);  // a copy: the action may replace itself
}
void Probe::OnFixedUpdate() {
    if (LogUpdates)
        Record("fixed");
    if (auto action = DoFixedUpdate)
        action(*this);  // a copy: the action may replace itself
}
void Probe::OnLateUpdate() {
    if (LogUpdates)
        Record("late");
    if (auto action = DoLateUpdate)
        action(*this);  // a copy: the action may replace itself
}
void Probe::OnDisable() {
    Record("disable");
    if (auto action = DoDisable)
        action(*this);  // a copy: the action may replace itself
}
void Probe::OnDestroy() {
    Record("destroy");
    if (auto action = DoDestroy)
        action(*this);  // a copy: the action may replace itself
}

void CoreTest::SetUp() {
    std::random_device device;
    assets_ = std::filesystem::temp_directory_path() /
              ("beeline-core-" + std::to_string(device()) + "-" + std::to_string(device()));
    std::filesystem::create_directories(assets_ / "scenes");
    Storage::SetAssetsFolder(assets_.string());
    Log::SetEchoToStderr(false);
    Log::Clear();
    ClearStartupHooks();
    CallLog().clear();
    engine_ = std::make_unique<Engine>();
}

void CoreTest::TearDown() {
    // The engine goes first, while the assets folder is still set; entries recorded during its
    // destruction are wiped by the clear that follows.
    engine_.reset();
    CallLog().clear();
    ClearStartupHooks();
    Storage::SetAssetsFolder("");
    std::error_code error;
    // With an error code a failed removal does not throw.
    std::filesystem::remove_all(assets_, error);
}

void CoreTest::WriteAsset(const std::string& relativePath, const std::string& text) {
    const std::filesystem::path path = assets_ / relativePath;
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the text is written out before
    // a test loads it.
    std::ofstream(path) << text;
}

void CoreTest::Frames(int count, double dt) {
    for (int i = 0; i < count; ++i)
        engine_->Frame(dt);
}

void CoreTest::LoadSceneFile(const std::string& name, const std::string& json) {
    WriteAsset("scenes/" + name + ".json", json);
    SceneManager::LoadScene(name);
    engine_->Frame(1.0 / 60.0);
}

Probe& CoreTest::MakeProbe(const std::string& label, GameObject* parent) {
    GameObject* object = GameObject::Create(label);
    if (parent)
        object->GetTransform().SetParent(&parent->GetTransform(), false);
    Probe* probe = object->AddComponent<Probe>();
    probe->Label = label;
    return *probe;
}
