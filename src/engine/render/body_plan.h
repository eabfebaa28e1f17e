#pragma once
// How a skinned model is drawn without mesh data: every bone becomes simple shapes chosen by the
// bone's name (hips, spine with shoulders and arms, head with hair and eyes, legs with shoes), in
// the model's outfit colour and a palette of skin, hair, trousers and shoes. Bones of other names
// get a joint and a limb to each child bone, so any skeleton is visible.
//
// The palettes come from the content's body styles (BodyStyles::Asset in the assets folder):
//
//   {"skin": ["#F1C27D", ...], "hair": ["#2C1B10", ...],   (a model's name picks one of each)
//    "trousers": "#2E3A59", "shoes": "#2A2A2A", "eyes": "#1A1A1A",
//    "models": {"Robot": {"skin": "#B0BEC5", "hair": "#90A4AE", "legs": "#B0BEC5"}}}
//
// Trousers are the outfit colour darkened and mixed toward "trousers"; an entry of "models" sets
// any of "skin", "hair", "legs", "shoes" and "eyes" for the models of that name. Colours are
// "#RRGGBB" strings.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/render/animation_pose.h"
#include "platform/graphics.h"

namespace render {

struct BodyPiece {
    PrimitiveShape Shape = PrimitiveShape::Box;
    glm::mat4 Model{1.0f};
    Color Tint;
};

struct BoneFrame {
    std::string_view Name;
    glm::mat4 World{1.0f};  // the bone's world matrix, pose included
    int Parent = -1;        // index of the parent bone in the list, or -1
};

// The motion of the body's arms (which are not bones): the controller's motion and state time, or
// none for a body without a playing controller.
struct ArmMotion {
    bool Playing = false;
    Motion Kind = Motion::Idle;
    float Time = 0;
};

// The colours of one body. Every alpha is the outfit's.
struct BodyPalette {
    Color Outfit, Legs, Skin, Hair, Shoes, Eyes;
};

class BodyStyles {
public:
    static constexpr const char* Asset = "art/bodies.json";

    BodyStyles();  // plain greys for every model
    // The styles of a body-styles text; its problems are logged as errors and kept, and what is
    // wrong falls back to the plain greys.
    explicit BodyStyles(std::string_view text);
    // The styles of Asset in the assets folder; the plain greys (logged) when it cannot be read.
    static BodyStyles FromAssets();

    BodyPalette For(std::string_view model, Color outfit) const;
    const std::vector<std::string>& Problems() const { return problems_; }

private:
    struct Override {
        std::optional<Color> Skin, Hair, Legs, Shoes, Eyes;
    };

    std::vector<Color> skins_, hair_;
    Color trousers_, shoes_, eyes_;
    std::map<std::string, Override, std::less<>> models_;
    std::vector<std::string> problems_;
};

void BuildBody(const BodyPalette& palette, const std::vector<BoneFrame>& bones,
               const ArmMotion& arms, std::vector<BodyPiece>& out);

// The matrix of a pose applied in a frame: frame * T(offset) * R(euler) * S(scale).
glm::mat4 PoseMatrix(const Pose& pose);

}  // namespace render
