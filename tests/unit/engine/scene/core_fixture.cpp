#include "core_fixture.h"

REGISTER_COMPONENT(Probe);

std::vector<std::string>& CallLog() {
    static std::vector<std::string> log;
    return log;
}

std::vector<std::string> Calls(const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& entry : CallLog()) {
        if (entry.rfind(prefix, 0) == 0)
            out.push_back(entry);
    }
    return out;
}

void Probe::OnCreate() {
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
    CallLog().clear();
    ASSERT_NO_FATAL_FAILURE(StartEngineInTempAssets("beeline-core"));
}

void CoreTest::TearDown() {
    engine_.reset();
    CallLog().clear();
    ClearStartupHooks();
    ReleaseFolders();
}

Probe& CoreTest::MakeProbe(const std::string& label, GameObject* parent) {
    GameObject* object = GameObject::Create(label);
    if (parent)
        object->GetTransform().SetParent(&parent->GetTransform(), false);
    Probe* probe = object->AddComponent<Probe>();
    probe->Label = label;
    return *probe;
}
