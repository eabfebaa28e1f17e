// Post-processing profiles: lookups that find an override or report its absence, and profiles
// read from scene files.

#include <gtest/gtest.h>

#include "graphics_fixture.h"
#include "platform/graphics.h"
#include "platform/log.h"

namespace {

using PostProcessTest = GraphicsTest;

// A lookup has to overwrite the caller's pointer as well as return false, so a pointer left from
// earlier use can't be mistaken for a hit. The first pointer therefore starts non-null, while the
// second starts null and tests the return value alone.
TEST_F(PostProcessTest, TryGetFailsForAKindTheProfileDoesNotHave) {
    PostProcessVolume& volume = Make<PostProcessVolume>("Main Camera");
    ColorAdjustments elsewhere;
    ColorAdjustments* color = &elsewhere;  // a failed lookup must clear it
    DepthOfField* blur = nullptr;
    EXPECT_FALSE(volume.Profile().TryGet(color));
    EXPECT_EQ(color, nullptr);
    EXPECT_FALSE(volume.Profile().TryGet(blur));

    // Add returns a reference to the override held by the profile, so the value written here is
    // the one the later lookup reads back.
    volume.Profile().Add<DepthOfField>().FocusDistance = 3;
    // Adding one kind must not make another kind appear.
    EXPECT_FALSE(volume.Profile().TryGet(color));
    ASSERT_TRUE(volume.Profile().TryGet(blur));
    EXPECT_FLOAT_EQ(blur->FocusDistance, 3.0f);
}

TEST_F(PostProcessTest, AnOverrideStaysAtOneAddressAndAddingTwiceKeepsItsValues) {
    VolumeProfile& profile = Make<PostProcessVolume>().Profile();
    ColorAdjustments& added = profile.Add<ColorAdjustments>();
    added.Saturation = -35;
    // A second kind goes in between the two adds of the first, so storage that moved its elements
    // on growth would change the address compared below.
    profile.Add<DepthOfField>();
    // Adding a kind that is already present hands back the existing object. A fresh one would lose
    // the saturation of -35 set above.
    EXPECT_EQ(&profile.Add<ColorAdjustments>(), &added);
    EXPECT_FLOAT_EQ(added.Saturation, -35.0f);
    EXPECT_EQ(profile.Kinds().size(), 2u);

    // From here on the reference taken from the first Add must not be used. The other kind has to
    // survive the removal.
    profile.Remove<ColorAdjustments>();
    ColorAdjustments* found = nullptr;
    EXPECT_FALSE(profile.TryGet(found));
    EXPECT_TRUE(profile.Has<DepthOfField>());
}

TEST_F(PostProcessTest, AProfileIsReadFromTheSceneFile) {
    LoadScene("Level", R"({"objects": [{"name": "Main Camera", "components": [
        {"type": "PostProcessVolume", "Weight": 0.5, "Profile": {
            "Overrides": ["ColorAdjustments", "DepthOfField"],
            "ColorAdjustments": {"Active": false, "Saturation": -10, "ColorFilter": "#FF8000"},
            "DepthOfField": {"Active": false, "FocusDistance": 1.25, "FocalLength": 27,
                             "Aperture": 1}}}]}]})");
    PostProcessVolume* volume = FindObjectOfType<PostProcessVolume>();
    ASSERT_NE(volume, nullptr);
    EXPECT_FLOAT_EQ(volume->Weight(), 0.5f);
    ColorAdjustments* color = nullptr;
    DepthOfField* blur = nullptr;
    ASSERT_TRUE(volume->Profile().TryGet(color));
    ASSERT_TRUE(volume->Profile().TryGet(blur));
    EXPECT_FALSE(color->Active);
    EXPECT_FLOAT_EQ(color->Saturation, -10.0f);
    // The green byte of #FF8000 is 0x80, which is 128 of 255, or about 0.502.
    EXPECT_FLOAT_EQ(color->ColorFilter.g, 128.0f / 255.0f);
    EXPECT_FALSE(blur->Active);
    EXPECT_FLOAT_EQ(blur->FocusDistance, 1.25f);
    EXPECT_FLOAT_EQ(blur->FocalLength, 27.0f);
    EXPECT_FLOAT_EQ(blur->Aperture, 1.0f);
    EXPECT_FALSE(Log::Contains(LogLevel::Error, ""));
}

TEST_F(PostProcessTest, AProfileWithoutAKindInTheSceneFileHasNone) {
    // The two halves of the profile disagree on purpose: one listed name is unknown, and one block
    // of values belongs to a kind that isn't listed. The unknown name costs a warning, yet the
    // volume is still created.
    LoadScene("Level", R"({"objects": [{"name": "Main Camera", "components": [
        {"type": "PostProcessVolume", "Profile": {"Overrides": ["DepthOfField", "Bloom"],
            "ColorAdjustments": {"Saturation": 50}}}]}]})");
    PostProcessVolume* volume = FindObjectOfType<PostProcessVolume>();
    ASSERT_NE(volume, nullptr);
    ColorAdjustments* color = nullptr;
    EXPECT_FALSE(volume->Profile().TryGet(color));  // values alone do not make an override
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "unknown override 'Bloom'"));
}

}  // namespace
