#pragma once
// The renderer: draws what the loaded scenes hold with OpenGL (kept to the OpenGL ES 3.0 subset, so
// a GL 3.3 core context and an ES 3.0 one both work). One frame:
//   1. the UI layer's draw list is gathered, which names the cameras that images show;
//   2. those cameras draw into their own textures (the preview stage); a camera once shown in an
//      image never draws on the screen;
//   3. every other enabled camera, in depth order, draws into the scene buffer within its viewport
//      rectangle (from the last one that clears the whole screen on): its clear (sky gradient,
//      colour, depth), lit shapes, see-through shapes, then trails, particles, sprites and world
//      text back to front;
//   4. post-processing of the main camera's volumes (depth-of-field blur, colour adjustment) turns
//      the scene buffer into the frame, with the short screen pulse that stands in for haptics;
//   5. the user interface is drawn over it, and the frame is copied to the window.
// The frame stays readable afterwards (screenshots). A GL context must be current for every call.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/render/art.h"
#include "engine/render/font_atlas.h"
#include "engine/render/scene_draw.h"
#include "engine/render/ui_draw.h"

class Camera;

namespace render {

class FrameRenderer {
public:
    // The font every text is drawn with.
    static constexpr const char* FontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    // Where the painted atlases are kept between starts, in the data folder.
    static constexpr const char* SpriteCacheFile = "cache/sprite_atlas.bin";
    static constexpr const char* FontCacheFile = "cache/font_atlas.bin";

    FrameRenderer();
    ~FrameRenderer();
    FrameRenderer(const FrameRenderer&) = delete;
    FrameRenderer& operator=(const FrameRenderer&) = delete;

    // Reads the content's art, compiles the shaders and makes the textures. False, with the reason
    // in `error`, when the GL context cannot do what the renderer needs. A missing font is logged
    // and texts stay blank; missing art is logged and drawn plain.
    bool Initialise(std::string& error);

    // Draws one frame of `width` x `height` pixels and shows it on the default framebuffer.
    void Render(int width, int height);

    // The last frame drawn: RGBA, top row first. False before the first frame.
    bool ReadFrame(std::vector<std::uint8_t>& rgba, int& width, int& height) const;

    // A short flash of the screen's edges (strength 0..1), fading over a fraction of a second.
    void Pulse(float strength);

    // The GL renderer's name and version, for the log.
    std::string Description() const;

private:
    struct Gl;
    struct PostPlan;

    // The passes of a frame, in order.
    void DrawPictureCameras(const std::vector<Camera*>& cameras);
    PostPlan PlanPost(const std::vector<Camera*>& cameras, int width, int height) const;
    void DrawScreenCameras(const std::vector<Camera*>& cameras, const PostPlan& post, int width,
                           int height);
    void PostProcess(const PostPlan& post, int width, int height);
    void BlurForDepthOfField(const PostPlan& post);
    void Composite(const PostPlan& post, int width, int height);
    void DrawInterface(int width, int height);
    void Present(int width, int height);

    // One camera into the bound framebuffer at the viewport given, and its steps.
    void DrawCamera(const Camera& camera, int x, int y, int w, int h);
    Color ClearCamera(const Camera& camera, const View& view);  // the colour of its fog
    void SetLighting(const View& view, Color fog);
    void DrawShapes(const View& view, Color fog);
    void DrawOverlay(const View& view);

    void UploadNewGlyphs();
    bool IsPicture(const Camera& camera) const;

    std::unique_ptr<Gl> gl_;
    long frames_ = 0;  // drawn so far
    long lastTriangles_ = 0;
    int lastDraws_ = 0;
    FontAtlas font_;
    Art art_;
    FrameScene scene_;
    CameraDraw draw_;
    UiDraw ui_;
    std::set<std::string> pictureCameras_;  // cameras whose pictures images show
    float pulse_ = 0;
};

}  // namespace render
