#pragma once
// How a skinned model is drawn without mesh data: every bone becomes simple shapes chosen by the
// bone's name (hips, spine with shoulders and arms, head with hair and eyes, legs with shoes), in
// the model's outfit colour with a skin tone and hair picked from the model's name. Bones of other
// names get a joint and a limb to each child bone, so any skeleton is visible.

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

void BuildBody(std::string_view model, Color outfit, const std::vector<BoneFrame>& bones,
               const ArmMotion& arms, std::vector<BodyPiece>& out);

// The matrix of a pose applied in a frame: frame * T(offset) * R(euler) * S(scale).
glm::mat4 PoseMatrix(const Pose& pose);

}  // namespace render
