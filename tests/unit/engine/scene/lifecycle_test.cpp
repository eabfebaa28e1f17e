// Component lifecycle: the order of callbacks at scene load, instantiation, activation, enabling,
// destruction, start-up hooks and quitting.

#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "core_fixture.h"
#include "platform/application.h"
#include "platform/time.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {
// A has two components and a child B, so the expected order shows both rules: components in listed
// order, and a parent's components before its child's.
const char* kTwoObjectScene = R"({
  "objects": [
    {"name": "A",
     "components": [{"type": "Probe", "Label": "A1", "LogUpdates": true},
                    {"type": "Probe", "Label": "A2", "LogUpdates": true}],
     "children": [{"name": "B", "components": [{"type": "Probe", "Label": "B1", "LogUpdates": true}]}]}
  ]
})";
}  // namespace

using Lifecycle = CoreTest;

TEST_F(Lifecycle, SceneLoadPairsCreateAndEnableThenStartsBeforeAnyUpdate) {
    std::vector<std::string> atLoaded;
    // Subscribed before loading, because the event fires inside the load, ahead of the first
    // start.
    SceneManager::OnSceneLoaded().Subscribe([&](const std::string& name) {
        // Copied before the marker is added, so it holds just the three create and enable pairs,
        // six entries.
        atLoaded = CallLog();
        CallLog().push_back("[loaded " + name + "]");
    });
    LoadSceneFile("Level", kTwoObjectScene);
    // The first frame runs one fixed step at time 0.
    EXPECT_THAT(CallLog(),
                ElementsAre("A1.create", "A1.enable", "A2.create", "A2.enable", "B1.create",
                            "B1.enable", "[loaded Level]", "A1.start", "A2.start", "B1.start",
                            "A1.fixed", "A2.fixed", "B1.fixed", "A1.update", "A2.update",
                            "B1.update", "A1.late", "A2.late", "B1.late"));
    EXPECT_EQ(atLoaded.size(), 6u);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Level");
}

TEST_F(Lifecycle, InstantiatedDuringUpdateStartsBeforeLateUpdateOfTheSameFrame) {
    // Uses up the frame at time 0, so the fixed steps below fall at known times.
    Frames(1);
    Probe& spawner = MakeProbe("Spawner");
    Probe& templ = MakeProbe("Copy");
    templ.LogUpdates = true;
    templ.GetGameObject().SetActive(false);  // an inactive original gives inactive copies
    Frames(1);
    GameObject* copy = nullptr;
    spawner.DoUpdate = [&](Probe& self) {
        if (copy)
            return;
        GameObject* made = Instantiate(templ.GetGameObject());
        // Create and enable run inside this call, which is why they are logged before "spawned".
        made->SetActive(true);
        // Set once so that the spawner, which updates in both frames, makes a single copy.
        copy = made;
        self.Record("spawned");
    };
    // Drops what the two originals logged. The spawner does not log its updates, so the rest comes
    // from the copy and the one explicit record.
    CallLog().clear();
    Frames(2);
    // The second frame runs one fixed step (time 0.05 passes fixed time 0.04).
    EXPECT_THAT(CallLog(),
                ElementsAre("Copy.create", "Copy.enable", "Spawner.spawned", "Copy.start",
                            "Copy.late", "Copy.fixed", "Copy.update", "Copy.late"));
}

TEST_F(Lifecycle, ActivatingAParentLeavesAnInactiveChildAlone) {
    Probe& parent = MakeProbe("P");
    Probe& child = MakeProbe("C", &parent.GetGameObject());
    Probe& grandchild = MakeProbe("G", &child.GetGameObject());
    Probe& off = MakeProbe("Off", &parent.GetGameObject());
    // Switched off by its own flag before the parent is, so the two reasons for being inactive can
    // be told apart.
    off.GetGameObject().SetActive(false);
    parent.GetGameObject().SetActive(false);
    CallLog().clear();

    parent.GetGameObject().SetActive(true);
    // Activation walks down from the parent and skips "Off". Create is not logged again, since it
    // already ran when the probes were made.
    EXPECT_THAT(CallLog(), ElementsAre("P.enable", "C.enable", "G.enable"));
    EXPECT_FALSE(off.GetGameObject().ActiveInHierarchy());
    EXPECT_TRUE(grandchild.GetGameObject().ActiveInHierarchy());

    CallLog().clear();
    parent.GetGameObject().SetActive(false);
    EXPECT_THAT(CallLog(), ElementsAre("P.disable", "C.disable", "G.disable"));
    // Deactivating a parent leaves the child's own flag set; only the combined state in the
    // hierarchy changes.
    EXPECT_TRUE(child.GetGameObject().ActiveSelf());
    EXPECT_FALSE(child.GetGameObject().ActiveInHierarchy());
}

TEST_F(Lifecycle, FirstActivationCreatesEvenDisabledComponents) {
    GameObject* object = GameObject::Create("Late");
    object->SetActive(false);
    Probe* probe = object->AddComponent<Probe>();
    probe->SetEnabled(false);
    // Adding a component to an inactive object runs no callback; create is held back until the
    // object is first activated.
    EXPECT_THAT(CallLog(), IsEmpty());
    object->SetActive(true);
    // Create depends on the object being active, while enable also needs the component itself to
    // be enabled.
    EXPECT_THAT(CallLog(), ElementsAre("Late.create"));
    Frames(2);
    EXPECT_THAT(CallLog(), ElementsAre("Late.create"));  // start waits until it is enabled
    probe->SetEnabled(true);
    Frames(1);
    EXPECT_THAT(CallLog(), ElementsAre("Late.create", "Late.enable", "Late.start"));
}

namespace {
Routine CountFrames(int* counter) {
    for (;;) {
        // Counts before the first wait, so starting the routine already adds one.
        ++*counter;
        co_await NextFrame();
    }
}
}  // namespace

TEST_F(Lifecycle, DisablingKeepsRoutinesButDeactivatingStopsThemForGood) {
    Probe& probe = MakeProbe("R");
    int ticks = 0;
    RoutineHandle handle = probe.StartRoutine(CountFrames(&ticks));
    Frames(2);
    // One count from the start itself and one for each of the two frames.
    EXPECT_EQ(ticks, 3);
    probe.SetEnabled(false);
    Frames(2);
    // The routine goes on counting while its component is disabled: 3 + 2 = 5.
    EXPECT_EQ(ticks, 5);
    EXPECT_TRUE(handle.IsRunning());

    probe.GetGameObject().SetActive(false);
    EXPECT_FALSE(handle.IsRunning());
    probe.GetGameObject().SetActive(true);
    // Reactivating and enabling bring back the callbacks but not the stopped routine, so the count
    // stays at 5.
    probe.SetEnabled(true);
    Frames(2);
    EXPECT_EQ(ticks, 5);
    // Stopping routines by deactivation is normal operation and logs nothing; starting one on an
    // inactive object, below, is an error.
    EXPECT_TRUE(Log::Entries().empty());

    probe.GetGameObject().SetActive(false);
    // The handle converts to false when the routine was refused.
    EXPECT_FALSE(probe.StartRoutine(CountFrames(&ticks)));
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "inactive"));
}

TEST_F(Lifecycle, DestroyIsDeferredToTheNextProcessingPoint) {
    Probe& victim = MakeProbe("V");
    Probe& killer = MakeProbe("K");
    // Refs turn false once their target is destroyed, so they can be tested afterwards, unlike the
    // plain `victim` reference.
    Ref<GameObject> victimRef(victim.GetGameObject());
    Ref<Probe> probeRef(victim);
    Frames(1);
    bool foundInSamePhase = false;
    bool refSetInSamePhase = false;
    killer.DoUpdate = [&](Probe&) {
        // Keeps the action from destroying again once the ref has cleared.
        if (!victimRef)
            return;
        Destroy(victimRef);
        Destroy(victimRef);  // twice is harmless
        // Destroy only queues the object, so for the rest of this update it can still be found by
        // name and the ref still holds.
        foundInSamePhase = GameObject::Find("V") != nullptr;
        refSetInSamePhase = static_cast<bool>(victimRef);
    };
    std::vector<bool> lateSeen;
    killer.DoLateUpdate = [&](Probe&) { lateSeen.push_back(static_cast<bool>(victimRef)); };
    CallLog().clear();
    Frames(1);
    EXPECT_TRUE(foundInSamePhase);
    EXPECT_TRUE(refSetInSamePhase);
    EXPECT_THAT(lateSeen, ElementsAre(false));  // gone after the routines phase
    // Destroying the object also clears refs to its components.
    EXPECT_FALSE(probeRef);
    // Two calls to Destroy still give a single disable and destroy pair.
    EXPECT_THAT(Calls("V."), ElementsAre("V.disable", "V.destroy"));
    EXPECT_EQ(GameObject::Find("V"), nullptr);
}

TEST_F(Lifecycle, DestroyWithDelayWaitsForScaledTime) {
    Frames(1);
    Probe& victim = MakeProbe("V");
    Ref<GameObject> ref(victim.GetGameObject());
    Destroy(victim.GetGameObject(), 0.1f);
    // Four frames add 0.08 s, short of the 0.1 s delay. The two below bring it to 0.12 s, so the
    // check does not depend on rounding at exactly 0.1.
    Frames(4, 0.02);
    EXPECT_TRUE(ref);
    Frames(2, 0.02);
    EXPECT_FALSE(ref);
}

TEST_F(Lifecycle, ObjectCreatedAndDestroyedInOneFrameGetsNoStart) {
    Frames(1);
    Probe& spawner = MakeProbe("S");
    // Lets the spawner start now, so that its own start does not appear in the log checked below.
    Frames(1);
    Probe& templ = MakeProbe("T");
    // With an inactive original the copy is inactive too, which leaves time to relabel it before
    // create runs.
    templ.GetGameObject().SetActive(false);
    spawner.DoUpdate = [&](Probe& self) {
        GameObject* copy = Instantiate(templ.GetGameObject());
        copy->SetName("Temp");
        // Must come before SetActive, which logs create and enable at once under the current
        // label.
        copy->GetComponent<Probe>()->Label = "Temp";
        copy->SetActive(true);
        Destroy(copy);
        // Limits the spawning to one frame; the second frame then shows that no start arrives
        // late.
        self.DoUpdate = nullptr;
    };
    CallLog().clear();
    Frames(2);
    EXPECT_THAT(CallLog(),
                ElementsAre("Temp.create", "Temp.enable", "Temp.disable", "Temp.destroy"));
}

TEST_F(Lifecycle, ObjectSpawnedAndDestroyedInsideAStartPassGetsNoStart) {
    Probe& templ = MakeProbe("T");
    templ.GetGameObject().SetActive(false);
    Probe& spawner = MakeProbe("S");
    // Here the copy becomes active while starts are already being run, so it must not be picked up
    // by the same pass after being destroyed.
    spawner.DoStart = [&](Probe&) {
        GameObject* copy = Instantiate(templ.GetGameObject());
        copy->GetComponent<Probe>()->Label = "Temp";
        copy->SetActive(true);
        Destroy(copy);
    };
    CallLog().clear();
    Frames(1);
    // Filtered, because the spawner logs its own start in the same frame.
    EXPECT_THAT(Calls("Temp."),
                ElementsAre("Temp.create", "Temp.enable", "Temp.disable", "Temp.destroy"));
}

TEST_F(Lifecycle, DestroyRunsDisableThenDestroyParentFirst) {
    Probe& parent = MakeProbe("P");
    MakeProbe("C", &parent.GetGameObject());
    Frames(1);
    CallLog().clear();
    Destroy(parent.GetGameObject());
    Frames(1);
    // The whole subtree is disabled before anything is destroyed, so in OnDisable a component can
    // still count on its children existing.
    EXPECT_THAT(CallLog(), ElementsAre("P.disable", "C.disable", "P.destroy", "C.destroy"));
}

TEST_F(Lifecycle, DestroyingOneComponentLeavesTheObject) {
    Probe& first = MakeProbe("O");
    Probe* second = first.GetGameObject().AddComponent<Probe>();
    // Set after create and enable were logged under the object's name; the entries after the clear
    // use the new label.
    second->Label = "Second";
    Frames(1);
    CallLog().clear();
    Destroy(second);
    Frames(1);
    EXPECT_THAT(CallLog(), ElementsAre("Second.disable", "Second.destroy"));
    // The object and its first probe remain, and the first probe logs nothing.
    EXPECT_EQ(first.GetGameObject().GetComponents<Probe>().size(), 1u);
}

TEST_F(Lifecycle, StartupHooksRunAfterTheFirstSceneIsEnabledAndBeforeStarts) {
    // Hooks must be registered before the first scene loads, since that load is what runs them.
    // They outlive the engine object, so TearDown clears them.
    Application::RegisterStartupHook([] { CallLog().push_back("hook1"); });
    Application::RegisterStartupHook([] { CallLog().push_back("hook2"); });
    // No Label is given, so the probe logs under the object's name, "X".
    LoadSceneFile("First", R"({"objects": [{"name": "X", "components": [{"type": "Probe"}]}]})");
    EXPECT_THAT(CallLog(), ElementsAre("X.create", "X.enable", "hook1", "hook2", "X.start"));
    CallLog().clear();
    // The second load does not run the hooks again, and it destroys the old scene's objects before
    // creating the new ones.
    LoadSceneFile("Second", R"({"objects": [{"name": "Y", "components": [{"type": "Probe"}]}]})");
    EXPECT_THAT(CallLog(),
                ElementsAre("X.disable", "X.destroy", "Y.create", "Y.enable", "Y.start"));
}

TEST_F(Lifecycle, ShutdownCallsApplicationQuitThenDestroysEverything) {
    Probe& active = MakeProbe("On");
    Probe& inactive = MakeProbe("Off");
    // Its create and disable have already run by the time the log is cleared.
    inactive.GetGameObject().SetActive(false);
    Frames(1);
    CallLog().clear();
    Application::Quit();
    // Quit raises a request that the engine reports; the test then calls Shutdown itself.
    EXPECT_TRUE(engine_->QuitRequested());
    engine_->Shutdown();
    // The inactive probe gets no quit, and no disable because it was disabled earlier, but it
    // still gets its destroy.
    EXPECT_THAT(CallLog(), ElementsAre("On.quit", "On.disable", "On.destroy", "Off.destroy"));
    (void)active;
}

TEST_F(Lifecycle, AddComponentOnActiveObjectCreatesInsideTheCall) {
    Probe& host = MakeProbe("H");
    Frames(1);
    CallLog().clear();
    host.DoUpdate = [](Probe& self) {
        // Create and enable run before this returns, so they precede "after-add". Start waits
        // until the update pass is over, yet still comes in this frame.
        Probe* added = self.GetGameObject().AddComponent<Probe>();
        added->Label = "Added";
        self.Record("after-add");
        self.DoUpdate = nullptr;
    };
    Frames(1);
    // Created while "Added" had no label yet, so the first two entries carry the object's name.
    EXPECT_THAT(CallLog(), ElementsAre("H.create", "H.enable", "H.after-add", "Added.start"));
}

namespace {
// Components that override some of the per-frame callbacks, in different ways.
std::vector<std::string>& Heard() {
    // Shared by the components below, which log here and not to CallLog; the test must clear it
    // itself.
    static std::vector<std::string> heard;
    return heard;
}
class LateOnly : public Component {
protected:
    void OnLateUpdate() override { Heard().push_back(Name() + ".late"); }
};
class UpdateFromBase : public LateOnly {  // inherits the late update, adds an update
protected:
    void OnUpdate() override { Heard().push_back(Name() + ".update"); }
};
// No class can derive from a final one, so finding its overrides cannot rely on subclassing it.
class Sealed final : public Component {
public:
    void OnFixedUpdate() override { Heard().push_back(Name() + ".fixed"); }  // public on purpose
};
// The override is private. Virtual calls through the base still reach it, but outside code cannot
// name it.
class PrivateUpdate : public Component {
    void OnUpdate() override { Heard().push_back(Name() + ".update"); }
};
// Overrides nothing, so its mask must be zero.
class Quiet : public Component {};
}  // namespace

// The engine calls a per-frame callback only on types that override it (however they do), and
// still in creation order across types.
TEST_F(Lifecycle, PerFrameCallbacksReachTheTypesThatOverrideThem) {
    using scene_detail::CallbackProbe;
    using scene_detail::FixedUpdateCallback, scene_detail::UpdateCallback,
        scene_detail::LateUpdateCallback;
    EXPECT_EQ(CallbackProbe<Quiet>::Mask, 0u);
    EXPECT_EQ(CallbackProbe<LateOnly>::Mask, LateUpdateCallback);
    // An override inherited from a base class counts the same as one declared in the class itself.
    EXPECT_EQ(CallbackProbe<UpdateFromBase>::Mask, UpdateCallback | LateUpdateCallback);
    EXPECT_EQ(CallbackProbe<Sealed>::Mask, FixedUpdateCallback);
    EXPECT_EQ(CallbackProbe<PrivateUpdate>::Mask, UpdateCallback);
    EXPECT_EQ(CallbackProbe<Probe>::Mask,
              FixedUpdateCallback | UpdateCallback | LateUpdateCallback);

    Frames(1);
    Heard().clear();
    GameObject* a = GameObject::Create("A");
    a->AddComponent<UpdateFromBase>();
    a->AddComponent<Quiet>();
    GameObject* b = GameObject::Create("B");
    b->AddComponent<Sealed>();
    b->AddComponent<PrivateUpdate>();
    b->AddComponent<LateOnly>();
    // Gets the starts out of the way, so the next frame holds per-frame callbacks alone.
    Frames(1);
    Heard().clear();
    // Matches the fixed step to the frame length, giving one fixed step in each of the frames
    // checked below.
    Time::SetFixedDeltaTime(1.0f / 60);
    Frames(1);
    // Grouped by phase, and by creation order within a phase: A's component updates before B's
    // although their types differ. Quiet adds nothing.
    EXPECT_THAT(Heard(), ElementsAre("B.fixed", "A.update", "B.update", "A.late", "B.late"));

    Heard().clear();
    Destroy(a);
    // The destroyed object may still update in this frame before it is removed, so the log is
    // cleared and the next frame is checked.
    Frames(1);
    Heard().clear();
    Frames(1);
    EXPECT_THAT(Heard(), ElementsAre("B.fixed", "B.update", "B.late"));
}
