#pragma once
// What one camera sees this frame, as plain data for the GL code: the world's renderers are
// gathered once per frame (FrameScene), animation poses applied, and each camera turns them into
// instance lists per shape and a depth-sorted list of see-through triangles (trails, particles,
// sprites, 3D text). Nothing here touches GL or changes the scene.

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>

#include "engine/render/art.h"
#include "engine/render/font_atlas.h"
#include "platform/camera.h"
#include "platform/graphics.h"

namespace render {

// A camera's view of the world for one picture of `width` x `height` pixels.
struct View {
    Vector3 Position{0, 0, 0};
    Quaternion Rotation{1, 0, 0, 0};
    glm::mat4 ViewMatrix{1.0f};  // world to camera space (+z forward, left-handed)
    glm::mat4 Projection{1.0f};  // camera space to GL clip space
    float Near = 0.3f, Far = 1000;
    int CullingMask = -1;
    int PixelHeight = 1;

    static View Of(const Camera& camera, int width, int height);
    Vector3 Forward() const;
    float DepthOf(Vector3 world) const;  // distance along the view direction
};

struct MeshInstance {
    glm::mat4 Model{1.0f};
    glm::mat3 Normal{1.0f};  // inverse transpose of the model's 3 x 3 part
    Color Tint;
    float CapScale = 1;  // capsules only
    float Depth = 0;
};

// A vertex of the see-through list. Colour is premultiplied; a zero alpha with a colour adds light.
struct OverlayVertex {
    Vector3 Position{0, 0, 0};
    Vector2 Uv{0, 0};
    Vector4 Colour{0, 0, 0, 0};
    float Mode = 0;  // see OverlayMode
};

// How the overlay shader colours a vertex's triangle.
enum class OverlayMode : int {
    Sprite = 0,  // the sprite atlas times the colour
    Text = 1,    // the font's distance field
    Soft = 2,    // a blurred disc over uv -1..1
    Disc = 3,    // a crisp disc over uv -1..1
    Ring = 4,    // a thin ring over uv -1..1
    Spark = 5,   // a bright soft disc, added
    Flat = 6,    // the colour alone (trails)
};

struct Lighting {
    // Toward the sun: above and behind a camera that looks along +z, so faces turned to the
    // camera are lit.
    Vector3 ToLight{0.35f, 0.8f, -0.5f};
    Color Sun{1.0f, 0.96f, 0.86f, 1};
    Color Ambient{0.56f, 0.58f, 0.64f, 1};
    struct Point {
        Vector3 Position;
        Color Tint;
        float Range;
    };
    std::vector<Point> Points;  // at most MaxPointLights
    static constexpr int MaxPointLights = 4;
};

struct CameraDraw {
    std::array<std::vector<MeshInstance>, 6> Opaque;  // by PrimitiveShape
    // See-through meshes, back to front.
    std::vector<std::pair<PrimitiveShape, MeshInstance>> Transparent;
    std::vector<OverlayVertex> Overlay;  // triangles, back to front
    Lighting Light;
};

// Everything drawable in the loaded scenes this frame, with poses applied.
class FrameScene {
public:
    // Gathers the scene's renderers, lights, effects and volumes, and poses the animated bodies
    // with the motions their states are named for.
    void Gather(const MotionNames& motions);

    // What `view` sees, drawn with the content's art.
    void Build(const View& view, FontAtlas& font, const Art& art, CameraDraw& out) const;

    const std::vector<PostProcessVolume*>& Volumes() const { return volumes_; }

    // The world matrix a transform is drawn with: its own, moved by the poses of the animation
    // controllers above it.
    glm::mat4 DrawMatrix(const Transform& transform) const;

private:
    void AddPoses(const Animator& animator, const MotionNames& motions);

    std::vector<MeshRenderer*> meshes_;
    std::vector<SkinnedMeshRenderer*> skinned_;
    std::vector<SpriteRenderer*> sprites_;
    std::vector<TextMesh*> texts_;
    std::vector<ParticleSystem*> particles_;
    std::vector<TrailRenderer*> trails_;
    std::vector<Light*> lights_;
    std::vector<PostProcessVolume*> volumes_;
    std::vector<Animator*> animators_;
    std::unordered_map<const Transform*, glm::mat4> corrections_;
};

}  // namespace render
