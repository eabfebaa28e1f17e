/*
 * Draws the game's cameras and interface into an offscreen frame with OpenGL and copies that frame
 * to the window. Initialise builds every GL object and must succeed first; until then Render
 * returns at once. Render lays out the interface, draws the cameras that images show into their
 * own targets, then the screen cameras into either the scene buffer or the frame, runs
 * post-processing, and puts the interface on top. Each camera refills the shared draw list draw_
 * and draws it before the next one starts. The passes also share GL state such as depth testing,
 * the depth mask and the bound framebuffer, so their order matters.
 */
#include "engine/render/frame_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <map>

#include <glm/gtc/type_ptr.hpp>

#include "engine/render/gl_objects.h"
#include "engine/render/post_settings.h"
#include "engine/render/primitive_mesh.h"
#include "engine/render/shaders/shaders.h"
#include "engine/ui/ui_system.h"
#include "platform/camera.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace render {
namespace {

// A built-in shape ready to draw.
struct ShapeMesh {
    // The vertex array remembers the index buffer and the attribute layout, so drawing binds just
    // Vao; the two buffer names are kept for deletion.
    GLuint Vao = 0, Vertices = 0, Indices = 0;
    GLsizei IndexCount = 0;
};

// 16 + 9 + 4 + 1 floats, or 120 bytes per instance. AppendInstance writes them in this order and
// PointInstances has the matching offsets, so the three change together.
constexpr int InstanceFloats = 30;  // model (16), normal matrix (9), tint (4), capsule scale (1)
// The size of the arrays indexed by a PrimitiveShape's value. Initialise builds a mesh for six
// shapes; a new one needs this count and that list extended.
constexpr std::size_t ShapeCount = 6;

Color Scaled(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

// At t = 0 the result is a, at t = 1 it is b. The alpha of both inputs is dropped and set to 1.
Color Mixed(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

// The sky of a camera that clears to its skybox.
struct Sky {
    // Horizon has a second use: ClearCamera returns it as the fog colour.
    Color Zenith{0.33f, 0.6f, 0.94f, 1};
    Color Horizon{0.8f, 0.9f, 0.99f, 1};
    Color Ground{0.56f, 0.62f, 0.56f, 1};
};

// Where a camera's viewport rectangle (0..1 of the screen) falls in pixels.
struct PixelRect {
    int X = 0, Y = 0, Width = 0, Height = 0;
};

// The origin is clamped to the screen and the size is cut at its far edge. The size can come out
// zero or negative, for instance for an origin at the right border, and DrawScreenCameras skips
// such a rectangle.
PixelRect ViewportPixels(const ViewportRect& r, int width, int height) {
    PixelRect p;
    p.X = static_cast<int>(std::lround(std::clamp(r.X, 0.0f, 1.0f) * width));
    p.Y = static_cast<int>(std::lround(std::clamp(r.Y, 0.0f, 1.0f) * height));
    // On a screen 1920 wide, X 0.5 and Width 0.75 give an origin of 960 and a width of min(960,
    // 1440) = 960.
    p.Width = std::min(width - p.X, static_cast<int>(std::lround(r.Width * width)));
    p.Height = std::min(height - p.Y, static_cast<int>(std::lround(r.Height * height)));
    return p;
}

}  // namespace

// The GL objects of the renderer.
struct FrameRenderer::Gl {
    // A zero name means not created yet, which lets the destructor run on a half-built object.
    GLuint MeshProgram = 0, OverlayProgram = 0, SkyProgram = 0, BlurCircleProgram = 0,
           BlurProgram = 0, CompositeProgram = 0, InterfaceProgram = 0;
    Uniforms Mesh, Overlay, SkyU, BlurCircle, Blur, Composite, Interface;
    std::array<ShapeMesh, ShapeCount> Shapes;
    GLuint InstanceBuffer = 0;
    GLuint OverlayVao = 0, OverlayBuffer = 0;
    GLuint InterfaceVao = 0, InterfaceBuffer = 0;
    GLuint EmptyVao = 0;
    Texture2D SpriteTexture, FontTexture;
    // Scene receives the cameras when post-processing runs, Frame holds the finished picture, and
    // HalfA and HalfB are the two steps of the depth-of-field blur.
    RenderTarget Scene, Frame, HalfA, HalfB;
    // An entry stays until the renderer is destroyed, so an image can go on showing the last
    // picture of a camera that is gone.
    std::map<std::string, RenderTarget> Pictures;  // camera name -> what it sees
    // Refilled for each camera; clearing a vector keeps its memory, so later frames seldom
    // allocate.
    std::vector<float> InstanceData;
    bool FrameReady = false;
    long Triangles = 0;  // drawn in the current frame
    int Draws = 0;

    // An instanced call counts as one draw, however many triangles it brings.
    void Count(long triangles) {
        Triangles += triangles;
        ++Draws;
    }

    // Runs for a finished renderer and also when Initialise gives up halfway. GL ignores the name
    // 0 in these delete calls, so objects that were never made do no harm, but the GL context has
    // to be current still.
    ~Gl() {
        for (GLuint p : {MeshProgram, OverlayProgram, SkyProgram, BlurCircleProgram, BlurProgram,
                         CompositeProgram, InterfaceProgram}) {
            if (p)
                glDeleteProgram(p);
        }
        for (ShapeMesh& s : Shapes) {
            glDeleteVertexArrays(1, &s.Vao);
            glDeleteBuffers(1, &s.Vertices);
            glDeleteBuffers(1, &s.Indices);
        }
        for (GLuint b : {InstanceBuffer, OverlayBuffer, InterfaceBuffer})
            glDeleteBuffers(1, &b);
        for (GLuint v : {OverlayVao, InterfaceVao, EmptyVao})
            glDeleteVertexArrays(1, &v);
        glDeleteTextures(1, &SpriteTexture.Id);
        glDeleteTextures(1, &FontTexture.Id);
        Scene.Release();
        Frame.Release();
        HalfA.Release();
        HalfB.Release();
        for (auto& [name, target] : Pictures)
            target.Release();
    }

    bool LinkPrograms(std::string& error) {
        struct Source {
            GLuint* Id;
            Uniforms* Table;
            const char* Name;
            const char* Vertex;
            const char* Fragment;
        };
        namespace glsl = shaders;
        // The sky, both blur steps and the composite share one vertex shader, since each of them
        // covers its whole viewport with a single triangle.
        const Source programs[] = {
            {&MeshProgram, &Mesh, "mesh", glsl::MeshVertex, glsl::MeshFragment},
            {&OverlayProgram, &Overlay, "overlay", glsl::OverlayVertex, glsl::OverlayFragment},
            {&SkyProgram, &SkyU, "sky", glsl::ScreenVertex, glsl::SkyFragment},
            {&BlurCircleProgram, &BlurCircle, "blur circle", glsl::ScreenVertex,
             glsl::BlurCircleFragment},
            {&BlurProgram, &Blur, "blur", glsl::ScreenVertex, glsl::BlurFragment},
            {&CompositeProgram, &Composite, "composite", glsl::ScreenVertex,
             glsl::CompositeFragment},
            {&InterfaceProgram, &Interface, "interface", glsl::InterfaceVertex,
             glsl::InterfaceFragment},
        };
        // The name goes straight into its member, so the programs linked before a failure are
        // deleted with the object. The uniform table is bound to its program only once linking has
        // worked.
        for (const Source& source : programs) {
            *source.Id = LinkProgram(source.Name, source.Vertex, source.Fragment, error);
            if (!*source.Id)
                return false;
            source.Table->Bind(*source.Id);
        }
        return true;
    }

    // Records one shape's vertex array: locations 0 to 2 come from the mesh and 3 to 11 from the
    // shared instance buffer, which must have been generated before.
    void BuildShape(PrimitiveShape shape) {
        const MeshData mesh = BuildPrimitive(shape);
        ShapeMesh& s = Shapes[static_cast<std::size_t>(shape)];
        glGenVertexArrays(1, &s.Vao);
        glBindVertexArray(s.Vao);
        glGenBuffers(1, &s.Vertices);
        glBindBuffer(GL_ARRAY_BUFFER, s.Vertices);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(mesh.Vertices.size() * sizeof(MeshVertex)),
                     mesh.Vertices.data(), GL_STATIC_DRAW);
        const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
        SetVertexAttribute(0, 3, stride, offsetof(MeshVertex, Position));
        SetVertexAttribute(1, 3, stride, offsetof(MeshVertex, Normal));
        SetVertexAttribute(2, 1, stride, offsetof(MeshVertex, Cap));
        glGenBuffers(1, &s.Indices);
        // The index buffer binding is stored in the bound vertex array, so it has to happen while
        // s.Vao is bound and must not be undone before that array is unbound.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.Indices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(mesh.Indices.size() * sizeof(std::uint16_t)),
                     mesh.Indices.data(), GL_STATIC_DRAW);
        s.IndexCount = static_cast<GLsizei>(mesh.Indices.size());
        glBindBuffer(GL_ARRAY_BUFFER, InstanceBuffer);
        // A divisor of 1 advances these nine attributes once per instance instead of once per
        // vertex. Their pointers are left to PointInstances, because the offset changes with each
        // draw.
        for (GLuint i = 3; i <= 11; ++i) {
            glEnableVertexAttribArray(i);
            glVertexAttribDivisor(i, 1);
        }
        glBindVertexArray(0);
    }

    // Each attribute pointer captures the buffer bound at that moment, so the buffer is bound
    // before its layout is described. Later uploads refill the same buffer names, and the layouts
    // stay valid.
    void BuildVertexArrays() {
        glGenVertexArrays(1, &OverlayVao);
        glBindVertexArray(OverlayVao);
        glGenBuffers(1, &OverlayBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, OverlayBuffer);
        {
            const auto stride = static_cast<GLsizei>(sizeof(OverlayVertex));
            SetVertexAttribute(0, 3, stride, offsetof(OverlayVertex, Position));
            SetVertexAttribute(1, 2, stride, offsetof(OverlayVertex, Uv));
            SetVertexAttribute(2, 4, stride, offsetof(OverlayVertex, Colour));
            SetVertexAttribute(3, 1, stride, offsetof(OverlayVertex, Mode));
        }
        glGenVertexArrays(1, &InterfaceVao);
        glBindVertexArray(InterfaceVao);
        glGenBuffers(1, &InterfaceBuffer);
        glBindBuffer(GL_ARRAY_BUFFER, InterfaceBuffer);
        {
            const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
            SetVertexAttribute(0, 2, stride, offsetof(UiVertex, Position));
            SetVertexAttribute(1, 2, stride, offsetof(UiVertex, Uv));
            SetVertexAttribute(2, 4, stride, offsetof(UiVertex, Colour));
            SetVertexAttribute(3, 1, stride, offsetof(UiVertex, Mode));
            SetVertexAttribute(4, 4, stride, offsetof(UiVertex, Clip));
        }
        // The full-screen passes read no vertex attributes, yet a core-profile context refuses to
        // draw without a vertex array bound.
        glGenVertexArrays(1, &EmptyVao);
        glBindVertexArray(0);
    }

    // Points the instance attributes of the bound shape at `first` instance of the buffer.
    void PointInstances(std::size_t first) {
        // The pointers below attach to whatever buffer is bound here, and they are recorded in the
        // bound vertex array, so DrawInstances binds the shape first.
        glBindBuffer(GL_ARRAY_BUFFER, InstanceBuffer);
        const GLsizei stride = InstanceFloats * sizeof(float);
        // glDrawElementsInstanced has no argument for a first instance, so the pointers move
        // instead: for first = 10 the base is 10 * 30 * 4 = 1200 bytes.
        const std::size_t base = first * InstanceFloats * sizeof(float);
        // A matrix attribute takes one location per column: 3 to 6 for the model's four columns,
        // then 7 to 9 for the normal matrix.
        for (GLuint c = 0; c < 4; ++c) {
            glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(base + c * 4 * sizeof(float)));
        }
        for (GLuint c = 0; c < 3; ++c) {
            glVertexAttribPointer(
                7 + c, 3, GL_FLOAT, GL_FALSE, stride,
                reinterpret_cast<const void*>(base + (16 + c * 3) * sizeof(float)));
        }
        // The tint follows 16 + 9 = 25 floats, and the capsule scale follows the tint at 29.
        glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(base + 25 * sizeof(float)));
        glVertexAttribPointer(11, 1, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(base + 29 * sizeof(float)));
    }

    // glm stores matrices by column, which is how the attributes read them, so the floats are
    // copied without transposing.
    void AppendInstance(const MeshInstance& m) {
        const float* model = glm::value_ptr(m.Model);
        InstanceData.insert(InstanceData.end(), model, model + 16);
        const float* normal = glm::value_ptr(m.Normal);
        InstanceData.insert(InstanceData.end(), normal, normal + 9);
        InstanceData.insert(InstanceData.end(), {m.Tint.r, m.Tint.g, m.Tint.b, m.Tint.a});
        InstanceData.push_back(m.CapScale);
    }

    // Draws `count` instances of a shape from `first` in the instance buffer.
    void DrawInstances(PrimitiveShape shape, std::size_t first, std::size_t count) {
        ShapeMesh& mesh = Shapes[static_cast<std::size_t>(shape)];
        glBindVertexArray(mesh.Vao);
        PointInstances(first);
        glDrawElementsInstanced(GL_TRIANGLES, mesh.IndexCount, GL_UNSIGNED_SHORT, nullptr,
                                static_cast<GLsizei>(count));
        // The mesh's triangles are counted once for each instance.
        Count(static_cast<long>(mesh.IndexCount / 3) * static_cast<long>(count));
    }
};

// What post-processing makes of this frame: the main camera's volumes resolved, and whether the
// scene goes through the composite pass (into the scene buffer first) or straight into the frame.
struct FrameRenderer::PostPlan {
    // Stays at its defaults when no camera draws on the screen.
    PostSettings Settings;
    View MainView;
    float CocPixels = 0;  // blur diameter scale in pixels
    float MaxRadius = 0;  // the largest blur radius in pixels
    bool Blur = false;
    bool Composite = false;
};

// Defined where Gl is a complete type, since the pointer that owns it has to be able to destroy
// it.
FrameRenderer::FrameRenderer() = default;

FrameRenderer::~FrameRenderer() {
    // For comparisons with other programs (bench/run): how much the last frame drew.
    if (frames_ > 0) {
        Log::Info("Frames drawn: " + std::to_string(frames_) + "; the last one drew " +
                  std::to_string(lastTriangles_) + " triangles in " + std::to_string(lastDraws_) +
                  " draw calls");
    }
}

// Everything is built in a local object that moves into gl_ at the very end. After a failure that
// object is destroyed and gl_ stays empty, so Render and ReadFrame do nothing. A GL context must
// be current.
bool FrameRenderer::Initialise(std::string& error) {
    auto gl = std::make_unique<Gl>();
    if (!gl->LinkPrograms(error))
        return false;

    // BuildShape binds this buffer, so it is generated before the first shape.
    glGenBuffers(1, &gl->InstanceBuffer);
    for (PrimitiveShape shape :
         {PrimitiveShape::Box, PrimitiveShape::Sphere, PrimitiveShape::Capsule,
          PrimitiveShape::Cylinder, PrimitiveShape::Cone, PrimitiveShape::Plane}) {
        gl->BuildShape(shape);
    }
    gl->BuildVertexArrays();

    // The atlases are painted once and then kept in the data folder.
    art_ = Art::FromAssets(SpriteCacheFile);
    std::vector<const void*> levels;
    for (const auto& level : art_.Sprites.MipLevels())
        levels.push_back(level.data());
    gl->SpriteTexture = MakeTexture(GL_RGBA8, GL_RGBA, SpriteAtlas::Size, SpriteAtlas::Size,
                                    art_.Sprites.Pixels().data(), levels);
    std::string fontError;
    // A missing font does not stop the start: the error is logged and a blank 1 x 1 texture takes
    // the atlas's place, so the font sampler still has something bound.
    if (!font_.Load(FontPath, fontError, FontCacheFile)) {
        Log::Error("Texts cannot be drawn: " + fontError);
    }
    static const std::uint8_t blank = 0;
    gl->FontTexture = font_.Loaded() ? MakeTexture(GL_R8, GL_RED, FontAtlas::Width,
                                                   FontAtlas::Height, font_.Pixels().data(), false)
                                     : MakeTexture(GL_R8, GL_RED, 1, 1, &blank, false);
    int first = 0, last = 0;
    font_.TakeDirtyRows(first, last);  // the whole atlas went up with the texture

    // GL keeps an error flag until it is asked, so one check here covers all the set-up calls
    // above.
    if (const GLenum status = glGetError(); status != GL_NO_ERROR) {
        error = "the GL driver reported error " + std::to_string(status) + " while setting up";
        return false;
    }
    gl_ = std::move(gl);
    return true;
}

// glGetString gives null when no context is current, and a std::string must not be built from
// null.
std::string FrameRenderer::Description() const {
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return std::string(renderer ? renderer : "unknown renderer") + ", " +
           (version ? version : "unknown version");
}

// Taking the larger value keeps a weak pulse from cutting a strong one short. Render fades the
// strength to zero.
void FrameRenderer::Pulse(float strength) {
    pulse_ = std::max(pulse_, std::clamp(strength, 0.0f, 1.0f));
}

void FrameRenderer::Render(int width, int height) {
    if (!gl_)
        return;
    // A window of size zero still gets a 1 x 1 target, which also keeps the height / width ratio
    // in Composite from dividing by zero.
    width = std::max(1, width);
    height = std::max(1, height);
    if (!gl_->Scene.Ensure(width, height, true) || !gl_->Frame.Ensure(width, height, true))
        return;
    gl_->Triangles = 0;
    gl_->Draws = 0;

    // 1. The interface first: it lays out the canvases and names the cameras images show.
    const std::vector<ui::DrawItem> items = ui::CollectDrawList();
    // Fills ui_, including CameraImages, which DrawPictureCameras reads below; the vertices
    // themselves are drawn last, in DrawInterface.
    BuildUi(items, font_, art_.Sprites, ui_);
    scene_.Gather(art_.Motions);
    std::vector<Camera*> cameras = Camera::AllCameras();
    // Lower depths draw first and higher ones over them. The stable sort leaves cameras of equal
    // depth in the order they were listed.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->Depth < b->Depth; });
    // A camera an image has ever shown draws into its picture only, also while no image shows it.
    for (const CameraImage& image : ui_.CameraImages)
        pictureCameras_.insert(image.Camera);

    // Needed in every frame, because PostProcess leaves depth testing off for the interface.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Clockwise triangles count as front faces, the reverse of GL's default, so culling the back
    // removes the counter-clockwise ones.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);

    // 2. The cameras whose pictures the interface shows.
    DrawPictureCameras(cameras);
    // 3. The cameras that draw on the screen.
    const PostPlan post = PlanPost(cameras, width, height);
    DrawScreenCameras(cameras, post, width, height);
    // 4. Post-processing into the frame.
    PostProcess(post, width, height);
    // Fades after the composite, so a new pulse is seen at full strength first. At 60 frames a
    // second each frame takes off about 0.093, and a full pulse is gone after 11 frames.
    pulse_ = std::max(0.0f, pulse_ - Time::UnscaledDeltaTime() / 0.18f);
    // 5. The interface over everything, and the frame onto the window.
    DrawInterface(width, height);
    Present(width, height);
    ++frames_;
    lastTriangles_ = gl_->Triangles;
    lastDraws_ = gl_->Draws;
}

// Cameras are matched by name, so every camera that shares a name with one in an image is kept off
// the screen too.
bool FrameRenderer::IsPicture(const Camera& camera) const {
    return pictureCameras_.count(camera.Name()) > 0;
}

// Glyphs met for the first time go up to the texture.
void FrameRenderer::UploadNewGlyphs() {
    int first = 0, last = 0;
    // Loaded is asked first because without a font the texture is 1 x 1. TakeDirtyRows forgets the
    // range it returns, so the upload has to follow at once.
    if (font_.Loaded() && font_.TakeDirtyRows(first, last)) {
        glBindTexture(GL_TEXTURE_2D, gl_->FontTexture.Id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Whole rows go up, starting at byte first * 2048 of the atlas: rows 121 to 178 are 58 *
        // 2048 = 118784 bytes.
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, FontAtlas::Width, last - first + 1, GL_RED,
                        GL_UNSIGNED_BYTE,
                        font_.Pixels().data() + static_cast<std::size_t>(first) * FontAtlas::Width);
    }
}

void FrameRenderer::DrawPictureCameras(const std::vector<Camera*>& cameras) {
    Gl& gl = *gl_;
    for (const CameraImage& image : ui_.CameraImages) {
        // An image whose camera does not exist now is skipped. DrawInterface then shows the
        // picture from an earlier frame if there is one.
        const auto found = std::find_if(cameras.begin(), cameras.end(),
                                        [&](const Camera* c) { return c->Name() == image.Camera; });
        if (found == cameras.end())
            continue;
        RenderTarget& target = gl.Pictures[image.Camera];
        // The picture takes the image's size, held between 16 and 2048 pixels a side.
        const int w = std::clamp(image.Width, 16, 2048), h = std::clamp(image.Height, 16, 2048);
        if (!target.Ensure(w, h, true))
            continue;
        glBindFramebuffer(GL_FRAMEBUFFER, target.Framebuffer);
        // Cleared here as well as in DrawCamera, because a camera that clears depth only, or
        // nothing, would otherwise draw over its picture from the last frame.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        DrawCamera(**found, 0, 0, w, h);
    }
}

// Post-processing follows the main camera (the one tagged so, else the first that draws on the
// screen); without any, the cameras draw straight into the frame.
FrameRenderer::PostPlan FrameRenderer::PlanPost(const std::vector<Camera*>& cameras, int width,
                                                int height) const {
    const Camera* mainCamera = nullptr;
    for (const Camera* camera : cameras) {
        if (IsPicture(*camera))
            continue;
        // The first screen camera is taken for the time being, and a tagged one replaces it only
        // while the current choice is untagged. Of several tagged cameras the one with the lowest
        // depth therefore wins.
        if (!mainCamera ||
            (camera->CompareTag("MainCamera") && !mainCamera->CompareTag("MainCamera"))) {
            mainCamera = camera;
        }
    }
    PostPlan plan;
    if (mainCamera) {
        plan.Settings = ResolvePost(*mainCamera, scene_.Volumes());
        plan.MainView = View::Of(*mainCamera, width, height);
    }
    // Scales with the screen's height, so the blur covers the same share of the picture at every
    // resolution.
    plan.CocPixels = plan.Settings.CocScale * static_cast<float>(height);
    // At 1080 lines the limit is 24 pixels and at 720 it is 16; below 90 lines it stays at 2.
    plan.MaxRadius = std::max(2.0f, static_cast<float>(height) / 45.0f);
    plan.Blur = plan.Settings.DepthOfField && plan.CocPixels > 1.5f;
    // When none of these applies, the cameras draw straight into the frame and a full-screen pass
    // is saved.
    plan.Composite = plan.Blur || plan.Settings.AdjustsColour() || pulse_ > 0;
    return plan;
}

void FrameRenderer::DrawScreenCameras(const std::vector<Camera*>& cameras, const PostPlan& post,
                                      int width, int height) {
    Gl& gl = *gl_;
    // PostProcess makes the same choice from post.Composite: it reads the scene buffer only when
    // the cameras were sent there.
    glBindFramebuffer(GL_FRAMEBUFFER, post.Composite ? gl.Scene.Framebuffer : gl.Frame.Framebuffer);
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    // glClear leaves the depth buffer alone while the depth mask is off, so the mask is set first.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // A camera that clears the whole screen hides every camera drawn before it: start there.
    std::size_t firstShown = 0;
    // With a full skybox camera, a depth-only one, a full solid-colour one and another depth-only
    // one, firstShown ends at 2 and the first two are never drawn. Picture cameras do not count,
    // as they draw elsewhere.
    for (std::size_t i = 0; i < cameras.size(); ++i) {
        const Camera& c = *cameras[i];
        const bool clears = c.ClearFlags == CameraClearFlags::Skybox ||
                            c.ClearFlags == CameraClearFlags::SolidColor;
        const bool whole = c.Rect.X <= 0 && c.Rect.Y <= 0 && c.Rect.X + c.Rect.Width >= 1 &&
                           c.Rect.Y + c.Rect.Height >= 1;
        if (!IsPicture(c) && clears && whole)
            firstShown = i;
    }
    for (std::size_t i = firstShown; i < cameras.size(); ++i) {
        const Camera& camera = *cameras[i];
        if (IsPicture(camera))
            continue;
        const PixelRect r = ViewportPixels(camera.Rect, width, height);
        if (r.Width <= 0 || r.Height <= 0)
            continue;
        DrawCamera(camera, r.X, r.Y, r.Width, r.Height);
    }
}

// Draws one camera into a rectangle of the framebuffer already bound. Picture and screen cameras
// both come through here. The list in draw_ belongs to this camera until the next call rebuilds
// it.
void FrameRenderer::DrawCamera(const Camera& camera, int x, int y, int w, int h) {
    const View view = View::Of(camera, w, h);
    scene_.Build(view, font_, art_, draw_);
    // Building the scene can rasterise characters for world text, so the new rows must reach the
    // texture before DrawOverlay samples it.
    UploadNewGlyphs();
    glViewport(x, y, w, h);
    // The viewport does not limit glClear but the scissor does; without it a camera with a small
    // rectangle would clear the whole target.
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    const Color fog = ClearCamera(camera, view);
    DrawShapes(view, fog);
    DrawOverlay(view);
    // The see-through and overlay passes switch depth writes off. They come back on here, since
    // the next camera's depth clear depends on them.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
}

// Prepares the background as the camera's flags ask and returns the colour that distant shapes
// fade to: the sky's horizon for a skybox, else the camera's background colour.
Color FrameRenderer::ClearCamera(const Camera& camera, const View& view) {
    Gl& gl = *gl_;
    const Sky sky;
    Color fog = camera.BackgroundColor;
    switch (camera.ClearFlags) {
        case CameraClearFlags::Skybox: {
            // Depth alone is cleared, since the sky triangle covers every pixel's colour.
            glClear(GL_DEPTH_BUFFER_BIT);
            // With the depth test off nothing is written to the depth buffer either, so the sky
            // stays behind all that follows.
            glDisable(GL_DEPTH_TEST);
            glDisable(GL_BLEND);
            glUseProgram(gl.SkyProgram);
            const glm::mat4 inverse = glm::inverse(view.Projection * view.ViewMatrix);
            glUniformMatrix4fv(gl.SkyU["uInverseViewProjection"], 1, GL_FALSE,
                               glm::value_ptr(inverse));
            SetUniform(gl.SkyU["uZenith"], sky.Zenith);
            SetUniform(gl.SkyU["uHorizon"], sky.Horizon);
            SetUniform(gl.SkyU["uGround"], sky.Ground);
            glBindVertexArray(gl.EmptyVao);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            gl.Count(1);
            glEnable(GL_DEPTH_TEST);
            fog = sky.Horizon;
            break;
        }
        case CameraClearFlags::SolidColor:
            glClearColor(fog.r, fog.g, fog.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        // Keeps the colours drawn by earlier cameras and lets this one draw over them, whatever
        // their depth was.
        case CameraClearFlags::DepthOnly:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing:
            break;
    }
    return fog;
}

// The mesh program's camera, sun, ambient, fog and point lights.
void FrameRenderer::SetLighting(const View& view, Color fog) {
    Gl& gl = *gl_;
    const glm::mat4 viewProjection = view.Projection * view.ViewMatrix;
    // glUniform calls write to the program in use, so this comes before all of them.
    glUseProgram(gl.MeshProgram);
    glUniformMatrix4fv(gl.Mesh["uViewProjection"], 1, GL_FALSE, glm::value_ptr(viewProjection));
    const Lighting& light = draw_.Light;
    const Vector3 toLight = Vec3::Normalize(light.ToLight);
    glUniform3f(gl.Mesh["uToLight"], toLight.x, toLight.y, toLight.z);
    SetUniform(gl.Mesh["uSun"], light.Sun);
    // A quarter of the way from the ambient light to a dimmed fog colour: ambient 0.4 with fog 0.8
    // gives 0.4 + (0.56 - 0.4) * 0.25 = 0.44.
    SetUniform(gl.Mesh["uAmbient"], Mixed(light.Ambient, Scaled(fog, 0.7f), 0.25f));
    glUniform3f(gl.Mesh["uCamera"], view.Position.x, view.Position.y, view.Position.z);
    SetUniform(gl.Mesh["uFog"], fog);
    const float fogEnd = std::min(view.Far, 180.0f);
    // Fog runs from 25 to 180 for a camera that sees 1000 units, and from 20 to 40 for one that
    // sees 40, so it always starts before it ends.
    glUniform2f(gl.Mesh["uFogRange"], std::min(25.0f, fogEnd * 0.5f), fogEnd);
    const int points = static_cast<int>(light.Points.size());
    glUniform1i(gl.Mesh["uPointCount"], points);
    for (int i = 0; i < points; ++i) {
        const auto& p = light.Points[static_cast<std::size_t>(i)];
        // Array elements are set one by one under names such as uPointRange[2].
        const std::string index = "[" + std::to_string(i) + "]";
        glUniform3f(gl.Mesh[("uPointPosition" + index).c_str()], p.Position.x, p.Position.y,
                    p.Position.z);
        SetUniform(gl.Mesh[("uPointColour" + index).c_str()], p.Tint);
        glUniform1f(gl.Mesh[("uPointRange" + index).c_str()], p.Range);
    }
}

// Lit shapes: opaque ones instanced per shape, then see-through ones back to front.
void FrameRenderer::DrawShapes(const View& view, Color fog) {
    Gl& gl = *gl_;
    SetLighting(view, fog);
    // Every instance of the camera in one buffer: the opaque ones by shape, then the see-through.
    gl.InstanceData.clear();
    std::array<std::size_t, ShapeCount> firsts{};
    for (std::size_t s = 0; s < ShapeCount; ++s) {
        // Counted in instances, not floats. With 3 instances of the first shape and 2 of the
        // second, the list is 0, 3, 5, 5, 5, 5 and the see-through ones start at 5.
        firsts[s] = gl.InstanceData.size() / InstanceFloats;
        for (const MeshInstance& m : draw_.Opaque[s])
            gl.AppendInstance(m);
    }
    const std::size_t transparentFirst = gl.InstanceData.size() / InstanceFloats;
    for (const auto& [shape, m] : draw_.Transparent)
        gl.AppendInstance(m);
    if (!gl.InstanceData.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, gl.InstanceBuffer);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(gl.InstanceData.size() * sizeof(float)),
                     gl.InstanceData.data(), GL_STREAM_DRAW);
    }

    // Opaque shapes go first and write depth, so that the see-through shapes and the overlay
    // behind them are hidden.
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    for (std::size_t s = 0; s < ShapeCount; ++s) {
        if (draw_.Opaque[s].empty())
            continue;
        // Planes are seen from both sides.
        if (s == static_cast<std::size_t>(PrimitiveShape::Plane))
            glDisable(GL_CULL_FACE);
        gl.DrawInstances(static_cast<PrimitiveShape>(s), firsts[s], draw_.Opaque[s].size());
        glEnable(GL_CULL_FACE);
    }
    if (!draw_.Transparent.empty()) {
        glEnable(GL_BLEND);
        // This blend adds the source unscaled, so it expects colours already multiplied by their
        // alpha.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // See-through shapes are still tested against the opaque ones but write no depth, so they
        // do not hide one another.
        glDepthMask(GL_FALSE);
        // Runs of the same shape in one call each.
        std::size_t i = 0;
        // Only neighbours are joined, because regrouping would break the back-to-front order.
        // Sphere, sphere, box, sphere makes three calls, of 2, 1 and 1 instances.
        while (i < draw_.Transparent.size()) {
            std::size_t j = i + 1;
            while (j < draw_.Transparent.size() &&
                   draw_.Transparent[j].first == draw_.Transparent[i].first) {
                ++j;
            }
            gl.DrawInstances(draw_.Transparent[i].first, transparentFirst + i, j - i);
            i = j;
        }
    }
    glDisable(GL_CULL_FACE);
}

// Trails, particles, sprites and world text, back to front.
void FrameRenderer::DrawOverlay(const View& view) {
    if (draw_.Overlay.empty())
        return;
    Gl& gl = *gl_;
    const glm::mat4 viewProjection = view.Projection * view.ViewMatrix;
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The depth test stays on, so solid shapes in front still hide trails and text.
    glDepthMask(GL_FALSE);
    glUseProgram(gl.OverlayProgram);
    glUniformMatrix4fv(gl.Overlay["uViewProjection"], 1, GL_FALSE, glm::value_ptr(viewProjection));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, gl.SpriteTexture.Id);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, gl.FontTexture.Id);
    // A sampler uniform holds the number of a texture unit, not the texture's name.
    glUniform1i(gl.Overlay["uSprites"], 0);
    glUniform1i(gl.Overlay["uFont"], 1);
    glBindVertexArray(gl.OverlayVao);
    glBindBuffer(GL_ARRAY_BUFFER, gl.OverlayBuffer);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(draw_.Overlay.size() * sizeof(OverlayVertex)),
                 draw_.Overlay.data(), GL_STREAM_DRAW);
    // Sprites and text share one buffer and one call, which keeps them in order; that is why both
    // atlases are bound together.
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(draw_.Overlay.size()));
    gl.Count(static_cast<long>(draw_.Overlay.size() / 3));
    // Unit 0 is made active again, since later binds act on whichever unit is active.
    glActiveTexture(GL_TEXTURE0);
}

// Depth of field (the blur circles at half size, then their blur) and the composite into the
// frame; nothing when the plan draws the cameras straight into the frame.
void FrameRenderer::PostProcess(const PostPlan& post, int width, int height) {
    Gl& gl = *gl_;
    // Set before the early return below, because the interface needs the depth test off with or
    // without post-processing.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(gl.EmptyVao);
    if (!post.Composite)
        return;
    if (post.Blur && gl.HalfA.Ensure(width / 2, height / 2, false) &&
        gl.HalfB.Ensure(width / 2, height / 2, false)) {
        BlurForDepthOfField(post);
    }
    Composite(post, width, height);
}

// The scene at half size with each pixel's blur circle (HalfA), then blurred by it (HalfB).
void FrameRenderer::BlurForDepthOfField(const PostPlan& post) {
    Gl& gl = *gl_;
    glBindFramebuffer(GL_FRAMEBUFFER, gl.HalfA.Framebuffer);
    // Holds for both steps, as HalfB has the same size as HalfA.
    glViewport(0, 0, gl.HalfA.Colour.Width, gl.HalfA.Colour.Height);
    glUseProgram(gl.BlurCircleProgram);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, gl.Scene.Colour.Id);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, gl.Scene.Depth.Id);
    glUniform1i(gl.BlurCircle["uScene"], 0);
    glUniform1i(gl.BlurCircle["uDepth"], 1);
    glUniform2f(gl.BlurCircle["uClip"], post.MainView.Near, post.MainView.Far);
    glUniform1f(gl.BlurCircle["uFocus"], post.Settings.FocusDistance);
    glUniform1f(gl.BlurCircle["uCocPixels"], post.CocPixels);
    glUniform1f(gl.BlurCircle["uMaxRadius"], post.MaxRadius);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    gl.Count(1);

    // The second step needs a target of its own, because a texture cannot be read reliably while
    // it is being drawn into.
    glBindFramebuffer(GL_FRAMEBUFFER, gl.HalfB.Framebuffer);
    glUseProgram(gl.BlurProgram);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, gl.HalfA.Colour.Id);
    glUniform1i(gl.Blur["uSource"], 0);
    glUniform2f(gl.Blur["uTexel"], 1.0f / static_cast<float>(gl.HalfA.Colour.Width),
                1.0f / static_cast<float>(gl.HalfA.Colour.Height));
    // The limit was measured in full-size pixels. At half size the same distance is half as many,
    // so 24 becomes 12.
    glUniform1f(gl.Blur["uMaxRadius"], post.MaxRadius * 0.5f);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    gl.Count(1);
}

// The scene buffer into the frame: blurred by depth, colour-adjusted and pulsed.
void FrameRenderer::Composite(const PostPlan& post, int width, int height) {
    Gl& gl = *gl_;
    const PostSettings& s = post.Settings;
    glBindFramebuffer(GL_FRAMEBUFFER, gl.Frame.Framebuffer);
    glViewport(0, 0, width, height);
    glUseProgram(gl.CompositeProgram);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, gl.Scene.Colour.Id);
    glActiveTexture(GL_TEXTURE1);
    // Without blur the scene itself fills the second unit, so the sampler has a valid texture
    // while uDepthOfField is 0.
    glBindTexture(GL_TEXTURE_2D, post.Blur ? gl.HalfB.Colour.Id : gl.Scene.Colour.Id);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, gl.Scene.Depth.Id);
    glUniform1i(gl.Composite["uScene"], 0);
    glUniform1i(gl.Composite["uBlur"], 1);
    glUniform1i(gl.Composite["uDepth"], 2);
    glUniform1i(gl.Composite["uDepthOfField"], post.Blur ? 1 : 0);
    glUniform2f(gl.Composite["uClip"], post.MainView.Near, post.MainView.Far);
    glUniform1f(gl.Composite["uFocus"], s.FocusDistance);
    glUniform1f(gl.Composite["uCocPixels"], post.CocPixels);
    glUniform1f(gl.Composite["uExposure"], s.Exposure);
    glUniform1f(gl.Composite["uContrast"], s.Contrast);
    // From degrees to radians: a shift of 90 becomes about 1.571.
    glUniform1f(gl.Composite["uHue"], s.HueShiftDegrees * 3.14159265f / 180.0f);
    glUniform1f(gl.Composite["uSaturation"], std::clamp(s.Saturation, 0.0f, 2.0f));
    glUniform3f(gl.Composite["uFilter"], s.Filter.r, s.Filter.g, s.Filter.b);
    glUniform1f(gl.Composite["uPulse"], pulse_ * 0.4f);
    // For 1920 x 1080 this is (1, 0.5625), the screen's size measured in widths.
    glUniform2f(gl.Composite["uAspect"], 1.0f,
                static_cast<float>(height) / static_cast<float>(width));
    glDrawArrays(GL_TRIANGLES, 0, 3);
    gl.Count(1);
}

// The interface's batches over the frame: sprites and text from the atlases, camera pictures
// from their targets.
void FrameRenderer::DrawInterface(int width, int height) {
    Gl& gl = *gl_;
    // The interface's text was laid out before any camera drew. If no camera has drawn since, its
    // new glyphs go up here.
    UploadNewGlyphs();
    if (!ui_.Vertices.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(gl.InterfaceProgram);
        glUniform2f(gl.Interface["uScreen"], static_cast<float>(width), static_cast<float>(height));
        glUniform1i(gl.Interface["uSprites"], 0);
        glUniform1i(gl.Interface["uFont"], 1);
        glUniform1i(gl.Interface["uPicture"], 2);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, gl.SpriteTexture.Id);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, gl.FontTexture.Id);
        glBindVertexArray(gl.InterfaceVao);
        glBindBuffer(GL_ARRAY_BUFFER, gl.InterfaceBuffer);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(ui_.Vertices.size() * sizeof(UiVertex)),
                     ui_.Vertices.data(), GL_STREAM_DRAW);
        for (const UiBatch& batch : ui_.Batches) {
            glActiveTexture(GL_TEXTURE2);
            // Each batch names at most one camera. The sprite atlas is bound when it names none,
            // or one without a picture, so unit 2 is not left empty.
            const auto picture = gl.Pictures.find(batch.Camera);
            glBindTexture(GL_TEXTURE_2D, !batch.Camera.empty() && picture != gl.Pictures.end()
                                             ? picture->second.Colour.Id
                                             : gl.SpriteTexture.Id);
            // Batches are drawn in list order, so later ones cover earlier ones.
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(batch.First),
                         static_cast<GLsizei>(batch.Count));
            gl.Count(static_cast<long>(batch.Count / 3));
        }
        glActiveTexture(GL_TEXTURE0);
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
}

// The frame onto the window; it stays readable for screenshots.
void FrameRenderer::Present(int width, int height) {
    Gl& gl = *gl_;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, gl.Frame.Framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Source and window rectangles are the same size, so pixels are copied one to one without
    // filtering.
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // From now on ReadFrame has a picture to return.
    gl.FrameReady = true;
}

bool FrameRenderer::ReadFrame(std::vector<std::uint8_t>& rgba, int& width, int& height) const {
    // Fails before the first Render has reached Present, and leaves the outputs untouched.
    if (!gl_ || !gl_->FrameReady)
        return false;
    // The size comes from the frame's own target, which may differ from the window's if that was
    // resized since.
    width = gl_->Frame.Colour.Width;
    height = gl_->Frame.Colour.Height;
    std::vector<std::uint8_t> bottomUp(static_cast<std::size_t>(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, gl_->Frame.Framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    rgba.resize(bottomUp.size());
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    // GL returns the bottom row first while the result starts at the top: for a height of 1080,
    // output row 0 is copied from row 1079.
    for (int y = 0; y < height; ++y) {
        std::copy_n(&bottomUp[static_cast<std::size_t>(height - 1 - y) * row], row,
                    &rgba[static_cast<std::size_t>(y) * row]);
    }
    return true;
}

}  // namespace render
