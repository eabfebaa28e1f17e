#pragma once
// Shared test support for the engine core: a fresh engine and a temporary assets folder per test,
// and a probe component that records its callbacks.

#include <functional>
#include <string>
#include <vector>

#include "platform/scene.h"
#include "support/engine_fixture.h"

// The callbacks recorded by every probe, as "Label.callback", in call order.
std::vector<std::string>& CallLog();
// The entries of CallLog that start with `prefix` (e.g. "A1." or "" for all).
std::vector<std::string> Calls(const std::string& prefix = "");

// A component that records its lifecycle into CallLog and runs optional test actions.
class Probe : public Component {
public:
    std::string Label;        // the prefix of its log entries; the object's name when empty
    bool LogUpdates = false;  // also record update, fixed-update and late-update
    std::function<void(Probe&)> DoCreate, DoStart, DoUpdate, DoFixedUpdate, DoLateUpdate, DoDisable,
        DoDestroy;

    void Fields(FieldVisitor& f) override {
        f("Label", Label);
        f("LogUpdates", LogUpdates);
    }
    std::string Tag() const { return Label.empty() ? Name() : Label; }
    void Record(const std::string& what) { CallLog().push_back(Tag() + "." + what); }

protected:
    void OnCreate() override;
    void OnEnable() override { Record("enable"); }
    void OnStart() override;
    void OnUpdate() override;
    void OnFixedUpdate() override;
    void OnLateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationQuit() override { Record("quit"); }
};

class CoreTest : public EngineFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A new root object with a probe labelled `label` (the object is named `label` too).
    Probe& MakeProbe(const std::string& label, GameObject* parent = nullptr);
};
