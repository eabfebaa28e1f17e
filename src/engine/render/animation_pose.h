#pragma once
// Procedural motion for animation controllers: models have no recorded clips, so each state name
// maps to a family of motion (idle sway, dance, walk, run, yell, punch, wave, sit, cheer, bite, a
// hovering flight and a quick forward dart), and each family moves the parts of a body over the
// state's time. Every state name moves something: names no rule takes get a family picked from
// the name. The renderer applies a pose on top of the object's own transform when drawing; the
// scene itself is never changed.

#include <string>
#include <string_view>
#include <vector>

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
    Dart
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

// Which family a state name plays, from the content's motion names (MotionNames::Asset):
//
//   {"rules": [{"motion": "fly", "words": ["fly", "hover"]},
//              {"motion": "sit-kick", "all": ["sit", "kick"]}, ...],
//    "others": ["dance", "cheer", "wave", "yell"]}
//
// The state's name is compared in lower case. The first rule with one of its "words" in the name
// (or, with "all", every one of them) wins; a name no rule takes gets one of "others", picked
// from the name and the same for the same name. An empty name is idle. Motions are named as
// ToString writes them.
class MotionNames {
public:
    static constexpr const char* Asset = "art/motions.json";

    MotionNames();  // each family by its own name ("walk", "sit-kick", ...)
    // The names of a motion-names text; its problems are logged as errors and kept, and a text
    // without usable rules keeps the families' own names.
    explicit MotionNames(std::string_view text);
    // The names of Asset in the assets folder; the families' own names (logged) when unreadable.
    static MotionNames FromAssets();

    Motion Of(std::string_view state) const;
    const std::vector<std::string>& Problems() const { return problems_; }

private:
    struct Rule {
        Motion Family = Motion::Idle;
        std::vector<std::string> Any, All;
    };

    std::vector<Rule> rules_;
    std::vector<Motion> others_;
    std::vector<std::string> problems_;
};

// The motion ToString names `name`; false for no motion.
bool MotionNamed(std::string_view name, Motion& out);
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
