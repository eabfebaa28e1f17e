// Scenes and templates from JSON: fields, references, template instances with overrides, broken
// files, scene changes, copies and settings resources.

#include <algorithm>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "core_fixture.h"
#include "engine/scene/lifecycle.h"
#include "platform/camera.h"
#include "platform/resources.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {
// The numbers have a gap between 1 and 5, so a value cannot double as a position in the list.
// "Vip" in a scene file has to become 5 through the name table below.
enum class Mode { Calm = 0, Angry = 1, Vip = 5 };
// The unnamed parameter only selects this overload for Mode. Names and numbers here must match the
// enum by hand, since nothing derives one from the other.
inline EnumNameList EnumNames(Mode) {
    return {{"Calm", 0}, {"Angry", 1}, {"Vip", 5}};
}

// A plain struct with no component base. It is used as a single field of Linker, as a list element
// and as a settings resource, so the same Fields method serves all three.
struct Tuning {
    float Gain = 1;
    std::string Label = "none";
    std::vector<int> Steps;
    // The strings are the JSON keys. Members are passed by reference, so a visitor can write into
    // them when loading.
    void Fields(FieldVisitor& f) {
        f("Gain", Gain);
        f("Label", Label);
        f("Steps", Steps);
    }
};

// A component with one field of every kind scene files can set.
class Linker : public Component {
public:
    // The initial values matter: the tests for bad input expect a refused field to keep them, for
    // example Speed 1 and Count 0.
    float Speed = 1;
    int Count = 0;
    bool Flag = false;
    std::string Text = "default";
    Vector3 Offset{0, 0, 0};
    Quaternion Turn = Quat::Identity;
    Color Tint = Color::White();
    Mode Kind = Mode::Calm;
    // In a scene file these are texts that start with "@" and give an object path. The field's own
    // type decides what is taken from that object: the object, its transform or a component.
    Ref<GameObject> Target;
    Ref<Transform> Point;
    Ref<Probe> Other;
    Ref<Camera> View;
    // Same type as Target, but the scene files give it a template file's path without "@", and it
    // then refers to a template instead of an object in the scene.
    Ref<GameObject> Prefab;
    std::vector<Ref<GameObject>> Targets;
    std::vector<float> Numbers;
    Tuning Settings;
    std::vector<Tuning> Levels;
    // Not listed in Fields, so a scene file cannot set it. Only OnCreate writes it.
    bool TargetSetAtCreate = false;

    // A key in the JSON that is not named here is reported as an unknown field, so a new member
    // needs a line here before scene files can use it.
    void Fields(FieldVisitor& f) override {
        f("Speed", Speed);
        f("Count", Count);
        f("Flag", Flag);
        f("Text", Text);
        f("Offset", Offset);
        f("Turn", Turn);
        f("Tint", Tint);
        f("Kind", Kind);
        f("Target", Target);
        f("Point", Point);
        f("Other", Other);
        f("View", View);
        f("Prefab", Prefab);
        f("Targets", Targets);
        f("Numbers", Numbers);
        f("Settings", Settings);
        f("Levels", Levels);
    }

protected:
    // Records whether Target already pointed at something when the create callback ran. Checking
    // Target after the load could not show that order.
    void OnCreate() override { TargetSetAtCreate = static_cast<bool>(Target); }
};
// Makes the name "Linker" usable as a "type" in scene files. A type without registration is
// reported as an unknown component type.
REGISTER_COMPONENT(Linker);

// Shows the reference forms a template can use: "@./Model" starts at the object that holds the
// component, "@Bee/Model" starts with the root's own name, and "#Probe" picks a component on the
// object found.
const char* kBeeTemplate = R"({
  "root": {
    "name": "Bee", "tag": "Player", "layer": 3,
    "components": [{"type": "Linker", "Speed": 2, "Point": "@./Model", "Target": "@Bee/Model",
                    "Other": "@./Model#Probe"}],
    "children": [{"name": "Model", "components": [{"type": "Probe", "Label": "Model"}]}]
  }
})";
}  // namespace

using SceneFiles = CoreTest;

TEST_F(SceneFiles, FieldsAndReferencesAreSetBeforeCreate) {
    // Manager refers to objects inside another root, to an inactive object and to null. "Off" must
    // still be reachable by reference although it is not active.
    LoadSceneFile("Level", R"({
      "objects": [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 10, -10], "rotation": [45, 0, 0],
         "components": [{"type": "Camera", "FieldOfView": 50}]},
        {"name": "StartingObjects", "children": [
          {"name": "Hive", "scale": [2, 2, 2], "components": [{"type": "Probe", "Label": "Hive"}]},
          {"name": "Off", "active": false}]},
        {"name": "Manager", "layer": 5, "components": [{"type": "Linker",
          "Speed": 4.5, "Count": 3, "Flag": true, "Text": "hello", "Offset": [1, 2, 3],
          "Turn": [0, 90, 0], "Tint": "#FF000080", "Kind": "Vip",
          "Target": "@StartingObjects/Hive", "Point": "@StartingObjects/Hive",
          "Other": "@StartingObjects/Hive", "View": "@Main Camera#Camera",
          "Targets": ["@StartingObjects/Hive", "@StartingObjects/Off", null],
          "Numbers": [1, 2.5], "Settings": {"Gain": 3, "Label": "x", "Steps": [4, 5]},
          "Levels": [{"Gain": 7}, {"Label": "second"}]}]}
      ]
    })");
    // The streamed message is evaluated only when the expectation fails, and then the log has at
    // least one entry, so front() is valid.
    EXPECT_TRUE(Log::Entries().empty()) << Log::Entries().front().Text;
    auto* linker = FindObjectOfType<Linker>();
    ASSERT_NE(linker, nullptr);
    GameObject* hive = GameObject::Find("StartingObjects/Hive");
    ASSERT_NE(hive, nullptr);
    EXPECT_TRUE(linker->TargetSetAtCreate);
    EXPECT_EQ(linker->Target.Get(), hive);
    // Target, Point and Other were all given the same text, "@StartingObjects/Hive", and each
    // yields what its type asks for.
    EXPECT_EQ(linker->Point.Get(), &hive->GetTransform());
    EXPECT_EQ(linker->Other.Get(), hive->GetComponent<Probe>());
    EXPECT_EQ(linker->View.Get(), Camera::Main());
    EXPECT_FLOAT_EQ(Camera::Main()->FieldOfView, 50);
    // The null entry keeps its slot, so three entries in the file give a list of three with an
    // empty reference last. The assertion stops the test before a short list is indexed.
    ASSERT_EQ(linker->Targets.size(), 3u);
    EXPECT_EQ(linker->Targets[1]->Name(), "Off");
    EXPECT_FALSE(linker->Targets[2]);
    EXPECT_FLOAT_EQ(linker->Speed, 4.5f);
    EXPECT_EQ(linker->Count, 3);
    EXPECT_TRUE(linker->Flag);
    EXPECT_EQ(linker->Text, "hello");
    EXPECT_EQ(linker->Offset, Vector3(1, 2, 3));
    // Three numbers for a quaternion field are Euler angles in degrees, here a yaw of 90.
    EXPECT_TRUE(Quat::Equal(linker->Turn, Quat::Euler(0, 90, 0)));
    EXPECT_FLOAT_EQ(linker->Tint.r, 1);
    // In "#FF000080" the last pair is alpha: hex 80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(linker->Tint.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(linker->Kind, Mode::Vip);
    EXPECT_THAT(linker->Numbers, ElementsAre(1.0f, 2.5f));
    EXPECT_FLOAT_EQ(linker->Settings.Gain, 3);
    EXPECT_THAT(linker->Settings.Steps, ElementsAre(4, 5));
    ASSERT_EQ(linker->Levels.size(), 2u);
    EXPECT_FLOAT_EQ(linker->Levels[0].Gain, 7);
    EXPECT_EQ(linker->Levels[1].Label, "second");
    EXPECT_EQ(linker->GetGameObject().Layer(), 5);
    EXPECT_EQ(hive->GetTransform().LossyScale(), Vector3(2, 2, 2));
    // "Off" is looked up through its parent's transform because GameObject::Find returns active
    // objects only.
    EXPECT_FALSE(GameObject::Find("StartingObjects")
                     ->GetTransform()
                     .Find("Off")
                     ->GetGameObject()
                     .ActiveSelf());

    // The way back from fields to JSON: the enum comes out as its name and not as 5, and
    // references come out as scene paths, with "#Camera" added for the camera component.
    const nlohmann::json dumped = FieldsToJson(*linker);
    EXPECT_EQ(dumped["Kind"], "Vip");
    EXPECT_EQ(dumped["Target"], "@StartingObjects/Hive");
    EXPECT_EQ(dumped["View"], "@Main Camera#Camera");
    EXPECT_EQ(dumped["Settings"]["Label"], "x");
}

// Bee1 uses the template almost as it is and Bee2 changes it, so a value that leaked from one
// instance into the other would show up in the comparisons.
TEST_F(SceneFiles, TemplateInstancesGetTheirOwnCopiesAndOverrides) {
    WriteAsset("prefabs/bee.json", kBeeTemplate);
    // In an override, the path "" means the instance's root and "Model" a child below it.
    // "component" picks the component whose fields the other keys set. The separate "components"
    // list adds to what the template brings.
    LoadSceneFile("Level", R"({
      "objects": [
        {"prefab": "prefabs/bee.json", "name": "Bee1", "position": [1, 0, 0]},
        {"prefab": "prefabs/bee.json", "name": "Bee2",
         "overrides": [{"path": "", "component": "Linker", "Speed": 9, "Target": "@Bee1"},
                       {"path": "Model", "active": false}],
         "components": [{"type": "Probe", "Label": "Extra"}]},
        {"name": "Spawner", "components": [{"type": "Linker", "Prefab": "prefabs/bee.json"}]}
      ]
    })");
    EXPECT_TRUE(Log::Entries().empty()) << Log::Entries().front().Text;
    GameObject* bee1 = GameObject::Find("Bee1");
    GameObject* bee2 = GameObject::Find("Bee2");
    ASSERT_TRUE(bee1 && bee2);
    auto* l1 = bee1->GetComponent<Linker>();
    auto* l2 = bee2->GetComponent<Linker>();
    EXPECT_EQ(bee1->Tag(), "Player");
    EXPECT_EQ(bee1->Layer(), 3);
    EXPECT_EQ(bee1->GetTransform().Position(), Vector3(1, 0, 0));
    // Bee1 keeps the template's 2 while Bee2 has the override's 9.
    EXPECT_FLOAT_EQ(l1->Speed, 2);
    EXPECT_FLOAT_EQ(l2->Speed, 9);
    // References inside the template point into each instance.
    EXPECT_EQ(l1->Point.Get(), bee1->GetTransform().Find("Model"));
    // The template says "@Bee/Model" and this instance is named Bee1. The reference still has to
    // reach the instance's own Model, so renaming an instance must not break it.
    EXPECT_EQ(l1->Target.Get(), &bee1->GetTransform().Find("Model")->GetGameObject());
    EXPECT_EQ(l1->Other.Get(), bee1->GetTransform().Find("Model")->GetComponent<Probe>());
    EXPECT_EQ(l2->Point.Get(), bee2->GetTransform().Find("Model"));
    // The override's "@Bee1" names an object of the scene and replaces the template's inner
    // reference, so Bee2 points at the other instance.
    EXPECT_EQ(l2->Target.Get(), bee1);
    EXPECT_TRUE(bee1->GetTransform().Find("Model")->GetGameObject().ActiveInHierarchy());
    EXPECT_FALSE(bee2->GetTransform().Find("Model")->GetGameObject().ActiveInHierarchy());
    // Only the added "Extra" probe sits on Bee2's root. The template's probe is on the Model child
    // and does not count here.
    EXPECT_EQ(bee2->GetComponents<Probe>().size(), 1u);
    EXPECT_THAT(Calls("Extra."), ElementsAre("Extra.create", "Extra.enable", "Extra.start"));

    // A template reference is a template: never active, never found, copied on Instantiate.
    auto* spawner = GameObject::Find("Spawner")->GetComponent<Linker>();
    ASSERT_TRUE(spawner->Prefab);
    EXPECT_TRUE(spawner->Prefab->IsTemplate());
    EXPECT_FALSE(spawner->Prefab->ActiveInHierarchy());
    // Bee1, Bee2 and Spawner have one Linker each. The Linker inside the template that Spawner
    // refers to must not be a fourth.
    EXPECT_EQ(FindObjectsOfType<Linker>().size(), 3u);
    GameObject* bee3 = Instantiate(spawner->Prefab, Vector3(0, 5, 0), Quat::Identity);
    auto* l3 = bee3->GetComponent<Linker>();
    EXPECT_EQ(l3->Point.Get(), bee3->GetTransform().Find("Model"));
    EXPECT_EQ(bee3->GetTransform().Position(), Vector3(0, 5, 0));
    EXPECT_TRUE(bee3->ActiveInHierarchy());
    // The new copy is an ordinary active object, so the search now finds its Linker too: 3 + 1.
    EXPECT_EQ(FindObjectsOfType<Linker>().size(), 4u);
}

TEST_F(SceneFiles, InstantiateCopiesFieldsAndRemapsInternalReferences) {
    Frames(1);
    GameObject* outside = GameObject::Create("Outside");
    GameObject* original = GameObject::Create("Original");
    GameObject* part = GameObject::Create("Part");
    part->GetTransform().SetParent(&original->GetTransform(), false);
    auto* linker = original->AddComponent<Linker>();
    linker->Speed = 7;
    linker->Kind = Mode::Angry;
    // Target points inside the object to be copied. Targets mixes a reference to the outside with
    // one to the copied object itself, so both rules for references are tried in one copy.
    linker->Target = Ref<GameObject>(part);
    linker->Targets = {Ref<GameObject>(outside), Ref<GameObject>(original)};
    linker->SetEnabled(false);
    // Passing a component copies its whole object, children included, and returns the matching
    // component of the copy. The copy becomes a child of the given parent.
    Linker* copy = Instantiate(linker, &outside->GetTransform());
    ASSERT_NE(copy, nullptr);
    GameObject& root = copy->GetGameObject();
    EXPECT_EQ(root.GetTransform().Parent(), &outside->GetTransform());
    EXPECT_FLOAT_EQ(copy->Speed, 7);
    EXPECT_EQ(copy->Kind, Mode::Angry);
    EXPECT_FALSE(copy->Enabled());
    // References into the copied tree move to the matching object in the copy: Part to the new
    // Part, Original to the new root. Outside is not part of that tree and stays the same object,
    // even though it is the copy's parent.
    EXPECT_EQ(copy->Target.Get(), &root.GetTransform().Find("Part")->GetGameObject());
    EXPECT_EQ(copy->Targets[0].Get(), outside);
    EXPECT_EQ(copy->Targets[1].Get(), &root);
}

TEST_F(SceneFiles, BrokenFilesAreReportedWithFileAndFieldAndTheGameGoesOn) {
    // A working scene has to be active first, so that the next load has something to leave
    // untouched.
    LoadSceneFile("Good",
                  R"({"objects": [{"name": "Keeper", "components": [{"type": "Probe"}]}]})");
    // The text breaks off in the middle of an object. A file that cannot be parsed as a whole does
    // not replace the scene, so Good and its Keeper stay.
    LoadSceneFile("BadJson", R"({"objects": [ {"name": )");
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "scenes/BadJson.json"));
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Good");
    EXPECT_NE(GameObject::Find("Keeper"), nullptr);

    // Without this the errors of BadJson would still be in the log when the messages for Mixed are
    // collected.
    Log::Clear();
    WriteAsset("prefabs/broken.json", "not json at all");
    // This text is valid JSON with bad contents, so the scene does change. The faults are reported
    // one by one and the rest of the file is still used.
    LoadSceneFile("Mixed", R"({
      "objects": [
        {"name": "A", "components": [{"type": "NoSuchThing"}, {"type": "Linker", "Speed": "fast",
                                       "Count": 2.5, "Target": "@Nowhere", "Kind": "Furious",
                                       "Typo": 1, "Numbers": [1, "x"]}]},
        {"prefab": "prefabs/broken.json", "name": "B"},
        {"prefab": "prefabs/missing.json", "name": "C"}
      ]
    })");
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Mixed");
    EXPECT_EQ(GameObject::Find("Keeper"), nullptr);
    auto* linker = FindObjectOfType<Linker>();
    ASSERT_NE(linker, nullptr);
    EXPECT_FLOAT_EQ(linker->Speed, 1);  // defaults kept
    // The 2.5 in the file is refused for an int field and not cut down to 2, so the default 0
    // remains.
    EXPECT_EQ(linker->Count, 0);
    EXPECT_FALSE(linker->Target);
    EXPECT_EQ(linker->Kind, Mode::Calm);
    const std::vector<std::string> errors = LoggedTexts(LogLevel::Error);
    // True only if a single message contains both fragments. Two messages with one fragment each
    // do not count, which ties a fault to its file or field.
    auto mentions = [&](const std::string& a, const std::string& b) {
        for (const std::string& e : errors) {
            if (e.find(a) != std::string::npos && e.find(b) != std::string::npos)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(mentions("scenes/Mixed.json", "unknown component type 'NoSuchThing'"));
    EXPECT_TRUE(mentions("scenes/Mixed.json", "field 'Speed'"));
    EXPECT_TRUE(mentions("scenes/Mixed.json", "field 'Count'"));
    EXPECT_TRUE(mentions("field 'Target'", "@Nowhere"));
    EXPECT_TRUE(mentions("field 'Kind'", "Furious"));
    EXPECT_TRUE(mentions("field 'Typo'", "unknown field"));
    // For a list, the message names the index of the bad element, counted from 0: in [1, "x"] that
    // is 1.
    EXPECT_TRUE(mentions("field 'Numbers[1]'", "expected a number"));
    EXPECT_TRUE(mentions("prefabs/broken.json", "not valid JSON"));
    EXPECT_TRUE(mentions("prefabs/missing.json", "cannot be read"));

    // For a scene that does not exist the operation is already done and failed when LoadScene
    // returns. No frame has to run first.
    const LoadOperation missing = SceneManager::LoadScene("NotThere");
    EXPECT_TRUE(missing.IsDone());
    EXPECT_TRUE(missing.Failed());
}

TEST_F(SceneFiles, AbsurdTransformsAndFieldsAreReportedAndKeepTheirDefaults) {
    // 1e308 is a valid double but far above the largest float, about 3.4e38, and so is 1e39. -1e6
    // and 1e9 would fit a float, so positions and scales have tighter limits of their own. "Near"
    // shows that good values in the same file still load.
    LoadSceneFile("Far", R"({
      "objects": [
        {"name": "Far", "position": [1e308, 0, 0]},
        {"name": "Farther", "position": [0, -1e6, 0], "rotation": [0, 1e300, 0]},
        {"name": "Huge", "scale": [1, 1, 1e9]},
        {"name": "Near", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
         "components": [{"type": "Linker", "Speed": 1e308, "Offset": [0, 1e39, 0],
                         "Numbers": [1, -1e300]}]}
      ]
    })");
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Far");
    for (const char* name : {"Far", "Farther", "Huge"}) {
        const GameObject* object = GameObject::Find(name);
        ASSERT_NE(object, nullptr) << name;
        // One bad axis discards the whole vector. Farther gave 0, -1e6, 0 and ends at the origin.
        EXPECT_EQ(object->GetTransform().Position(), Vector3(0, 0, 0)) << name;
        EXPECT_EQ(object->GetTransform().LocalScale(), Vector3(1, 1, 1)) << name;
    }
    EXPECT_EQ(GameObject::Find("Near")->GetTransform().Position(), Vector3(1, 2, 3));
    const auto* linker = FindObjectOfType<Linker>();
    ASSERT_NE(linker, nullptr);
    EXPECT_FLOAT_EQ(linker->Speed, 1);
    EXPECT_EQ(linker->Offset, Vector3(0, 0, 0));
    const std::vector<std::string> errors = LoggedTexts(LogLevel::Error);
    // Transform faults are expected to name the object and the key, component faults the field.
    // Farther has two bad keys and needs a message for each.
    const char* expected[] = {"'Far': \"position\"",     "'Farther': \"position\"",
                              "'Farther': \"rotation\"", "'Huge': \"scale\"",
                              "field 'Speed'",           "field 'Offset'",
                              "field 'Numbers[1]'"};
    for (const char* fragment : expected) {
        // Each fragment must appear in a message that also names the scene file.
        EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [&](const std::string& e) {
            return e.find("scenes/Far.json") != std::string::npos &&
                   e.find(fragment) != std::string::npos;
        })) << fragment;
    }
}

TEST_F(SceneFiles, DeeplyNestedAndOutOfRangeTextIsRefused) {
    // Each round opens an object and a list, so the text nests about 100,000 levels deep. The
    // second loop closes as many as the first opened, which keeps the text balanced and leaves
    // depth as the only reason to refuse it.
    std::string deep;
    for (int i = 0; i < 50'000; ++i)
        deep += R"({"name": "n", "children": [)";
    deep += "{}";
    for (int i = 0; i < 50'000; ++i)
        deep += "]}";
    LoadSceneFile("Good", R"({"objects": [{"name": "Keeper"}]})");
    LoadSceneFile("Deep", R"({"objects": [)" + deep + "]}");
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Good");
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "scenes/Deep.json: nests deeper than"));

    // A number no double can hold is a fault of the text like a syntax error.
    LoadSceneFile("Vast", R"({"objects": [{"name": "A", "position": [1e999, 0, 0]}]})");
    // Compare 1e308 in the test above: that parses as a double and costs only one field, while
    // 1e999 makes the whole file fail and the old scene stays.
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Good");
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "scenes/Vast.json: not valid JSON"));
}

TEST_F(SceneFiles, SceneChangesKeepPersistentObjectsAndTheirRoutines) {
    LoadSceneFile("One", R"({"objects": [{"name": "Old", "components": [{"type": "Probe"}]},
                                         {"name": "Keep", "components": [{"type": "Probe"}]}]})");
    GameObject* keep = GameObject::Find("Keep");
    MarkPersistent(*keep);
    int ticks = 0;
    // The lambda captures nothing and gets the counter as a parameter. Parameters are copied into
    // the coroutine's frame, while captures would live in the temporary lambda object, which is
    // gone when the routine resumes.
    keep->GetComponent<Probe>()->StartRoutine([](int* t) -> Routine {
        for (;;) {
            ++*t;
            co_await NextFrame();
        }
    }(&ticks));
    // Only written here, not loaded, because the request has to come from inside an update.
    WriteAsset("scenes/Two.json",
               R"({"objects": [{"name": "New", "components": [{"type": "Probe"}]}]})");
    // This probe belongs to the old scene and is destroyed with it, so the reference must not be
    // used after the second frame.
    Probe& requester = *GameObject::Find("Old")->GetComponent<Probe>();
    LoadOperation op;
    requester.DoUpdate = [&](Probe& self) {
        op = SceneManager::LoadScene("Two");
        GameObject::Create("LateSpawn");  // after the request: still part of the old scene
        self.DoUpdate = nullptr;
    };
    // Starts as true so that the expectation below also fails if the late update never ran.
    bool doneInLateUpdate = true;
    requester.DoLateUpdate = [&](Probe&) { doneInLateUpdate = op.IsDone(); };
    Frames(1);
    EXPECT_FALSE(doneInLateUpdate);  // the frame that asked finishes on the old scene
    EXPECT_NE(GameObject::Find("LateSpawn"), nullptr);
    // Leaves only the calls of the next frame in the log, the one that changes the scene.
    CallLog().clear();
    Frames(1);
    EXPECT_TRUE(op.IsDone());
    EXPECT_FALSE(op.Failed());
    // The old scene is disabled and destroyed before anything of the new one is created. Keep's
    // probe gets no call at all.
    EXPECT_THAT(CallLog(),
                ElementsAre("Old.disable", "Old.destroy", "New.create", "New.enable", "New.start"));
    EXPECT_EQ(GameObject::Find("Keep"), keep);
    EXPECT_EQ(GameObject::Find("LateSpawn"), nullptr);
    // The routine adds one tick per frame, so two more frames after the change must add exactly
    // two.
    const int before = ticks;
    Frames(2);
    EXPECT_EQ(ticks, before + 2);
}

TEST_F(SceneFiles, TwoRequestsInOneFrameLoadOnlyTheLast) {
    WriteAsset("scenes/A.json",
               R"({"objects": [{"name": "FromA", "components": [{"type": "Probe"}]}]})");
    WriteAsset("scenes/B.json",
               R"({"objects": [{"name": "FromB", "components": [{"type": "Probe"}]}]})");
    LoadOperation a = SceneManager::LoadScene("A");
    LoadOperation b = SceneManager::LoadScene("B");
    Frames(1);
    // The replaced request also counts as done, so code that waits for it does not wait forever.
    EXPECT_TRUE(a.IsDone());
    EXPECT_TRUE(b.IsDone());
    // No call from FromA appears: scene A is skipped entirely, not loaded and then replaced.
    EXPECT_THAT(CallLog(), ElementsAre("FromB.create", "FromB.enable", "FromB.start"));
    EXPECT_EQ(SceneManager::ActiveSceneName(), "B");
    // The names list both scene files, although A was never loaded.
    EXPECT_THAT(SceneManager::SceneNames(), ElementsAre("A", "B"));
}

TEST_F(SceneFiles, SettingsResourcesBindIntoPlainStructs) {
    WriteAsset("resources/Tuning.json", R"({"Gain": 2.5, "Label": "tuned", "Steps": [1, 2, 3]})");
    // The name is given without folder and extension: "Tuning" stands for resources/Tuning.json.
    const std::optional<Tuning> tuning = Resources::Load<Tuning>("Tuning");
    ASSERT_TRUE(tuning);
    EXPECT_FLOAT_EQ(tuning->Gain, 2.5f);
    EXPECT_EQ(tuning->Label, "tuned");
    EXPECT_THAT(tuning->Steps, ElementsAre(1, 2, 3));
    // A missing file gives an empty optional and an error in the log.
    EXPECT_FALSE(Resources::Load<Tuning>("Absent"));
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "resources/Absent.json"));
    WriteAsset("resources/Wrong.json", R"({"Gain": "loud"})");
    const std::optional<Tuning> wrong = Resources::Load<Tuning>("Wrong");
    // A readable file with a bad field still gives a value. A filled optional therefore does not
    // mean that every field was accepted; here Gain keeps its default 1.
    ASSERT_TRUE(wrong);
    EXPECT_FLOAT_EQ(wrong->Gain, 1);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "resources/Wrong.json"));
}
