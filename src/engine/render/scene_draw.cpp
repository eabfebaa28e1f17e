/*
 * Turns the live scene into draw lists for one camera. View::Of derives a camera's matrices and
 * limits; FrameScene::Gather sorts components into typed lists and works out animation
 * corrections; Build then reads both and fills a CameraDraw. Solid shapes go to per-shape lists,
 * see-through shapes to a list sorted by depth, and sprites, text, particles and trails through an
 * OverlayList that sorts them together. Gather has to run before Build, and again once components
 * have gone, because it keeps raw pointers. Build only reads the gathered lists, so one Gather can
 * serve several views.
 */
#include "engine/render/scene_draw.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <unordered_set>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/animation_pose.h"
#include "engine/render/body_plan.h"
#include "engine/render/particles.h"
#include "engine/render/primitive_mesh.h"
#include "engine/render/text_layout.h"
#include "platform/log.h"

namespace render {
namespace {

// Overlay colours are scaled by alpha up front. A spark can then set its alpha to 0 and still keep
// its light.
Vector4 Premultiplied(Color c) {
    return {c.r * c.a, c.g * c.a, c.b * c.a, c.a};
}

// Masking the layer keeps the shift within 0..31; layer 33 tests bit 1.
bool InMask(int mask, int layer) {
    return (mask & (1 << (layer & 31))) != 0;
}

// FNV-1a over the bytes: equal names give equal seeds in every run, which std::hash does not
// promise.
unsigned NameHash(std::string_view name) {
    unsigned hash = 2166136261u;
    for (char c : name)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash;
}

Vector3 AxisLengths(const glm::mat4& m) {
    return {glm::length(Vector3(m[0])), glm::length(Vector3(m[1])), glm::length(Vector3(m[2]))};
}

// One see-through primitive waiting to be sorted.
struct Pending {
    float Depth;
    int Order;
    // Position in the queue. std::sort is not stable, so this last tie-break keeps otherwise equal
    // entries in the order they were added.
    std::size_t Sequence;
    std::vector<OverlayVertex> Vertices;
};

class OverlayList {
public:
    void Quad(float depth, int order, const std::array<Vector3, 4>& corners,
              const std::array<Vector2, 4>& uvs, Vector4 colour, OverlayMode mode) {
        std::array<Vector4, 4> colours;
        colours.fill(colour);
        ShadedQuad(depth, order, corners, uvs, colours, mode);
    }
    // A quad with a colour per corner.
    void ShadedQuad(float depth, int order, const std::array<Vector3, 4>& corners,
                    const std::array<Vector2, 4>& uvs, const std::array<Vector4, 4>& colours,
                    OverlayMode mode) {
        Pending p{depth, order, items_.size(), {}};
        // The mode travels in each vertex, so quads of different kinds can sit in one sorted list.
        const float m = static_cast<float>(static_cast<int>(mode));
        // Two triangles along the 0-2 diagonal; corners must therefore go round the edge, not in
        // rows.
        for (std::size_t i : {0u, 1u, 2u, 0u, 2u, 3u}) {
            p.Vertices.push_back({corners[i], uvs[i], colours[i], m});
        }
        items_.push_back(std::move(p));
    }
    // Back to front; at equal depth the lower order first.
    void Flatten(std::vector<OverlayVertex>& out) {
        std::sort(items_.begin(), items_.end(), [](const Pending& a, const Pending& b) {
            if (a.Depth != b.Depth)
                return a.Depth > b.Depth;
            if (a.Order != b.Order)
                return a.Order < b.Order;
            return a.Sequence < b.Sequence;
        });
        for (const Pending& p : items_)
            out.insert(out.end(), p.Vertices.begin(), p.Vertices.end());
    }

private:
    std::vector<Pending> items_;
};

bool Culled(const View& view, const glm::mat4& model) {
    const Vector3 centre(model[3]);
    const Vector3 axes = AxisLengths(model);
    // 0.87 is just over half the diagonal of a unit cube (0.866), so a sphere of this radius holds
    // any unsheared shape at its largest scale. Only near and far are tested, not the sides of the
    // picture.
    const float radius = 0.87f * std::max({axes.x, axes.y, axes.z});
    const float depth = view.DepthOf(centre);
    return depth + radius < view.Near || depth - radius > view.Far;
}

void AddInstance(const View& view, PrimitiveShape shape, const glm::mat4& model, Color tint,
                 CameraDraw& out) {
    if (tint.a <= 0.002f || Culled(view, model))
        return;
    const glm::mat3 linear(model);
    // A flattened model (a scale of 0 on some axis) has no inverse for the normal matrix below.
    if (std::abs(glm::determinant(linear)) < 1e-12f)
        return;
    MeshInstance instance;
    instance.Model = model;
    instance.Normal = glm::inverseTranspose(linear);
    instance.Tint = tint;
    instance.CapScale = shape == PrimitiveShape::Capsule ? CapsuleCapScale(AxisLengths(model)) : 1;
    instance.Depth = view.DepthOf(Vector3(model[3]));
    // Nearly full alpha counts as solid and needs no sorting; the rest waits for the depth sort in
    // Build.
    if (tint.a >= 0.999f) {
        out.Opaque[static_cast<std::size_t>(shape)].push_back(instance);
    } else {
        out.Transparent.emplace_back(shape, instance);
    }
}

}  // namespace

// ----- View -----

View View::Of(const Camera& camera, int width, int height) {
    View v;
    const Transform& t = camera.GetTransform();
    v.Position = t.Position();
    v.Rotation = t.Rotation();
    // Near stays above 0 and far above near, since both projections divide by f - n.
    v.Near = std::max(camera.NearClipPlane, 1e-3f);
    v.Far = std::max(camera.FarClipPlane, v.Near + 1e-2f);
    v.CullingMask = camera.CullingMask;
    v.PixelHeight = std::max(1, height);
    // Position and rotation only, so the scale of the camera's object does not stretch the view.
    const glm::mat4 pose = glm::translate(glm::mat4(1.0f), v.Position) * glm::mat4_cast(v.Rotation);
    v.ViewMatrix = glm::inverse(pose);
    const float aspect = static_cast<float>(std::max(1, width)) / static_cast<float>(v.PixelHeight);
    const float n = v.Near, f = v.Far;
    glm::mat4 p(0.0f);
    if (camera.Orthographic) {
        // OrthographicSize is half the visible height: size 5 maps y = 5 to 1, the top edge.
        const float size = std::max(camera.OrthographicSize, 1e-4f);
        p[0][0] = 1 / (size * aspect);
        p[1][1] = 1 / size;
        p[2][2] = 2 / (f - n);
        p[3][2] = -(f + n) / (f - n);
        p[3][3] = 1;
    } else {
        const float tanHalf =
            std::tan(std::clamp(camera.FieldOfView, 1.0f, 179.0f) * 0.5f * 3.14159265f / 180.0f);
        p[0][0] = 1 / (tanHalf * aspect);
        p[1][1] = 1 / tanHalf;
        // Depth runs from -1 at near to 1 at far: z = n gives (n * n - f * n) / (f - n) / n = -1.
        // Putting z itself in w makes +z the viewing direction.
        p[2][2] = (f + n) / (f - n);
        p[2][3] = 1;
        p[3][2] = -2 * f * n / (f - n);
    }
    v.Projection = p;
    return v;
}

Vector3 View::Forward() const {
    return Quat::Rotate(Rotation, Vec3::Forward);
}

float View::DepthOf(Vector3 world) const {
    // Distance along the viewing direction, not straight to the eye; negative behind the camera.
    return Vec3::Dot(world - Position, Forward());
}

// ----- FrameScene -----

void FrameScene::Gather(const MotionNames& motions) {
    meshes_.clear();
    skinned_.clear();
    sprites_.clear();
    texts_.clear();
    particles_.clear();
    trails_.clear();
    lights_.clear();
    volumes_.clear();
    animators_.clear();
    corrections_.clear();
    for (Component* c : scene_detail::AllComponents(false)) {
        // The first match wins, so a component lands in at most one list, and a class derived from
        // one tested here joins that one's list.
        if (auto* m = dynamic_cast<MeshRenderer*>(c)) {
            meshes_.push_back(m);
        } else if (auto* s = dynamic_cast<SkinnedMeshRenderer*>(c)) {
            skinned_.push_back(s);
        } else if (auto* sp = dynamic_cast<SpriteRenderer*>(c)) {
            sprites_.push_back(sp);
        } else if (auto* t = dynamic_cast<TextMesh*>(c)) {
            texts_.push_back(t);
        } else if (auto* p = dynamic_cast<ParticleSystem*>(c)) {
            particles_.push_back(p);
        } else if (auto* tr = dynamic_cast<TrailRenderer*>(c)) {
            trails_.push_back(tr);
        } else if (auto* l = dynamic_cast<Light*>(c)) {
            lights_.push_back(l);
        } else if (auto* v = dynamic_cast<PostProcessVolume*>(c)) {
            volumes_.push_back(v);
        } else if (auto* a = dynamic_cast<Animator*>(c)) {
            animators_.push_back(a);
        }
    }
    for (const Animator* animator : animators_)
        AddPoses(*animator, motions);
}

// Stores, per posed transform, a world-space matrix for DrawMatrix to apply. The transforms
// themselves are not changed, so reading them back gives the unposed values.
void FrameScene::AddPoses(const Animator& animator, const MotionNames& motions) {
    if (!animator.IsActiveAndEnabled() || animator.CurrentState().empty())
        return;
    const Motion motion = motions.Of(animator.CurrentState());
    const float time = animator.StateTime();
    auto correct = [&](const Transform& t, BodyPart part) {
        const Pose pose = PoseFor(motion, part, time);
        if (pose.IsRest())
            return;
        const glm::mat4 parent = t.Parent() ? t.Parent()->LocalToWorldMatrix() : glm::mat4(1.0f);
        // The frame leaves out the part's own scale, so the pose is not stretched by it.
        const glm::mat4 frame = parent * glm::translate(glm::mat4(1.0f), t.LocalPosition()) *
                                glm::mat4_cast(t.LocalRotation());
        if (std::abs(glm::determinant(glm::mat3(frame))) < 1e-12f)
            return;
        // Into the joint's frame, pose, and back to the world. A pure rotation thus turns about
        // the joint: a joint at (0, 1, 0) stays put instead of circling the world origin.
        corrections_[&t] = frame * PoseMatrix(pose) * glm::inverse(frame);
    };
    const Transform& root = animator.GetTransform();
    correct(root, BodyPart::Whole);
    // Named parts below, down to the next controller (which moves its own subtree).
    std::vector<const Transform*> stack;
    for (int i = 0; i < root.ChildCount(); ++i)
        stack.push_back(root.GetChild(i));
    while (!stack.empty()) {
        const Transform* t = stack.back();
        stack.pop_back();
        if (!t || !t->GetGameObject().ActiveInHierarchy())
            continue;
        const Animator* own = t->GetComponent<Animator>();
        if (own && own->IsActiveAndEnabled())
            continue;
        const BodyPart part = PartOf(t->GetGameObject().Name());
        // Whole belongs to the root, which was handled above. Parts that match nothing still have
        // their children visited, so a helper node does not cut off the limbs below it.
        if (part != BodyPart::Other && part != BodyPart::Whole)
            correct(*t, part);
        for (int i = 0; i < t->ChildCount(); ++i)
            stack.push_back(t->GetChild(i));
    }
}

glm::mat4 FrameScene::DrawMatrix(const Transform& transform) const {
    glm::mat4 m = transform.LocalToWorldMatrix();
    if (corrections_.empty())
        return m;
    // Goes from the object up, each ancestor multiplying from the left: for a hand below an arm
    // and a body the result is body * arm * hand * m. The corrections were taken from unposed
    // frames, so the child's has to act first.
    for (const Transform* t = &transform; t; t = t->Parent()) {
        if (auto it = corrections_.find(t); it != corrections_.end())
            m = it->second * m;
    }
    return m;
}

void FrameScene::Build(const View& view, FontAtlas& font, const Art& art, CameraDraw& out) const {
    const SpriteAtlas& sprites = art.Sprites;
    for (auto& list : out.Opaque)
        list.clear();
    out.Transparent.clear();
    out.Overlay.clear();

    // Lights.
    out.Light = Lighting{};
    bool haveSun = false;
    for (const Light* light : lights_) {
        if (!light->IsActiveAndEnabled())
            continue;
        const Color c = light->GetColor();
        const float k = std::max(0.0f, light->Intensity());
        const Color tint{c.r * k, c.g * k, c.b * k, 1};
        if (light->Type() == LightType::Directional) {
            // The first enabled directional light is the sun; later ones are ignored.
            if (haveSun)
                continue;
            haveSun = true;
            out.Light.ToLight = -light->GetTransform().Forward();
            out.Light.Sun = tint;
        } else if (static_cast<int>(out.Light.Points.size()) < Lighting::MaxPointLights) {
            out.Light.Points.push_back(
                {light->GetTransform().Position(), tint, std::max(0.01f, light->Range())});
        }
    }

    // Meshes.
    for (const MeshRenderer* mesh : meshes_) {
        if (!mesh->IsVisible() || !InMask(view.CullingMask, mesh->GetGameObject().Layer()))
            continue;
        AddInstance(view, mesh->Shape(), DrawMatrix(mesh->GetTransform()), mesh->GetColor(), out);
    }

    // Skinned models, as shapes on their bones.
    std::unordered_set<const void*> skeletons;
    std::vector<BoneFrame> bones;
    std::vector<BodyPiece> pieces;
    for (const SkinnedMeshRenderer* skin : skinned_) {
        if (!skin->IsVisible() || !InMask(view.CullingMask, skin->GetGameObject().Layer()))
            continue;
        bones.clear();
        std::vector<const Transform*> live;
        for (const Ref<Transform>& bone : skin->Bones()) {
            // Empty references are dropped first, because Parent below is an index into `live`,
            // which `bones` follows entry by entry.
            if (bone)
                live.push_back(bone.Get());
        }
        for (const Transform* bone : live) {
            BoneFrame frame{bone->GetGameObject().Name(), DrawMatrix(*bone), -1};
            // Climbs to the nearest ancestor that is also a bone: with hips, a helper node and a
            // spine, where only hips and spine are bones, the spine gets the index of the hips. If
            // none is found, -1 stays.
            for (const Transform* up = bone->Parent(); up && frame.Parent < 0; up = up->Parent()) {
                const auto found = std::find(live.begin(), live.end(), up);
                if (found != live.end())
                    frame.Parent = static_cast<int>(found - live.begin());
            }
            bones.push_back(frame);
        }
        ArmMotion arms;
        if (const Animator* animator = skin->GetComponentInParent<Animator>();
            animator && animator->IsActiveAndEnabled() && !animator->CurrentState().empty()) {
            arms = {true, art.Motions.Of(animator->CurrentState()), animator->StateTime()};
        }
        pieces.clear();
        BuildBody(art.Bodies.For(skin->Model(), skin->GetColor()), bones, arms, pieces);
        // A second model on the same skeleton is clothing: drawn a little larger, over the first.
        const void* key = skin->RootBone() ? static_cast<const void*>(skin->RootBone())
                          : live.empty()   ? static_cast<const void*>(skin)
                                           : static_cast<const void*>(live.front());
        const bool layered = !skeletons.insert(key).second;
        for (const BodyPiece& piece : pieces) {
            // Scaling on the right grows each piece about its own origin, so the extra 6% does not
            // shift it.
            const glm::mat4 model = layered ? glm::scale(piece.Model, Vector3(1.06f)) : piece.Model;
            AddInstance(view, piece.Shape, model, piece.Tint, out);
        }
    }
    // Far to near, so each surface blends over what lies behind it. This has to wait until meshes
    // and bodies are both in.
    std::sort(out.Transparent.begin(), out.Transparent.end(),
              [](const auto& a, const auto& b) { return a.second.Depth > b.second.Depth; });

    OverlayList overlay;
    const Vector3 right = Quat::Rotate(view.Rotation, Vec3::Right);
    const Vector3 up = Quat::Rotate(view.Rotation, Vec3::Up);

    // Sprites in the world.
    static std::unordered_set<std::string> warned;
    for (const SpriteRenderer* sprite : sprites_) {
        if (!sprite->IsVisible() || sprite->Sprite().empty() ||
            !InMask(view.CullingMask, sprite->GetGameObject().Layer())) {
            continue;
        }
        const SpriteInfo* info = sprites.Find(sprite->Sprite());
        if (!info) {
            if (warned.insert(sprite->Sprite()).second) {
                Log::Warning("No picture named '" + sprite->Sprite() + "' (sprite on '" +
                             sprite->Name() + "')");
            }
            continue;
        }
        const glm::mat4 m = DrawMatrix(sprite->GetTransform());
        const Vector2 half = sprite->Size() * 0.5f;
        auto at = [&](float x, float y) { return Vector3(m * glm::vec4(x, y, 0, 1)); };
        Rect uv = info->Uv;
        float u0 = uv.x, u1 = uv.x + uv.width, v0 = uv.y, v1 = uv.y + uv.height;
        // Mirroring swaps the texture edges and leaves the corners alone, so the quad keeps its
        // place and winding.
        if (sprite->FlipX())
            std::swap(u0, u1);
        if (sprite->FlipY())
            std::swap(v0, v1);
        overlay.Quad(
            view.DepthOf(Vector3(m[3])), sprite->SortingOrder(),
            {at(-half.x, -half.y), at(-half.x, half.y), at(half.x, half.y), at(half.x, -half.y)},
            {Vector2(u0, v0), Vector2(u0, v1), Vector2(u1, v1), Vector2(u1, v0)},
            Premultiplied(sprite->GetColor()), OverlayMode::Sprite);
    }

    // Text in the world: FontSize is the height of a line.
    for (const TextMesh* text : texts_) {
        if (!text->IsVisible() || text->GetText().empty() ||
            !InMask(view.CullingMask, text->GetGameObject().Layer())) {
            continue;
        }
        const glm::mat4 m = DrawMatrix(text->GetTransform());
        TextStyle style;
        // With FontSize 0.5 and a LineHeight of 1.25 the style's size is 0.4. The floor avoids
        // dividing by 0.
        style.FontSize = text->FontSize() / std::max(0.1f, font.LineHeight());
        style.Wrap = false;
        const TextBlock block = LayoutText(text->GetText(), style, Rect{}, font, sprites);
        // One depth for the whole text: its quads tie and keep their layout order.
        const float depth = view.DepthOf(Vector3(m[3]));
        const Vector4 colour = Premultiplied(text->GetColor());
        for (const TextQuad& q : block.Quads) {
            auto at = [&](float x, float y) { return Vector3(m * glm::vec4(x, y, 0, 1)); };
            const Rect& a = q.Area;
            const Rect& uv = q.Uv;
            // A picture inside text takes only the alpha: Vector4(a) is white already multiplied
            // by it, so the picture keeps its own colours.
            overlay.Quad(
                depth, text->SortingOrder(),
                {at(a.x, a.y), at(a.x, a.y + a.height), at(a.x + a.width, a.y + a.height),
                 at(a.x + a.width, a.y)},
                {Vector2(uv.x, uv.y), Vector2(uv.x, uv.y + uv.height),
                 Vector2(uv.x + uv.width, uv.y + uv.height), Vector2(uv.x + uv.width, uv.y)},
                q.Picture ? Vector4(colour.a) : colour,
                q.Picture ? OverlayMode::Sprite : OverlayMode::Text);
        }
    }

    // Particles, as quads facing the camera.
    std::vector<Particle> particles;
    for (const ParticleSystem* system : particles_) {
        if (!system->IsActiveAndEnabled() || !system->IsAlive() ||
            !InMask(view.CullingMask, system->GetGameObject().Layer())) {
            continue;
        }
        particles.clear();
        const std::uint32_t seed = NameHash(system->Name());
        // The origin is the plain transform position; animation corrections do not move it.
        EmitParticles(ParticleState::Of(*system, seed), system->GetTransform().Position(),
                      particles);
        for (const Particle& p : particles) {
            const float depth = view.DepthOf(p.Position);
            if (depth < view.Near)
                continue;
            const Vector3 r = right * (p.Size * 0.5f), u = up * (p.Size * 0.5f);
            Vector4 colour = Premultiplied(p.Tint);
            OverlayMode mode = OverlayMode::Soft;
            switch (p.Look) {
                case ParticleLook::Soft:
                    mode = OverlayMode::Soft;
                    break;
                case ParticleLook::Disc:
                    mode = OverlayMode::Disc;
                    break;
                case ParticleLook::Ring:
                    mode = OverlayMode::Ring;
                    break;
                case ParticleLook::Spark:
                    mode = OverlayMode::Spark;
                    colour.w = 0;  // added to what lies behind
                    break;
            }
            // The uv runs from -1 to 1, so its length is the distance from the centre in radii.
            overlay.Quad(
                depth, 0,
                {p.Position - r - u, p.Position - r + u, p.Position + r + u, p.Position + r - u},
                {Vector2(-1, -1), Vector2(-1, 1), Vector2(1, 1), Vector2(1, -1)}, colour, mode);
        }
    }

    // Trails: a ribbon turned toward the camera, one quad per pair of points.
    for (const TrailRenderer* trail : trails_) {
        if (!trail->IsActiveAndEnabled() || trail->Points().size() < 2 ||
            !InMask(view.CullingMask, trail->GetGameObject().Layer())) {
            continue;
        }
        const auto& points = trail->Points();
        auto sideAt = [&](std::size_t i) {
            // Direction from the neighbours on both sides, or from one side at the ends, which
            // smooths the bend.
            const Vector3 a = points[i == 0 ? 0 : i - 1].Position;
            const Vector3 b = points[std::min(i + 1, points.size() - 1)].Position;
            const Vector3 along = b - a;
            const Vector3 toCamera = view.Position - points[i].Position;
            Vector3 side = Vec3::Cross(along, toCamera);
            // The cross product vanishes when the points coincide or the trail heads straight at
            // the camera; normalising it would give no usable side.
            if (Vec3::Magnitude(side) < 1e-6f)
                side = right;
            const float age = trail->AgeFraction(points[i]);
            const float width =
                trail->StartWidth() + (trail->EndWidth() - trail->StartWidth()) * age;
            return Vec3::Normalize(side) * (0.5f * std::max(0.0f, width));
        };
        auto colourAt = [&](std::size_t i) {
            const float age = trail->AgeFraction(points[i]);
            const Color a = trail->StartColor(), b = trail->EndColor();
            return Premultiplied(Color{a.r + (b.r - a.r) * age, a.g + (b.g - a.g) * age,
                                       a.b + (b.b - a.b) * age, a.a + (b.a - a.a) * age});
        };
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            const Vector3 p0 = points[i].Position, p1 = points[i + 1].Position;
            // Both quads at a shared point call the same helpers for it, so their edges meet
            // without gaps.
            const Vector3 s0 = sideAt(i), s1 = sideAt(i + 1);
            const Vector4 c0 = colourAt(i), c1 = colourAt(i + 1);
            // Each segment is sorted by its midpoint, so a long trail can pass in front of one
            // sprite and behind another.
            overlay.ShadedQuad(view.DepthOf((p0 + p1) * 0.5f), 0,
                               {p0 - s0, p0 + s0, p1 + s1, p1 - s1},
                               {Vector2(0), Vector2(0), Vector2(0), Vector2(0)}, {c0, c0, c1, c1},
                               OverlayMode::Flat);
        }
    }
    overlay.Flatten(out.Overlay);
}

}  // namespace render
