// The renderer in a real window: scenes built here, drawn with OpenGL and read back.

#include <gtest/gtest.h>

#include <stb_image.h>

#include <cmath>
#include <filesystem>
#include <random>

#include "platform/camera.h"
#include "platform/graphics.h"
#include "platform/ui.h"
#include "window_harness.h"

using window_test::Picture;

namespace {

// Clear colour of the main camera in every test that calls MakeCamera, apart from the skybox one.
// Pixels where nothing was drawn are recognised by comparing with it, so a shape or image that
// must stand out needs a clearly different colour.
const Color Backdrop{0.2f, 0.3f, 0.5f, 1};

class RenderTest : public window_test::WindowTest {
protected:
    // A main camera at (0, 1, -10) looking along +z over a plain backdrop.
    Camera& MakeCamera() {
        GameObject* eye = GameObject::Create("Main Camera");
        eye->SetTag("MainCamera");
        // Eye level is y = 1 and the view is horizontal, so points at x = 0, y = 1 land in the
        // middle of the picture. Tests that give a depth, such as a focus distance, count it from
        // z = -10.
        eye->GetTransform().SetPosition({0, 1, -10});
        Camera* camera = eye->AddComponent<Camera>();
        camera->BackgroundColor = Backdrop;
        return *camera;
    }

    MeshRenderer& Shape(const std::string& name, PrimitiveShape shape, Vector3 at, Vector3 scale,
                        Color colour) {
        GameObject* object = GameObject::Create(name);
        object->GetTransform().SetPosition(at);
        object->GetTransform().SetLocalScale(scale);
        MeshRenderer* mesh = object->AddComponent<MeshRenderer>();
        mesh->SetShape(shape);
        mesh->SetColor(colour);
        return *mesh;
    }

    // The colour around a projected world point (a 7 x 7 pixel mean).
    Color Around(const Picture& p, Vector3 world) const {
        // Project gives fractional picture pixels. For a solid shape, pass a point on the side
        // facing the camera, because perspective moves a point at the shape's centre to a slightly
        // different pixel.
        const Vector2 s = Project(world);
        const int x = static_cast<int>(s.x), y = static_cast<int>(s.y);
        // The end bounds are exclusive, so x - 3 to x + 4 covers seven columns.
        return p.Mean(x - 3, y - 3, x + 4, y + 4);
    }

    // Spread between the strongest and weakest channel: 0 for any grey, 0.3 for Backdrop (0.5 -
    // 0.2). It measures how colourful a pixel is without depending on its hue.
    static float Chroma(Color c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}); }

    // The canvas keeps its default scaling, which in a 540 x 960 window makes two units one pixel.
    // The pixel boxes in the tests come from halving canvas units and adding the window's centre
    // (270, 480), with y counted upwards.
    Canvas& MakeCanvas() {
        GameObject* object = GameObject::Create("Canvas");
        object->AddComponent<RectTransform>();
        return *object->AddComponent<Canvas>();
    }

    // A centred element `size` canvas units big, `offset` from the canvas centre.
    GameObject& Element(const std::string& name, Component& parent, Vector2 offset, Vector2 size) {
        GameObject* object = GameObject::Create(name);
        object->GetTransform().SetParent(&parent.GetTransform(), false);
        RectTransform* rect = object->AddComponent<RectTransform>();
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(offset);
        return *object;
    }
};

}  // namespace

// Compares channels with one another instead of with the painted colours, because lighting changes
// the brightness of each shape but leaves its dominant channel in front.
TEST_F(RenderTest, ShapesAppearInTheirColoursWhereTheCameraProjectsThem) {
    OPEN_WINDOW_OR_SKIP();
    MakeCamera();
    Shape("Red", PrimitiveShape::Box, {-2, 1, 0}, Vector3(1), {0.9f, 0.1f, 0.1f, 1});
    Shape("Green", PrimitiveShape::Sphere, {2, 1, 0}, Vector3(1), {0.1f, 0.8f, 0.2f, 1});
    // Centred on y = 1 and three units tall, it spans y = -0.5 to 2.5, so the probes at 2.3 and
    // 2.75 fall on either side of its upper end.
    Shape("Blue", PrimitiveShape::Capsule, {0, 1, 0}, {0.5f, 3, 0.5f}, {0.1f, 0.2f, 0.9f, 1});
    Frames(2);
    const Picture p = Grab();
    // The pixel boxes below are written for this size, so the test stops here if the window came
    // out different.
    ASSERT_EQ(p.Width, 540);
    ASSERT_EQ(p.Height, 960);
    // A unit box or sphere centred on z = 0 reaches forward to z = -0.5, which is the point the
    // camera sees.
    const Color red = Around(p, {-2, 1, -0.5f}), green = Around(p, {2, 1, -0.5f});
    EXPECT_GT(red.r, red.g + 0.3f);
    EXPECT_GT(green.g, green.r + 0.3f);
    // The capsule is three units tall with round ends: blue near its ends, backdrop past them.
    const Color nearTop = Around(p, {0, 2.3f, -0.25f});
    EXPECT_GT(nearTop.b, nearTop.r + 0.3f);
    const Color pastTop = Around(p, {0, 2.75f, -0.25f});
    EXPECT_NEAR(pastTop.b, Backdrop.b, 0.02f);
    // Everything else is the camera's clear colour.
    EXPECT_GT(p.Share(0, 0, 540, 100, Backdrop, 0.01f), 0.99f);
    // Lit, not flat: the sphere has shades.
    const Vector2 c = Project({2, 1, 0});
    EXPECT_GT(p.Colours(static_cast<int>(c.x) - 20, static_cast<int>(c.y) - 20,
                        static_cast<int>(c.x) + 20, static_cast<int>(c.y) + 20),
              8);
}

TEST_F(RenderTest, ASkyboxCameraDrawsASkyAboveAndGroundBelow) {
    OPEN_WINDOW_OR_SKIP();
    Camera& camera = MakeCamera();
    camera.ClearFlags = CameraClearFlags::Skybox;
    Frames(2);
    const Picture p = Grab();
    // Rows count from the bottom. The camera looks level, so the horizon lies at half height, row
    // 480, and the other two bands are the topmost and bottommost 60 rows.
    const Color top = p.Mean(0, 900, 540, 960), horizon = p.Mean(0, 470, 540, 490),
                below = p.Mean(0, 0, 540, 60);
    EXPECT_GT(top.b, top.r + 0.3f);                   // blue overhead
    EXPECT_GT(horizon.r + horizon.g, top.r + top.g);  // paler at the horizon
    EXPECT_LT(below.b, horizon.b);                    // the ground below
}

TEST_F(RenderTest, SaturationWashesTheSceneOutButNotTheInterface) {
    OPEN_WINDOW_OR_SKIP();
    Camera& camera = MakeCamera();
    Shape("Red", PrimitiveShape::Box, {0, 1, 0}, {3, 3, 1}, {0.9f, 0.1f, 0.1f, 1});
    Canvas& canvas = MakeCanvas();
    // Its centre falls on pixel (270, 130) and it covers x 195 to 345 and y 80 to 180. The box
    // sampled later lies well inside, away from the edges.
    Element("Badge", canvas, {0, -700}, {300, 200})
        .AddComponent<Image>()
        ->SetColor({0.9f, 0.1f, 0.1f, 1});
    Frames(2);
    // The lit box's own chroma is the yardstick for the later steps, since lighting makes it
    // differ from the 0.8 of the painted colour.
    const float full = Chroma(Around(Grab(), {0, 1, -0.5f}));
    PostProcessVolume* volume = camera.GetGameObject().AddComponent<PostProcessVolume>();
    ColorAdjustments& adjust = volume->Profile().Add<ColorAdjustments>();
    adjust.Saturation = -35;  // the slow motion's look
    Frames(1);
    Picture p = Grab();
    // A saturation of -35 keeps 65% of the chroma: a measured 0.8 would drop to 0.52. At -100
    // nothing is left and the box turns grey.
    EXPECT_NEAR(Chroma(Around(p, {0, 1, -0.5f})), full * 0.65f, 0.04f);
    adjust.Saturation = -100;
    Frames(1);
    p = Grab();
    EXPECT_LT(Chroma(Around(p, {0, 1, -0.5f})), 0.02f);
    // The badge (canvas units are half pixels here) keeps its colour.
    EXPECT_GT(Chroma(p.Mean(240, 100, 300, 140)), 0.7f);
    // The saturation stays at -100, so the colour can only return if an inactive adjustment is
    // ignored altogether.
    adjust.Active = false;
    Frames(1);
    EXPECT_NEAR(Chroma(Around(Grab(), {0, 1, -0.5f})), full, 0.01f);
}

TEST_F(RenderTest, DepthOfFieldBlursWhatLiesOffTheFocusDistance) {
    OPEN_WINDOW_OR_SKIP();
    Camera& camera = MakeCamera();
    // A far checkerboard of little cubes, and a near box at the focus distance.
    for (int i = -12; i <= 12; ++i) {
        for (int j = 0; j <= 24; ++j) {
            // Keeps the cells whose i + j is odd. The remainder of a negative odd sum is -1 in
            // C++, so the test is against 0; comparing with 1 would lose cubes on the left side.
            if ((i + j) % 2 == 0)
                continue;
            Shape("Cell", PrimitiveShape::Box, {i * 0.5f, 1 + (j - 12) * 0.5f, 30}, Vector3(0.5f),
                  {1, 1, 1, 1});
        }
    }
    // Its front face is at z = -7.05, 2.95 units from the camera and so practically at the focus
    // distance of 3, while the cubes are about 40 units away.
    Shape("Near", PrimitiveShape::Box, {0, -0.25f, -7}, {0.8f, 0.8f, 0.1f}, {0.9f, 0.6f, 0.1f, 1});
    Frames(2);
    Picture sharp = Grab();
    // The centre of the cube with i = 0 and j = 15. It lies above eye level and the near box below
    // it, so the box does not cover the sampled area.
    const Vector2 far = Project({0, 2.5f, 30});
    const Vector2 near = Project({0.4f, -0.25f, -7.05f});  // the near box's right edge
    // Measures the detail in a square of side 2r around a projected point. Blur softens the edges
    // inside it and lowers the value.
    auto detail = [](const Picture& p, Vector2 at, int r) {
        return p.Detail(static_cast<int>(at.x) - r, static_cast<int>(at.y) - r,
                        static_cast<int>(at.x) + r, static_cast<int>(at.y) + r);
    };
    const float farSharp = detail(sharp, far, 40), nearSharp = detail(sharp, near, 30);
    // The later checks are ratios of these two values, so they mean something only if the
    // unblurred picture has real detail in both places.
    ASSERT_GT(farSharp, 0.05f);
    ASSERT_GT(nearSharp, 0.005f);
    DepthOfField& dof =
        camera.GetGameObject().AddComponent<PostProcessVolume>()->Profile().Add<DepthOfField>();
    dof.FocusDistance = 3;  // the menu's preset
    dof.FocalLength = 60;
    dof.Aperture = 1;
    Frames(1);
    Picture blurred = Grab();
    // The far cubes must lose over half their detail, while the near edge may lose up to 30%,
    // which leaves room for slight softening close to the focus distance.
    EXPECT_LT(detail(blurred, far, 40), farSharp * 0.5f);
    EXPECT_GT(detail(blurred, near, 30), nearSharp * 0.7f);
    dof.Active = false;
    Frames(1);
    EXPECT_NEAR(detail(Grab(), far, 40), farSharp, farSharp * 0.05f);
}

TEST_F(RenderTest, TheInterfaceDrawsFillsTextsAndGroupsOverTheScene) {
    OPEN_WINDOW_OR_SKIP();
    MakeCamera();
    Shape("Wall", PrimitiveShape::Box, {0, 1, 5}, {30, 30, 1}, {0.1f, 0.6f, 0.1f, 1});
    Canvas& canvas = MakeCanvas();  // 540 x 960: one canvas unit is half a pixel
    Image* bar = Element("Bar", canvas, {0, 600}, {800, 100}).AddComponent<Image>();
    bar->SetColor({1, 0, 0, 1});
    bar->SetType(ImageType::Filled);
    bar->SetFillMethod(FillMethod::Horizontal);
    // Half of the 400 pixel width is filled, x 70 to 270. The two boxes checked below stop ten
    // pixels short of that border on either side.
    bar->SetFillAmount(0.5f);
    GameObject& title = Element("Title", canvas, {0, 0}, {900, 200});
    Text* text = title.AddComponent<Text>();
    text->SetText("LEVEL 12");
    text->SetFontSize(120);
    GameObject& faded = Element("Faded", canvas, {0, -600}, {400, 200});
    // The image itself is opaque white, so any transparency in the picture must have come down
    // from the group.
    faded.AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    faded.AddComponent<Image>()->SetColor({1, 1, 1, 1});
    Frames(2);
    const Picture p = Grab();
    // Bar: 800 x 100 units at y +600 → pixels x 70..470, y 755..805; only the left half drawn.
    EXPECT_GT(p.Share(80, 765, 260, 795, {1, 0, 0, 1}, 0.02f), 0.98f);
    EXPECT_LT(p.Share(280, 765, 460, 795, {1, 0, 0, 1}, 0.2f), 0.02f);
    // The title's letters: white, over part of their box.
    if (window_test::SharedFont().Loaded()) {
        const float white = p.Share(45, 430, 495, 530, {1, 1, 1, 1}, 0.05f);
        // The lower bound shows that letters were drawn; the upper one rules out a solid white
        // block in place of glyphs.
        EXPECT_GT(white, 0.08f);
        EXPECT_LT(white, 0.7f);
    }
    // Half-transparent white over the green wall.
    const Color wall = p.Mean(20, 300, 60, 340);
    // Lies inside the faded element, which covers x 170 to 370 and y 130 to 230. Each channel
    // should be halfway between white and the wall: a wall green of 0.6 would give 0.8.
    const Color mixed = p.Mean(200, 160, 340, 200);
    EXPECT_NEAR(mixed.r, 0.5f + 0.5f * wall.r, 0.03f);
    EXPECT_NEAR(mixed.g, 0.5f + 0.5f * wall.g, 0.03f);
}

TEST_F(RenderTest, AnImageShowsWhatAPreviewCameraSees) {
    OPEN_WINDOW_OR_SKIP();
    MakeCamera();
    // The preview stage, far away from the main scene.
    GameObject* stage = GameObject::Create("PreviewCamera");
    // Two thousand units below the main scene, so that neither camera has the other's objects in
    // view. The model, of radius 1, sits four units in front.
    stage->GetTransform().SetPosition({0, -2000, -4});
    Camera* preview = stage->AddComponent<Camera>();
    // Differs from Backdrop, so a pixel tells which camera it came from.
    preview->BackgroundColor = {0.95f, 0.95f, 0.95f, 1};
    preview->Depth = 5;  // after the main camera: on the screen it would cover it
    Shape("Model", PrimitiveShape::Sphere, {0, -2000, 0}, Vector3(2), {0.9f, 0.1f, 0.9f, 1});
    Canvas& canvas = MakeCanvas();
    GameObject& portrait = Element("Portrait", canvas, {0, 400}, {400, 400});
    // The part after the colon is the name of the camera's GameObject and has to match it.
    portrait.AddComponent<Image>()->SetSprite("camera:PreviewCamera");
    Frames(2);
    const Picture p = Grab();
    // The portrait (pixels 170..370 x 580..780) shows the magenta model on the pale backdrop.
    const Color centre = p.Mean(260, 670, 280, 690);
    EXPECT_GT(centre.r, centre.g + 0.3f);
    EXPECT_GT(centre.b, centre.g + 0.3f);
    // A corner of the portrait, which the round model does not reach.
    EXPECT_GT(p.Share(172, 582, 190, 600, {0.95f, 0.95f, 0.95f, 1}, 0.02f), 0.9f);
    // It does not draw over the screen: outside the portrait the main camera's backdrop.
    EXPECT_GT(p.Share(0, 0, 540, 500, Backdrop, 0.01f), 0.99f);
    // Nor when the portrait is hidden.
    portrait.SetActive(false);
    Frames(1);
    EXPECT_GT(Grab().Share(0, 0, 540, 960, Backdrop, 0.01f), 0.99f);
}

TEST_F(RenderTest, EffectsSpritesAndWorldTextAreDrawn) {
    OPEN_WINDOW_OR_SKIP();
    MakeCamera();
    GameObject* emoji = GameObject::Create("Emoji");
    emoji->GetTransform().SetPosition({-2, 3, 0});
    SpriteRenderer* sprite = emoji->AddComponent<SpriteRenderer>();
    sprite->SetSprite("emoji_happy");
    sprite->SetSize({2, 2});
    GameObject* label = GameObject::Create("Headshot");
    label->GetTransform().SetPosition({2, 3, 0});
    TextMesh* words = label->AddComponent<TextMesh>();
    words->SetText("HEADSHOT");
    words->SetColor({1, 0.2f, 0.2f, 1});
    words->SetFontSize(1);
    GameObject* spark = GameObject::Create("Burst");
    spark->GetTransform().SetPosition({0, -1, 0});
    ParticleSystem* burst = spark->AddComponent<ParticleSystem>();
    burst->SetStyle(ParticleStyle::Burst);
    burst->SetCount(60);
    burst->SetSize(0.4f);
    burst->SetLifetime(2);
    burst->SetColor({1, 0.85f, 0.3f, 1});
    // Started after its settings are made. The lifetime of 2 is meant to outlast the ten frames
    // drawn before the picture is taken.
    burst->Play();
    Frames(10);
    const Picture p = Grab();
    const Color face = Around(p, {-2, 3, 0});
    // Backdrop (0.2, 0.3, 0.5) would fail all three of these checks, so they pass only if the
    // yellow face is drawn.
    EXPECT_GT(face.r, 0.8f);
    EXPECT_GT(face.g, 0.6f);
    EXPECT_LT(face.b, 0.4f);
    if (window_test::SharedFont().Loaded()) {
        const Vector2 t = Project({2, 3, 0});
        EXPECT_GT(p.Share(static_cast<int>(t.x) - 60, static_cast<int>(t.y) - 15,
                          static_cast<int>(t.x) + 60, static_cast<int>(t.y) + 15,
                          {1, 0.2f, 0.2f, 1}, 0.1f),
                  0.1f);
    }
    const Vector2 b = Project({0, -1, 0});
    // Counts pixels that are not backdrop rather than pixels of the burst's colour, so particles
    // that blend with what is behind them count too.
    EXPECT_GT(p.ShareNot(static_cast<int>(b.x) - 60, static_cast<int>(b.y) - 60,
                         static_cast<int>(b.x) + 60, static_cast<int>(b.y) + 60, Backdrop, 0.1f),
              0.05f);
}

TEST_F(RenderTest, ScreenshotsAreThePixelsOfTheLastFrame) {
    OPEN_WINDOW_OR_SKIP();
    MakeCamera();
    Shape("Red", PrimitiveShape::Box, {0, 1, 0}, Vector3(2), {0.9f, 0.1f, 0.1f, 1});
    Frames(2);
    // A random name keeps test runs that share the temporary folder from overwriting each other's
    // file.
    std::random_device device;
    const auto file = std::filesystem::temp_directory_path() /
                      ("beeline-shot-" + std::to_string(device()) + ".png");
    std::string error;
    ASSERT_TRUE(window_->SaveScreenshot(file.string(), error)) << error;
    int w = 0, h = 0, channels = 0;
    // The final 4 makes stb_image return four bytes per pixel whatever the file holds, matching
    // the layout of Rgba. The buffer belongs to the caller until stbi_image_free.
    unsigned char* pixels = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
    ASSERT_NE(pixels, nullptr);
    // No frame is drawn between the save and this grab, so both must hold the same pixels, byte
    // for byte and in the same row order.
    const Picture p = Grab();
    EXPECT_EQ(w, p.Width);
    EXPECT_EQ(h, p.Height);
    EXPECT_TRUE(std::equal(pixels, pixels + static_cast<std::size_t>(w) * h * 4, p.Rgba.begin()));
    stbi_image_free(pixels);
    std::filesystem::remove(file);
    // On Linux no folder can be created under /proc, even by root, so the save has to fail and
    // must explain why in `error`.
    EXPECT_FALSE(window_->SaveScreenshot("/proc/no/such/folder/shot.png", error));
    EXPECT_FALSE(error.empty());
}

TEST_F(RenderTest, AHapticPulseFlashesTheEdgesBriefly) {
    OPEN_WINDOW_OR_SKIP();
    MakeCamera();
    Frames(2);
    const Color before = Grab().Mean(0, 0, 30, 30);
    window_->Pulse(1);
    Frames(1);
    const Color flash = Grab().Mean(0, 0, 30, 30);
    EXPECT_GT(flash.r, before.r + 0.2f);
    // Grabs the same frame again, as none was drawn since, and looks at the middle of the window.
    EXPECT_NEAR(Grab().Mean(250, 460, 290, 500).r, before.r, 0.02f);  // the centre stays clear
    // Twenty frames are enough for the flash to fade completely, after which the corner is back at
    // its earlier colour.
    Frames(20);
    EXPECT_NEAR(Grab().Mean(0, 0, 30, 30).r, before.r, 0.01f);
}
