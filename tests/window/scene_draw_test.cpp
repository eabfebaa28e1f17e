// What the renderer decides to draw, before any GL: renderers to instances, poses, see-through
// ordering, skinned bodies, post-processing volumes, and the interface's triangles.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/font_atlas.h"
#include "engine/render/frame_renderer.h"
#include "engine/render/post_settings.h"
#include "engine/render/scene_draw.h"
#include "engine/render/sprite_atlas.h"
#include "engine/render/ui_draw.h"
#include "engine/ui/ui_geometry.h"
#include "platform/camera.h"
#include "platform/graphics.h"
#include "unit/engine/ui/ui_fixture.h"
#include "window_harness.h"

using namespace render;

namespace {

using window_test::SharedArt;
using window_test::SharedFont;
using window_test::SharedSprites;

// The camera stands at (0, 1, -10) and keeps its default rotation, looking along +z, so an
// object's depth in these tests is its z plus 10. Make and Mesh put objects in the scene, Build
// turns them into draw_, and the tests read the lists there.
class SceneDrawTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        GameObject* eye = GameObject::Create("Main Camera");
        eye->SetTag("MainCamera");
        eye->GetTransform().SetPosition({0, 1, -10});
        camera_ = eye->AddComponent<Camera>();
    }

    template <class T>
    T& Make(const std::string& name, Vector3 at = Vector3(0)) {
        GameObject* object = GameObject::Create(name);
        object->GetTransform().SetPosition(at);
        return *object->AddComponent<T>();
    }

    MeshRenderer& Mesh(const std::string& name, PrimitiveShape shape, Vector3 at, Color c) {
        MeshRenderer& mesh = Make<MeshRenderer>(name, at);
        mesh.SetShape(shape);
        mesh.SetColor(c);
        return mesh;
    }

    // Gather has to run first: it takes up the scene's renderers, poses and volumes, and Build
    // then sorts what this camera sees into draw_. The same draw_ is filled again at each call, so
    // references into its lists must not be relied on after the next Build.
    const CameraDraw& Build() {
        scene_.Gather(art_.Motions);
        scene_.Build(View::Of(*camera_, 1080, 1920), font_, art_, draw_);
        return draw_;
    }

    // The opaque lists are indexed by the number of the shape. Some tests write that number out: 0
    // is Box and 1 is Sphere.
    std::size_t Opaque(PrimitiveShape shape) const {
        return draw_.Opaque[static_cast<std::size_t>(shape)].size();
    }

    Camera* camera_ = nullptr;
    FontAtlas& font_ = SharedFont();
    const Art& art_ = SharedArt();
    const SpriteAtlas& sprites_ = art_.Sprites;
    FrameScene scene_;
    CameraDraw draw_;
};

// A glm matrix is stored by columns, and the fourth column holds the translation, so this is the
// world position of the instance's origin.
Vector3 Where(const MeshInstance& m) {
    return Vector3(m.Model[3]);
}

}  // namespace

TEST_F(SceneDrawTest, VisibleRenderersBecomeInstancesOfTheirShape) {
    Mesh("Box", PrimitiveShape::Box, {1, 2, 3}, {1, 0, 0, 1});
    Mesh("Ball", PrimitiveShape::Sphere, {0, 0, 0}, {0, 1, 0, 1});
    // Each object from here to Masked is left out for a different reason and has a shape of its
    // own, so a wrong count points at the rule that failed.
    MeshRenderer& off = Mesh("Off", PrimitiveShape::Cone, {0, 0, 0}, {0, 0, 1, 1});
    off.SetEnabled(false);
    Mesh("Hidden", PrimitiveShape::Cylinder, {0, 0, 0}, {0, 0, 1, 1})
        .GetGameObject()
        .SetActive(false);
    // It shares the camera's x and y and lies at depth -10, so being behind the eye is the only
    // thing that can remove it.
    Mesh("Behind", PrimitiveShape::Capsule, {0, 1, -20}, {0, 0, 1, 1});
    MeshRenderer& masked = Mesh("Masked", PrimitiveShape::Plane, {0, 0, 0}, {1, 1, 1, 1});
    masked.GetGameObject().SetLayer(5);
    // Clears bit 5 and leaves the others set, so just the layer given to Masked is hidden.
    camera_->CullingMask = ~(1 << 5);
    Build();
    // An assertion rather than an expectation, because the next lines index the first element.
    ASSERT_EQ(Opaque(PrimitiveShape::Box), 1u);
    EXPECT_EQ(Where(draw_.Opaque[0][0]), Vector3(1, 2, 3));
    EXPECT_EQ(draw_.Opaque[0][0].Tint, (Color{1, 0, 0, 1}));
    // Depth is measured from the camera and not from the origin: 3 - (-10) = 13.
    EXPECT_FLOAT_EQ(draw_.Opaque[0][0].Depth, 13);
    EXPECT_EQ(Opaque(PrimitiveShape::Sphere), 1u);
    EXPECT_EQ(Opaque(PrimitiveShape::Cone), 0u);
    EXPECT_EQ(Opaque(PrimitiveShape::Cylinder), 0u);
    EXPECT_EQ(Opaque(PrimitiveShape::Capsule), 0u);
    EXPECT_EQ(Opaque(PrimitiveShape::Plane), 0u);
    // -1 has every bit set, layer 5 included. The plane coming back shows that the mask alone had
    // hidden it.
    camera_->CullingMask = -1;
    Build();
    EXPECT_EQ(Opaque(PrimitiveShape::Plane), 1u);
}

TEST_F(SceneDrawTest, SeeThroughShapesAreSortedBackToFront) {
    // The objects are made in the order near, far, middle, which is sorted in neither direction,
    // so the expected order cannot come from creation order.
    Mesh("Near", PrimitiveShape::Sphere, {0, 1, 0}, {1, 1, 1, 0.5f});
    Mesh("Far", PrimitiveShape::Box, {0, 1, 20}, {1, 1, 1, 0.5f});
    Mesh("Middle", PrimitiveShape::Sphere, {0, 1, 10}, {1, 1, 1, 0.5f});
    // With alpha 0 there is nothing to see, so it must be dropped; kept, it would be a fourth
    // entry at depth 15.
    Mesh("Invisible", PrimitiveShape::Sphere, {0, 1, 5}, {1, 1, 1, 0});
    Build();
    // See-through shapes share one list of shape and instance pairs, since the order has to hold
    // between a box and a sphere as well as within one shape.
    ASSERT_EQ(draw_.Transparent.size(), 3u);
    EXPECT_FLOAT_EQ(draw_.Transparent[0].second.Depth, 30);
    EXPECT_FLOAT_EQ(draw_.Transparent[1].second.Depth, 20);
    EXPECT_FLOAT_EQ(draw_.Transparent[2].second.Depth, 10);
    EXPECT_EQ(draw_.Transparent[0].first, PrimitiveShape::Box);
}

// A playing controller moves what is drawn, never the scene's transforms; a disabled one (a
// ragdoll) leaves the drawing where physics put it.
TEST_F(SceneDrawTest, AnimationMovesTheDrawingNotTheScene) {
    MeshRenderer& bee = Mesh("Bee", PrimitiveShape::Sphere, {0, 1, 0}, {1, 0.8f, 0.1f, 1});
    Animator* animator = bee.GetGameObject().AddComponent<Animator>();
    animator->SetStates({"Fly", "Sting"});
    animator->Play("Sting");
    Frames(6);  // a tenth of a second into the jab
    // Taken after the frames have run, so the later comparison is about what Build does and not
    // about anything the frames changed.
    const Vector3 before = bee.GetTransform().Position();
    Build();
    ASSERT_EQ(Opaque(PrimitiveShape::Sphere), 1u);
    const Vector3 drawn = Where(draw_.Opaque[1][0]);
    EXPECT_GT(drawn.z - before.z, 0.05f);  // darted forward
    // Compared exactly: the pose may go into the drawn matrix but must not be written to the
    // transform, not even as a rounding difference.
    EXPECT_EQ(bee.GetTransform().Position(), before);
    animator->SetEnabled(false);
    Build();
    // The animator still has its state and its time; being disabled is enough for the drawn
    // position to fall back to the transform's.
    EXPECT_EQ(Where(draw_.Opaque[1][0]), before);
}

// The animator sits on the person, while the checks look at a child found by its bone name and at
// a grandchild with no pose expected of its own. The foot moves because it hangs from the posed
// leg.
TEST_F(SceneDrawTest, PosesReachChildrenAndNamedBones) {
    GameObject* person = GameObject::Create("Person");
    Animator* animator = person->AddComponent<Animator>();
    animator->Play("Running");
    GameObject* leg = GameObject::Create("LeftLeg");
    leg->GetTransform().SetParent(&person->GetTransform(), false);
    leg->GetTransform().SetLocalPosition({-0.1f, 0.85f, 0});
    GameObject* foot = GameObject::Create("Foot");
    foot->GetTransform().SetParent(&leg->GetTransform(), false);
    foot->GetTransform().SetLocalPosition({0, -0.8f, 0});
    // Lets the running clip advance, so the leg is sampled away from the start of the motion.
    Frames(5);
    // DrawMatrix needs just the gathered poses, so no camera view is built here.
    scene_.Gather(art_.Motions);
    const Vector3 hip(scene_.DrawMatrix(leg->GetTransform())[3]);
    const Vector3 toe(scene_.DrawMatrix(foot->GetTransform())[3]);
    // The leg swings about its own joint: the joint stays (up to the body's bob), the foot moves.
    EXPECT_NEAR(hip.x, -0.1f, 1e-4f);
    // Only x and z are held to the joint; y is left unchecked because the bob of the body changes
    // it.
    EXPECT_NEAR(hip.z, 0, 1e-4f);
    // The leg is 0.8 long, so 0.05 along z is a swing of about 3.6 degrees, far more than rounding
    // could give.
    EXPECT_GT(std::abs(toe.z), 0.05f);
    // A pose may turn the leg but not stretch it: the foot stays 0.8 from the hip, as its local
    // position says.
    EXPECT_NEAR(glm::length(toe - hip), 0.8f, 1e-3f);
}

TEST_F(SceneDrawTest, SkinnedModelsAreDrawnOnTheirBones) {
    GameObject* root = GameObject::Create("Person");
    GameObject* hips = GameObject::Create("Hips");
    hips->GetTransform().SetParent(&root->GetTransform(), false);
    // The local heights add up along the chain: hips at 0.95, spine at 1.15, head at 1.75. The
    // limits used in the checks below come from these sums.
    hips->GetTransform().SetLocalPosition({0, 0.95f, 0});
    GameObject* spine = GameObject::Create("Spine");
    spine->GetTransform().SetParent(&hips->GetTransform(), false);
    spine->GetTransform().SetLocalPosition({0, 0.2f, 0});
    GameObject* head = GameObject::Create("Head");
    head->GetTransform().SetParent(&spine->GetTransform(), false);
    head->GetTransform().SetLocalPosition({0, 0.6f, 0});
    GameObject* skin = GameObject::Create("Jock");
    skin->GetTransform().SetParent(&root->GetTransform(), false);
    SkinnedMeshRenderer* renderer = skin->AddComponent<SkinnedMeshRenderer>();
    renderer->SetModel("Jock");
    renderer->SetColor({0.12f, 0.53f, 0.9f, 1});
    renderer->SetBones({&hips->GetTransform(), &spine->GetTransform(), &head->GetTransform()});
    renderer->SetRootBone(&hips->GetTransform());
    Build();
    // The torso in the outfit's colour, the head as a sphere at the head bone.
    const auto& capsules = draw_.Opaque[static_cast<std::size_t>(PrimitiveShape::Capsule)];
    // The torso is known by two things together: the renderer's own colour, and a centre strictly
    // between the spine's height of 1.15 and 1.8, just above the head bone.
    const bool torso = std::any_of(capsules.begin(), capsules.end(), [&](const MeshInstance& m) {
        return m.Tint == renderer->GetColor() && Where(m).y > 1.15f && Where(m).y < 1.8f;
    });
    EXPECT_TRUE(torso);
    const auto& spheres = draw_.Opaque[static_cast<std::size_t>(PrimitiveShape::Sphere)];
    const bool face = std::any_of(spheres.begin(), spheres.end(), [](const MeshInstance& m) {
        // The head bone is at 1.75, so the sphere's centre is expected about 0.02 above it, within
        // 0.05 in any direction.
        return glm::length(Where(m) - Vector3(0, 1.77f, 0)) < 0.05f;
    });
    EXPECT_TRUE(face);
    // Counted before the second Build, because capsules and spheres refer to lists inside draw_
    // which that call fills again.
    const std::size_t pieces = capsules.size() + spheres.size();
    // A destroyed bone is skipped, the rest still drawn.
    renderer->SetBones({&hips->GetTransform(), nullptr, &head->GetTransform()});
    Build();
    // Read from draw_ afresh. Fewer pieces but more than none means that the null bone cost the
    // parts that depend on it and not the whole body.
    const std::size_t fewer =
        draw_.Opaque[static_cast<std::size_t>(PrimitiveShape::Capsule)].size() +
        draw_.Opaque[static_cast<std::size_t>(PrimitiveShape::Sphere)].size();
    EXPECT_LT(fewer, pieces);
    EXPECT_GT(fewer, 0u);
}

TEST_F(SceneDrawTest, SpritesParticlesAndTrailsAreSeeThroughQuads) {
    SpriteRenderer& emoji = Make<SpriteRenderer>("Emoji", {0, 2, 0});
    emoji.SetSprite("emoji_happy");
    SpriteRenderer& unknown = Make<SpriteRenderer>("Unknown", {0, 2, 0});
    unknown.SetSprite("no such picture");
    Build();
    // A quad is two triangles of three vertices each, so six vertices are exactly one sprite.
    ASSERT_EQ(draw_.Overlay.size(), 6u);  // the unknown picture draws nothing
    EXPECT_EQ(draw_.Overlay[0].Mode, static_cast<float>(OverlayMode::Sprite));
    const Rect uv = sprites_.Find("emoji_happy")->Uv;
    // Every corner must lie inside the picture's own part of the sheet, or a neighbouring picture
    // would show; the slack of 1e-6 is for float rounding.
    for (const OverlayVertex& v : draw_.Overlay) {
        EXPECT_GE(v.Uv.x, uv.x - 1e-6f);
        EXPECT_LE(v.Uv.x, uv.x + uv.width + 1e-6f);
    }
    // Each part of this test switches off its own source before the next begins, so that the
    // vertex counts below belong to one kind of object.
    emoji.SetEnabled(false);

    ParticleSystem& burst = Make<ParticleSystem>("Burst", {0, 1, 0});
    burst.SetStyle(ParticleStyle::Burst);
    burst.SetCount(10);
    burst.SetDuration(0);
    burst.Play();
    Frames(2);
    Build();
    // Ten sparks of six vertices each.
    EXPECT_EQ(draw_.Overlay.size(), 60u);
    EXPECT_EQ(draw_.Overlay[0].Colour.w, 0);  // sparks add light
    // Without this the sparks would be counted among the trail's vertices.
    burst.Stop(true);

    TrailRenderer& trail = Make<TrailRenderer>("Trail", {0, 1, 0});
    // Five seconds is far longer than the four frames below, so no point of the trail expires
    // during the test.
    trail.SetTime(5);
    // Moves one unit further from the camera before each frame, which gives the trail a new point
    // to record and a clear order in depth.
    for (int i = 1; i <= 4; ++i) {
        trail.GetTransform().SetPosition({0, 1, static_cast<float>(i)});
        Frames(1);
    }
    Build();
    // Each quad joins two neighbouring points, so n points make n - 1 quads: five points would
    // give 24 vertices.
    EXPECT_EQ(draw_.Overlay.size(), 6u * (trail.Points().size() - 1));
    EXPECT_GE(trail.Points().size(), 4u);
    // Back to front: the farthest segment first.
    EXPECT_GT(draw_.Overlay.front().Position.z, draw_.Overlay.back().Position.z);
}

TEST_F(SceneDrawTest, TheFirstDirectionalLightIsTheSun) {
    Build();
    EXPECT_GT(draw_.Light.ToLight.y, 0);  // a default sun from above
    Light& sun = Make<Light>("Sun");
    // A light shines along its forward axis. A pitch of 90 degrees turns that to -y, and ToLight
    // is the opposite direction, hence the y of 1 below.
    sun.GetTransform().SetEulerAngles({90, 0, 0});  // shining straight down
    sun.SetIntensity(2);
    Light& lamp = Make<Light>("Lamp", {1, 2, 3});
    lamp.SetType(LightType::Point);
    Build();
    EXPECT_NEAR(draw_.Light.ToLight.y, 1, 1e-5f);
    // Intensity is already multiplied into the sun's colour, so an intensity of 2 doubles the red
    // channel.
    EXPECT_NEAR(draw_.Light.Sun.r, 2 * sun.GetColor().r, 1e-5f);
    // The lamp goes into the list of point lights with its world position and does not replace the
    // sun.
    ASSERT_EQ(draw_.Light.Points.size(), 1u);
    EXPECT_EQ(draw_.Light.Points[0].Position, Vector3(1, 2, 3));
}

TEST_F(SceneDrawTest, PostProcessingBlendsActiveOverridesByWeight) {
    PostProcessVolume& volume = *camera_->GetGameObject().AddComponent<PostProcessVolume>();
    ColorAdjustments& colour = volume.Profile().Add<ColorAdjustments>();
    colour.Saturation = -35;
    scene_.Gather(art_.Motions);
    // Saturation is set as a percentage around zero and resolved to a factor around one: 1 - 35 /
    // 100 = 0.65.
    EXPECT_FLOAT_EQ(ResolvePost(*camera_, scene_.Volumes()).Saturation, 0.65f);
    volume.SetWeight(0.5f);
    // Half the weight goes half the way from the neutral 1 to 0.65, which is 0.825. The new weight
    // counts without another Gather, since the gathered volumes are read as they are now.
    EXPECT_FLOAT_EQ(ResolvePost(*camera_, scene_.Volumes()).Saturation, 0.825f);
    colour.Active = false;
    // An inactive override gives nothing even though its Saturation is still -35.
    EXPECT_FALSE(ResolvePost(*camera_, scene_.Volumes()).AdjustsColour());
    DepthOfField& dof = volume.Profile().Add<DepthOfField>();
    dof.FocusDistance = 3;
    dof.FocalLength = 60;
    dof.Aperture = 1;
    volume.SetWeight(1);
    const PostSettings blur = ResolvePost(*camera_, scene_.Volumes());
    EXPECT_TRUE(blur.DepthOfField);
    EXPECT_FLOAT_EQ(blur.FocusDistance, 3);
    EXPECT_FLOAT_EQ(blur.CocScale, CocScaleOf(dof));
    // A local volume on another camera's object leaves this camera alone.
    volume.SetGlobal(false);
    // The volume is now local, but it sits on this camera's own object, so it still applies.
    EXPECT_TRUE(ResolvePost(*camera_, scene_.Volumes()).DepthOfField);
    GameObject* other = GameObject::Create("Other");
    other->AddComponent<Camera>();
    PostProcessVolume& elsewhere = *other->AddComponent<PostProcessVolume>();
    elsewhere.SetGlobal(false);
    elsewhere.Profile().Add<ColorAdjustments>().Saturation = -100;
    // The new volume was not there at the last Gather, so the list has to be collected again
    // before it could have any effect.
    scene_.Gather(art_.Motions);
    // Had the other camera's volume counted, -100 would have brought this to 0. The override on
    // this camera is still inactive, so the neutral 1 remains.
    EXPECT_FLOAT_EQ(ResolvePost(*camera_, scene_.Volumes()).Saturation, 1);
}

// ----- the interface -----

class UiDrawTest : public UiTest {
protected:
    const UiDraw& Build() {
        BuildUi(ui::CollectDrawList(), font_, sprites_, draw_);
        return draw_;
    }
    // Measures the triangles from vertex first onwards, so a test can check how much is covered
    // without knowing how the shape was cut up. Only the positions matter; the rest of each vertex
    // is left at its default.
    float Area(std::size_t first, std::size_t count) const {
        std::vector<ui::FillVertex> triangles;
        for (std::size_t i = first; i < first + count; ++i) {
            triangles.push_back({draw_.Vertices[i].Position, {}});
        }
        return ui::TriangleArea(triangles);
    }
    FontAtlas& font_ = SharedFont();
    const SpriteAtlas& sprites_ = SharedSprites();
    UiDraw draw_;
};

TEST_F(UiDrawTest, ImagesCoverTheirRectangleInPixels) {
    Canvas& canvas = MakeCanvas();
    Image& image = MakeImage("Panel", canvas, {0, 0}, {400, 200});
    image.SetColor({1, 0, 0, 1});
    Build();
    ASSERT_EQ(draw_.Vertices.size(), 6u);
    // 1080 x 1920 is the reference size: one canvas unit is one pixel, centred on the screen.
    EXPECT_FLOAT_EQ(Area(0, 6), 400 * 200);
    // The centre of the screen is (540, 960), so a 400 x 200 image spans 540 - 200 = 340 to 740
    // across and 860 to 1060 down.
    for (const UiVertex& v : draw_.Vertices) {
        EXPECT_TRUE(v.Position.x == 340 || v.Position.x == 740);
        EXPECT_TRUE(v.Position.y == 860 || v.Position.y == 1060);
        EXPECT_EQ(v.Colour, Vector4(1, 0, 0, 1));
    }
    Screen(540, 960);  // half the size: half the pixels each way
    Build();
    EXPECT_FLOAT_EQ(Area(0, 6), 200 * 100);
}

TEST_F(UiDrawTest, FillAmountsCropTheImage) {
    Canvas& canvas = MakeCanvas();
    Image& bar = MakeImage("Bar", canvas, {0, 0}, {400, 100});
    bar.SetType(ImageType::Filled);
    bar.SetFillMethod(FillMethod::Horizontal);
    bar.SetFillAmount(0.25f);
    Build();
    // A quarter of 40000 square pixels is 10000. The area is compared, not the vertices, because
    // the number of triangles depends on the fill method.
    EXPECT_NEAR(Area(0, draw_.Vertices.size()), 400 * 100 * 0.25f, 1);
    bar.SetFillMethod(FillMethod::Radial360);
    bar.SetFillAmount(0.5f);
    Build();
    EXPECT_NEAR(Area(0, draw_.Vertices.size()), 400 * 100 * 0.5f, 1);
    bar.SetFillAmount(0);
    Build();
    // An empty fill must give no vertices at all, not triangles without area.
    EXPECT_TRUE(draw_.Vertices.empty());
}

TEST_F(UiDrawTest, CanvasGroupsOutlinesAndMasks) {
    Canvas& canvas = MakeCanvas();
    RectTransform& panel = MakeBox("Panel", canvas, {0, 0}, {500, 500});
    panel.GetGameObject().AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    panel.GetGameObject().AddComponent<RectMask2D>();
    // The icon's centre is at x = 540 + 200 = 740, so it runs from 590 to 890 and crosses the
    // panel's right edge at 790.
    Image& icon = MakeImage("Icon", panel, {200, 0}, {300, 100});  // pokes out to the right
    icon.SetSprite("circle");
    Outline* outline = icon.GetGameObject().AddComponent<Outline>();
    outline->SetEffectColor({0, 0, 0, 1});
    outline->SetEffectDistance({4, -4});
    Build();
    // Five quads of six vertices, so the image itself starts at index 24. Clipping does not change
    // the count: the mask's rectangle travels with the vertices as Clip.
    ASSERT_EQ(draw_.Vertices.size(), 30u);  // four outline copies, then the image
    // The group halves every alpha (premultiplied colours halve too).
    EXPECT_EQ(draw_.Vertices.back().Colour, Vector4(0.5f));
    // Black stays black when premultiplied, so only the alpha of the outline shows the group's
    // 0.5.
    EXPECT_EQ(draw_.Vertices.front().Colour, Vector4(0, 0, 0, 0.5f));
    // The outline copies come first (behind), offset diagonally.
    EXPECT_FLOAT_EQ(draw_.Vertices[0].Position.x - draw_.Vertices[24].Position.x, 4);
    // The mask clips to the panel: 290..790 x 710..1210 pixels.
    EXPECT_EQ(draw_.Vertices.back().Clip, Vector4(290, 710, 790, 1210));
    const Rect uv = sprites_.Find("circle")->Uv;
    EXPECT_GE(draw_.Vertices.back().Uv.x, uv.x - 1e-6f);
}

TEST_F(UiDrawTest, ACameraPictureIsRequestedAtItsSize) {
    Canvas& canvas = MakeCanvas();
    Image& portrait = MakeImage("Portrait", canvas, {0, 0}, {300, 200});
    // The part after "camera:" is the name under which the picture is requested, as the checks
    // below show.
    portrait.SetSprite("camera:PreviewCamera");
    Image& unknown = MakeImage("Unknown", canvas, {0, 0}, {10, 10});
    unknown.SetSprite("nothing by this name");
    Build();
    ASSERT_EQ(draw_.CameraImages.size(), 1u);
    EXPECT_EQ(draw_.CameraImages[0].Camera, "PreviewCamera");
    EXPECT_EQ(draw_.CameraImages[0].Width, 300);
    EXPECT_EQ(draw_.CameraImages[0].Height, 200);
    // The camera's picture cannot share a batch with the unknown image, which uses the sprite
    // sheet, so there are two batches in drawing order.
    ASSERT_EQ(draw_.Batches.size(), 2u);
    EXPECT_EQ(draw_.Batches[0].Camera, "PreviewCamera");
    EXPECT_EQ(draw_.Vertices[0].Mode, 2);
    // An unknown picture is a plain rectangle (the white texel).
    EXPECT_EQ(draw_.Vertices.back().Uv, sprites_.WhiteUv());
}

TEST_F(UiDrawTest, TextsAreGlyphQuadsWithInlinePictures) {
    Canvas& canvas = MakeCanvas();
    RectTransform& box = MakeBox("Cost", canvas, {0, 0}, {600, 120});
    Text* text = box.GetGameObject().AddComponent<Text>();
    text->SetText("250 <sprite=0>");
    text->SetColor({1, 1, 0, 1});
    Build();
    // Without a font there are no glyph quads to count, so the test is skipped here and does not
    // fail.
    if (!font_.Loaded())
        GTEST_SKIP() << "no font";
    // The space moves the pen but draws no quad, which leaves 3 + 1 quads of six vertices.
    ASSERT_EQ(draw_.Vertices.size(), 4u * 6u);  // three digits and the coin
    EXPECT_EQ(draw_.Vertices[0].Mode, 1);
    // Mode differs within one text: 1 for glyphs, and 0 for the inline picture, which comes from
    // the sprite sheet.
    EXPECT_EQ(draw_.Vertices.back().Mode, 0);
    EXPECT_EQ(draw_.Vertices.back().Colour, Vector4(1));  // the coin keeps its own colours
    for (const UiVertex& v : draw_.Vertices) {
        // The box is 600 wide and centred on 540, so everything must lie between 240 and 840.
        EXPECT_GT(v.Position.x, 240);
        EXPECT_LT(v.Position.x, 840);
    }
}
