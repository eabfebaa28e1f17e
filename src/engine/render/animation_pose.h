#pragma once
// Procedural motion for animation controllers: models have no recorded clips, so each state name
// maps to a family of motion (idle sway, dance, walk, run, yell, punch, wave, sit, cheer, the bee's
// flight and sting dart), and each family moves the parts of a body over the state's time. Every
// state name moves something: names outside the known families get one picked from the name.
// The renderer applies a pose on top of the object's own transform when drawing; the scene itself
// is never changed.

#include <string_view>

#include "platform/math.h"

namespace render {

enum class Motion {
    Idle,
    Dance,
    Walk,
    Run,
    Yell,
    Punch,
    Wave,
    Sit,
    SitKick,
    Cheer,
    Bite,
    Fly,
    Sting
};

// The parts of a body that move differently. Whole is the animated object itself.
enum class BodyPart {
    Whole,
    Hips,
    Spine,
    Head,
    LeftLeg,
    RightLeg,
    LeftArm,
    RightArm,
    Wings,
    Other
};

Motion MotionOf(std::string_view state);
// The part a transform plays, from its name ("LeftLeg", "mixamorig:Head", "Wings", ...).
BodyPart PartOf(std::string_view name);
const char* ToString(Motion motion);

// A change applied in the part's own frame (its position and rotation, before its scale): an
// offset in its parent's units, a rotation and a scale factor.
struct Pose {
    Vector3 Offset{0, 0, 0};
    Vector3 EulerDegrees{0, 0, 0};
    Vector3 Scale{1, 1, 1};
    bool IsRest() const;
};

// The pose of `part` at `time` seconds into a state of this motion.
Pose PoseFor(Motion motion, BodyPart part, float time);

}  // namespace render
