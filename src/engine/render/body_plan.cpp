#include "engine/render/body_plan.h"

#include <array>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace render {
namespace {

Color Hex(std::uint32_t rgb) {
    return {static_cast<float>((rgb >> 16) & 255) / 255.0f,
            static_cast<float>((rgb >> 8) & 255) / 255.0f, static_cast<float>(rgb & 255) / 255.0f,
            1};
}

Color Scaled(Color c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a};
}

unsigned NameHash(std::string_view name) {
    unsigned hash = 2166136261u;
    for (char c : name)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash;
}

glm::mat4 Place(const glm::mat4& frame, Vector3 centre, Vector3 size) {
    return glm::scale(glm::translate(frame, centre), size);
}

struct Palette {
    Color Outfit, Legs, Skin, Hair, Shoes;
};

Palette PaletteFor(std::string_view model, Color outfit) {
    static const std::array<Color, 5> skins = {Hex(0xF1C27D), Hex(0xE0AC69), Hex(0xC68642),
                                               Hex(0x8D5524), Hex(0xFFDBAC)};
    static const std::array<Color, 5> hair = {Hex(0x2C1B10), Hex(0x6A4E23), Hex(0xB55239),
                                              Hex(0xE6CEA8), Hex(0x111111)};
    const unsigned h = NameHash(model);
    Palette p;
    p.Outfit = outfit;
    p.Legs = Mix(Scaled(outfit, 0.55f), Hex(0x2E3A59), 0.45f);
    p.Legs.a = outfit.a;
    p.Skin = skins[h % skins.size()];
    p.Hair = hair[(h / 7) % hair.size()];
    p.Shoes = Hex(0x2A2A2A);
    if (model == "Skeleton") {
        p.Skin = p.Legs = Hex(0xECEFF1);
        p.Hair = Hex(0xD7DBDD);
    } else if (model == "Goblin") {
        p.Skin = Hex(0x7CB342);
    } else if (model == "Dracula" || model == "Jason") {
        p.Skin = Hex(0xE8E4DC);
    }
    p.Skin.a = p.Hair.a = p.Shoes.a = outfit.a;
    return p;
}

void Add(std::vector<BodyPiece>& out, PrimitiveShape shape, const glm::mat4& model, Color tint) {
    out.push_back({shape, model, tint});
}

void Arm(const glm::mat4& spine, float side, const Palette& p, const ArmMotion& motion,
         std::vector<BodyPiece>& out) {
    const glm::mat4 shoulder = glm::translate(spine, Vector3(0.25f * side, 0.42f, 0));
    Pose pose;
    if (motion.Playing) {
        pose = PoseFor(motion.Kind, side > 0 ? BodyPart::RightArm : BodyPart::LeftArm, motion.Time);
    }
    // The arm's rest pose hangs down and a little outward.
    Pose rest;
    rest.EulerDegrees = Vector3(0, 0, side * 8);
    const glm::mat4 frame = shoulder * PoseMatrix(pose) * PoseMatrix(rest);
    Add(out, PrimitiveShape::Capsule, Place(frame, {0, -0.25f, 0}, {0.11f, 0.56f, 0.11f}),
        p.Outfit);
    Add(out, PrimitiveShape::Sphere, Place(frame, {0, -0.55f, 0}, Vector3(0.12f)), p.Skin);
}

void Head(const glm::mat4& head, const Palette& p, std::vector<BodyPiece>& out) {
    Add(out, PrimitiveShape::Sphere, Place(head, {0, 0.02f, 0}, Vector3(0.3f)), p.Skin);
    Add(out, PrimitiveShape::Sphere, Place(head, {0, 0.09f, -0.015f}, {0.32f, 0.22f, 0.32f}),
        p.Hair);
    const Color eye = Hex(0x1A1A1A);
    for (float side : {-1.0f, 1.0f}) {
        Add(out, PrimitiveShape::Sphere,
            Place(head, {0.06f * side, 0.03f, 0.132f}, Vector3(0.045f)),
            Color{eye.r, eye.g, eye.b, p.Skin.a});
    }
    Add(out, PrimitiveShape::Sphere, Place(head, {0, -0.02f, 0.145f}, Vector3(0.05f)),
        Scaled(p.Skin, 0.9f));
}

}  // namespace

glm::mat4 PoseMatrix(const Pose& pose) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), pose.Offset);
    m = m * glm::mat4_cast(Quat::Euler(pose.EulerDegrees));
    return glm::scale(m, pose.Scale);
}

void BuildBody(std::string_view model, Color outfit, const std::vector<BoneFrame>& bones,
               const ArmMotion& arms, std::vector<BodyPiece>& out) {
    const Palette p = PaletteFor(model, outfit);
    for (std::size_t i = 0; i < bones.size(); ++i) {
        const BoneFrame& bone = bones[i];
        const glm::mat4& m = bone.World;
        switch (PartOf(bone.Name)) {
            case BodyPart::Hips:
                Add(out, PrimitiveShape::Box, Place(m, {0, -0.02f, 0}, {0.36f, 0.22f, 0.22f}),
                    p.Legs);
                Add(out, PrimitiveShape::Box, Place(m, {0, 0.08f, 0}, {0.38f, 0.05f, 0.24f}),
                    Scaled(p.Legs, 0.7f));
                break;
            case BodyPart::Spine:
                Add(out, PrimitiveShape::Capsule, Place(m, {0, 0.24f, 0}, {0.42f, 0.6f, 0.26f}),
                    p.Outfit);
                Add(out, PrimitiveShape::Cylinder, Place(m, {0, 0.52f, 0}, {0.1f, 0.12f, 0.1f}),
                    p.Skin);
                Arm(m, -1, p, arms, out);
                Arm(m, 1, p, arms, out);
                break;
            case BodyPart::Head:
                Head(m, p, out);
                break;
            case BodyPart::LeftLeg:
            case BodyPart::RightLeg:
                Add(out, PrimitiveShape::Capsule, Place(m, {0, -0.4f, 0}, {0.15f, 0.84f, 0.15f}),
                    p.Legs);
                Add(out, PrimitiveShape::Box, Place(m, {0, -0.8f, 0.04f}, {0.13f, 0.08f, 0.24f}),
                    p.Shoes);
                break;
            default: {
                // A joint, and a limb to every child bone.
                Add(out, PrimitiveShape::Sphere, Place(m, Vector3(0), Vector3(0.12f)), p.Outfit);
                const Vector3 from(m[3]);
                for (const BoneFrame& child : bones) {
                    if (child.Parent != static_cast<int>(i))
                        continue;
                    const Vector3 to(child.World[3]);
                    const float length = Vec3::Distance(from, to);
                    if (length < 1e-4f)
                        continue;
                    const Quaternion turn = Quat::FromToRotation(Vec3::Up, (to - from) / length);
                    glm::mat4 limb =
                        glm::translate(glm::mat4(1.0f), (from + to) * 0.5f) * glm::mat4_cast(turn);
                    limb = glm::scale(limb, Vector3(0.09f, length, 0.09f));
                    Add(out, PrimitiveShape::Capsule, limb, p.Outfit);
                }
                break;
            }
        }
    }
}

}  // namespace render
