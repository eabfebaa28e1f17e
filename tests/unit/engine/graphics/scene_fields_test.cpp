// Every graphics component is named in scene files and takes its fields from them; Instantiate
// copies those fields, and bone references into a copied skeleton point into the copy.

#include <gtest/gtest.h>

#include "graphics_fixture.h"
#include "platform/graphics.h"
#include "platform/log.h"

namespace {

using SceneFieldsTest = GraphicsTest;

// The bone paths name objects that come later in the text, because the children follow the
// components, so a reference can't be resolved at the moment its component is read. Colours appear
// both as number arrays and as hex strings, and several fields are left out to exercise defaults.
// Changing a value here means changing the matching expectation in the tests below.
constexpr const char* Scene = R"({"objects": [
  {"name": "Sun", "components": [
     {"type": "Light", "Type": "Directional", "Color": [1, 0.5, 0.25], "Intensity": 1.5}]},
  {"name": "Box", "components": [{"type": "MeshRenderer", "Shape": "Cone", "Color": "#00FF00"}]},
  {"name": "Emoji", "components": [
     {"type": "SpriteRenderer", "Sprite": "emoji_3", "FlipX": true, "Size": [0.5, 0.5]}]},
  {"name": "Headshot", "components": [
     {"type": "TextMesh", "Text": "HEADSHOT!", "FontSize": 0.8, "Color": "#FF0000", "Bold": true}]},
  {"name": "Blood", "components": [
     {"type": "ParticleSystem", "Style": "Blood", "Duration": 0.4, "Lifetime": 0.6, "Count": 25,
      "PlayOnEnable": false, "DeactivateWhenDone": true, "Color": "#800000"}]},
  {"name": "Trail", "components": [
     {"type": "TrailRenderer", "Time": 0, "StartWidth": 0.2, "StartColor": "#FFFF00"}]},
  {"name": "Person", "components": [
     {"type": "Animator", "States": ["Idle", "Dancing"], "DefaultState": "Dancing", "Speed": 1.5},
     {"type": "SkinnedMeshRenderer", "Model": "Biker", "RootBone": "@Person/Rig",
      "Bones": ["@Person/Rig", "@Person/Rig/Head"]}],
   "children": [{"name": "Rig", "children": [{"name": "Head"}]}]}
]})";

TEST_F(SceneFieldsTest, EveryComponentTakesItsFieldsFromTheSceneFile) {
    LoadScene("Fields", Scene);
    EXPECT_FALSE(Log::Contains(LogLevel::Error, ""));
    EXPECT_FALSE(Log::Contains(LogLevel::Warning, ""));

    const Light* sun = GameObject::Find("Sun")->GetComponent<Light>();
    ASSERT_NE(sun, nullptr);
    EXPECT_EQ(sun->Type(), LightType::Directional);
    // The file gives three numbers for this colour, and the alpha that is left out becomes 1.
    EXPECT_EQ(sun->GetColor(), (Color{1, 0.5f, 0.25f, 1}));
    EXPECT_FLOAT_EQ(sun->Intensity(), 1.5f);

    const MeshRenderer* box = GameObject::Find("Box")->GetComponent<MeshRenderer>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Shape(), PrimitiveShape::Cone);
    EXPECT_EQ(box->GetColor(), (Color{0, 1, 0, 1}));

    const SpriteRenderer* emoji = GameObject::Find("Emoji")->GetComponent<SpriteRenderer>();
    ASSERT_NE(emoji, nullptr);
    EXPECT_EQ(emoji->Sprite(), "emoji_3");
    EXPECT_TRUE(emoji->FlipX());
    // FlipY isn't in the file, so this shows both its default and that setting FlipX leaves the
    // other axis alone.
    EXPECT_FALSE(emoji->FlipY());
    EXPECT_EQ(emoji->Size(), Vector2(0.5f, 0.5f));

    const TextMesh* text = GameObject::Find("Headshot")->GetComponent<TextMesh>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), "HEADSHOT!");
    EXPECT_FLOAT_EQ(text->FontSize(), 0.8f);
    EXPECT_TRUE(text->Bold());

    const ParticleSystem* blood = GameObject::Find("Blood")->GetComponent<ParticleSystem>();
    ASSERT_NE(blood, nullptr);
    EXPECT_EQ(blood->Style(), ParticleStyle::Blood);
    EXPECT_FLOAT_EQ(blood->Duration(), 0.4f);
    EXPECT_FLOAT_EQ(blood->Lifetime(), 0.6f);
    EXPECT_EQ(blood->Count(), 25);
    EXPECT_TRUE(blood->DeactivateWhenDone());
    EXPECT_FALSE(blood->IsPlaying());  // PlayOnEnable was off when the scene woke up

    const TrailRenderer* trail = GameObject::Find("Trail")->GetComponent<TrailRenderer>();
    ASSERT_NE(trail, nullptr);
    // Zero is a real setting here, and it must arrive as zero, not be taken for a missing field.
    EXPECT_EQ(trail->GetTime(), 0.0f);
    EXPECT_FLOAT_EQ(trail->StartWidth(), 0.2f);

    GameObject* person = GameObject::Find("Person");
    const Animator* animator = person->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->States(), (std::vector<std::string>{"Idle", "Dancing"}));
    // The default state is the second in the list, so an animator that simply started in its first
    // state would report Idle and fail.
    EXPECT_EQ(animator->CurrentState(), "Dancing");
    EXPECT_FLOAT_EQ(animator->Speed(), 1.5f);

    const SkinnedMeshRenderer* skin = person->GetComponent<SkinnedMeshRenderer>();
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->Model(), "Biker");
    // The size is asserted first because the next check indexes the list.
    ASSERT_EQ(skin->Bones().size(), 2u);
    // This compares object identity, not names: the bone must be the very transform found under
    // this person. Index 1 is the head because bones keep the order of the file.
    EXPECT_EQ(skin->Bones()[1].Get(), person->GetTransform().Find("Rig/Head"));
    EXPECT_EQ(skin->RootBone(), person->GetTransform().Find("Rig"));
}

// The skeleton lies inside the copied hierarchy, so references into it have to be redirected to
// the matching new objects. Left as they were, they would make the copy follow the bones of the
// original.
TEST_F(SceneFieldsTest, ACopyHasTheFieldsAndItsOwnSkeleton) {
    LoadScene("Fields", Scene);
    GameObject* person = GameObject::Find("Person");
    GameObject* copy = Instantiate(person);
    ASSERT_NE(copy, nullptr);
    const SkinnedMeshRenderer* skin = copy->GetComponent<SkinnedMeshRenderer>();
    ASSERT_EQ(skin->Bones().size(), 2u);
    // The original is still in the scene with a child at the same path, so the search has to start
    // from the copy's own transform to tell the two apart.
    EXPECT_EQ(skin->Bones()[1].Get(), copy->GetTransform().Find("Rig/Head"));
    EXPECT_EQ(skin->RootBone(), copy->GetTransform().Find("Rig"));
    EXPECT_EQ(copy->GetComponent<Animator>()->States().size(), 2u);

    const ParticleSystem* blood =
        Instantiate(GameObject::Find("Blood"))->GetComponent<ParticleSystem>();
    EXPECT_EQ(blood->Style(), ParticleStyle::Blood);
    // The red byte 0x80 gives 128 / 255, and the copy must carry the same value that was read from
    // the file.
    EXPECT_EQ(blood->GetColor(), (Color{128.0f / 255.0f, 0, 0, 1}));
}

// Scene files choose components by text, so the name that creates a component must also be the one
// it reports. A new component type that scenes can use belongs in this list.
TEST_F(SceneFieldsTest, EveryTypeIsRegisteredUnderItsName) {
    GameObject* object = GameObject::Create("All");
    for (const char* name :
         {"MeshRenderer", "SpriteRenderer", "SkinnedMeshRenderer", "TextMesh", "Light",
          "ParticleSystem", "TrailRenderer", "Animator", "PostProcessVolume"}) {
        // The trace puts the current name into a failure message, which would otherwise not tell
        // which pass of the loop failed.
        SCOPED_TRACE(name);
        Component* added = object->AddComponent(name);
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(added->TypeName(), name);
    }
}

}  // namespace
