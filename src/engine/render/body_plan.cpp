/*
 * Turns a skeleton's bones into tinted primitives. BodyStyles reads colours from JSON over plain
 * grey defaults, and For makes a BodyPalette from a model name and an outfit colour. BuildBody
 * takes that palette and the bones' world matrices, chooses shapes by PartOf and appends them to
 * the caller's list, with arms that can play a motion through PoseFor. The skin and hair lists
 * must never be empty, because For picks from them by remainder.
 */
#include "engine/render/body_plan.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/render/sprite_sheet.h"
#include "platform/log.h"
#include "platform/storage.h"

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

// Only the colour is blended; alpha comes from `a` whatever `t` is.
Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a};
}

// Case counts here, unlike in MotionNames::Of, which lowers the name first: "Guard" and "guard"
// can get different skins.
unsigned NameHash(std::string_view name) {
    unsigned hash = 2166136261u;
    for (char c : name)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash;
}

// The scale acts first and the offset after it, so `centre` is in the frame's units and `size`
// does not stretch it.
glm::mat4 Place(const glm::mat4& frame, Vector3 centre, Vector3 size) {
    return glm::scale(glm::translate(frame, centre), size);
}

void Add(std::vector<BodyPiece>& out, PrimitiveShape shape, const glm::mat4& model, Color tint) {
    out.push_back({shape, model, tint});
}

// `side` is -1 for the left arm and 1 for the right. When no motion is playing, the pose stays at
// its default and adds nothing.
void Arm(const glm::mat4& spine, float side, const BodyPalette& p, const ArmMotion& motion,
         std::vector<BodyPiece>& out) {
    const glm::mat4 shoulder = glm::translate(spine, Vector3(0.25f * side, 0.42f, 0));
    Pose pose;
    if (motion.Playing) {
        pose = PoseFor(motion.Kind, side > 0 ? BodyPart::RightArm : BodyPart::LeftArm, motion.Time);
    }
    // The arm's rest pose hangs down and a little outward.
    Pose rest;
    rest.EulerDegrees = Vector3(0, 0, side * 8);
    // Acts from right to left: the rest tilt, then the motion about the shoulder. Both use the
    // same sign for outward, so a left arm posed at z = -10 with its tilt of -8 hangs 18 degrees
    // out.
    const glm::mat4 frame = shoulder * PoseMatrix(pose) * PoseMatrix(rest);
    Add(out, PrimitiveShape::Capsule, Place(frame, {0, -0.25f, 0}, {0.11f, 0.56f, 0.11f}),
        p.Outfit);
    Add(out, PrimitiveShape::Sphere, Place(frame, {0, -0.55f, 0}, Vector3(0.12f)), p.Skin);
}

void Head(const glm::mat4& head, const BodyPalette& p, std::vector<BodyPiece>& out) {
    Add(out, PrimitiveShape::Sphere, Place(head, {0, 0.02f, 0}, Vector3(0.3f)), p.Skin);
    // The hair is a slightly wider, flattened sphere set up and back, which leaves the lower front
    // to the skin and eyes.
    Add(out, PrimitiveShape::Sphere, Place(head, {0, 0.09f, -0.015f}, {0.32f, 0.22f, 0.32f}),
        p.Hair);
    for (float side : {-1.0f, 1.0f}) {
        Add(out, PrimitiveShape::Sphere,
            Place(head, {0.06f * side, 0.03f, 0.132f}, Vector3(0.045f)), p.Eyes);
    }
    Add(out, PrimitiveShape::Sphere, Place(head, {0, -0.02f, 0.145f}, Vector3(0.05f)),
        Scaled(p.Skin, 0.9f));
}

}  // namespace

// Scale, then rotation, then offset, so the offset is not affected by the pose's own turn or size.
// A default pose gives the identity.
glm::mat4 PoseMatrix(const Pose& pose) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), pose.Offset);
    m = m * glm::mat4_cast(Quat::Euler(pose.EulerDegrees));
    return glm::scale(m, pose.Scale);
}

// One entry in each list is enough for the remainder in For, and gives all models the same grey.
BodyStyles::BodyStyles()
    : skins_{Hex(0xC8C8C8)},
      hair_{Hex(0x505050)},
      trousers_(Hex(0x404040)),
      shoes_(Hex(0x2A2A2A)),
      eyes_(Hex(0x1A1A1A)) {}

// Starts from the greys, so whatever is absent or invalid in the text keeps its default, and
// reading goes on past a bad entry.
BodyStyles::BodyStyles(std::string_view text) : BodyStyles() {
    using json = nlohmann::json;
    const json root = json::parse(text, nullptr, false);
    auto problem = [&](const std::string& message) {
        problems_.push_back(message);
        Log::Error("Body styles: " + message);
    };
    if (root.is_discarded() || !root.is_object()) {
        problem("the body styles are not a JSON object; every body is drawn in plain greys");
        return;
    }
    auto colour = [&](const json& value, const std::string& what, Color& out) {
        if (!value.is_string() || !ParseHexColour(value.get<std::string>(), out)) {
            problem(what + " must be a \"#RRGGBB\" colour");
            return false;
        }
        return true;
    };
    auto colours = [&](const char* key, std::vector<Color>& out) {
        if (!root.contains(key))
            return;
        const json& list = root[key];
        std::vector<Color> read;
        // All or nothing: the first bad entry ends the loop and the list already in `out` stays.
        bool ok = list.is_array() && !list.empty();
        for (std::size_t i = 0; ok && i < list.size(); ++i) {
            Color c;
            ok = colour(list[i], std::string("\"") + key + "\" " + std::to_string(i + 1), c);
            read.push_back(c);
        }
        // `colour` has already reported a bad entry, so only a value that is no list, or an empty
        // one, adds a message.
        if (ok)
            out = std::move(read);
        else if (!list.is_array() || list.empty())
            problem(std::string("\"") + key + "\" must be a list of colours");
    };
    for (auto it = root.begin(); it != root.end(); ++it) {
        const std::string& key = it.key();
        if (key != "skin" && key != "hair" && key != "trousers" && key != "shoes" &&
            key != "eyes" && key != "models") {
            problem("unknown entry \"" + key + "\"");
        }
    }
    colours("skin", skins_);
    colours("hair", hair_);
    for (auto [key, target] : {std::pair{"trousers", &trousers_}, std::pair{"shoes", &shoes_},
                               std::pair{"eyes", &eyes_}}) {
        // Read into a temporary, so that a bad value cannot disturb the default.
        Color c;
        if (root.contains(key) && colour(root[key], std::string("\"") + key + "\"", c))
            *target = c;
    }
    if (!root.contains("models"))
        return;
    if (!root["models"].is_object()) {
        problem("\"models\" must map model names to colours");
        return;
    }
    for (auto it = root["models"].begin(); it != root["models"].end(); ++it) {
        const std::string where = "model '" + it.key() + "'";
        if (!it.value().is_object()) {
            problem(where + " must be an object of colours");
            continue;
        }
        // Fields left unset fall back to the general colours in For. The slots point into `o`, so
        // it is stored in models_ after they are filled; a bad field does not drop the good ones.
        Override o;
        const std::pair<const char*, std::optional<Color>*> slots[] = {{"skin", &o.Skin},
                                                                       {"hair", &o.Hair},
                                                                       {"legs", &o.Legs},
                                                                       {"shoes", &o.Shoes},
                                                                       {"eyes", &o.Eyes}};
        for (auto field = it.value().begin(); field != it.value().end(); ++field) {
            const auto slot = std::find_if(std::begin(slots), std::end(slots),
                                           [&](const auto& s) { return field.key() == s.first; });
            Color c;
            if (slot == std::end(slots))
                problem(where + ": unknown colour \"" + field.key() + "\"");
            else if (colour(field.value(), where + ", \"" + field.key() + "\"", c))
                *slot->second = c;
        }
        models_[it.key()] = o;
    }
}

// An unreadable file is logged but not added to the returned object's problems.
BodyStyles BodyStyles::FromAssets() {
    const std::optional<std::string> text = Storage::ReadAsset(Asset);
    if (!text) {
        Log::Error(std::string("Bodies are drawn in plain greys: ") + Asset +
                   " cannot be read from the assets folder " + Storage::AssetsFolder());
        return BodyStyles();
    }
    return BodyStyles(*text);
}

BodyPalette BodyStyles::For(std::string_view model, Color outfit) const {
    const unsigned h = NameHash(model);
    BodyPalette p;
    p.Outfit = outfit;
    // Ties the legs to the outfit: an outfit red of 1 with the default trousers gives 0.55 +
    // (0.251 - 0.55) * 0.45, about 0.42.
    p.Legs = Mix(Scaled(outfit, 0.55f), trousers_, 0.45f);
    p.Skin = skins_[h % skins_.size()];
    // Dividing first keeps hair from following skin when the lists are equally long: with three of
    // each, hashes 10 and 16 both pick skin 1 but hair 1 and 2.
    p.Hair = hair_[(h / 7) % hair_.size()];
    p.Shoes = shoes_;
    p.Eyes = eyes_;
    if (const auto found = models_.find(model); found != models_.end()) {
        const Override& o = found->second;
        p.Skin = o.Skin.value_or(p.Skin);
        p.Hair = o.Hair.value_or(p.Hair);
        p.Legs = o.Legs.value_or(p.Legs);
        p.Shoes = o.Shoes.value_or(p.Shoes);
        p.Eyes = o.Eyes.value_or(p.Eyes);
    }
    // Done last so that list colours and overrides also take the outfit's alpha, and the body
    // fades as one.
    p.Legs.a = p.Skin.a = p.Hair.a = p.Shoes.a = p.Eyes.a = outfit.a;
    return p;
}

// Appends to `out` without clearing it. Hips, spine, head and legs have set shapes; all other
// bones, arm bones included, take the joint and limb case.
void BuildBody(const BodyPalette& p, const std::vector<BoneFrame>& bones, const ArmMotion& arms,
               std::vector<BodyPiece>& out) {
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
                // Arms hang from the spine's matrix, not from arm bones, so a skeleton without
                // those still gets them. Each bone that PartOf calls spine adds a pair.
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
                // The fourth column of the matrix holds its translation, which is the joint's
                // position.
                const Vector3 from(m[3]);
                for (const BoneFrame& child : bones) {
                    if (child.Parent != static_cast<int>(i))
                        continue;
                    const Vector3 to(child.World[3]);
                    const float length = Vec3::Distance(from, to);
                    // Joints in the same place have no direction, and dividing by a length of zero
                    // would spoil the matrix.
                    if (length < 1e-4f)
                        continue;
                    // The limb is stretched along y, so Up is turned onto the direction to the
                    // child. The matrix starts from the identity because both ends are already
                    // world positions.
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
