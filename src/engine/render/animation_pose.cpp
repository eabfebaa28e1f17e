/*
 * Turns a state name and a time into movement by formula. MotionNames::Of maps the name to a
 * Motion through ordered word rules, PartOf maps a transform's name to a BodyPart, and PoseFor
 * hands both to one function per family, which builds a Pose from sines or a strike curve. A pose
 * depends on nothing but the motion, part and time passed in, so frames can be computed in any
 * order. The rules start as built-in defaults that checked JSON entries replace, and Of relies on
 * its fallback list never being empty.
 */
#include "engine/render/animation_pose.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/log.h"
#include "platform/storage.h"

namespace render {
namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    // std::tolower is undefined for negative values other than EOF, which a plain char may hold
    // for bytes above 127, hence the cast to unsigned char.
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A plain substring search, so a word also matches inside a longer one: "run" is found in "drunk".
// Case matters, so callers lower the text first.
bool Has(const std::string& text, std::string_view word) {
    return text.find(word) != std::string::npos;
}

// `frequency` is in radians per second, so a cycle takes 2 * pi / frequency seconds: 6.5 gives
// about 0.97 s. The result lies between -1 and 1 and callers scale it to degrees or units.
float Wave(float time, float frequency, float phase = 0) {
    return std::sin(time * frequency + phase);
}

// 0 at rest, a quick strike to 1 and a slower return, repeating every `period` seconds.
float Strike(float time, float period) {
    // Progress through the period as a fraction. With a period of 0.9 the rise ends at 0.18 s, the
    // hold at 0.405 s and the return at 0.72 s; the clamp below keeps the remainder at 0.
    const float t = std::fmod(time, period) / period;
    if (t < 0.2f)
        return t / 0.2f;
    if (t < 0.45f)
        return 1;
    return std::max(0.0f, 1 - (t - 0.45f) / 0.35f);
}

Pose Rotated(float x, float y, float z) {
    Pose pose;
    pose.EulerDegrees = Vector3(x, y, z);
    return pose;
}

Pose Moved(Vector3 offset, Vector3 degrees = Vector3(0)) {
    Pose pose;
    pose.Offset = offset;
    pose.EulerDegrees = degrees;
    return pose;
}

// Arms hang down; positive x swings them forward, z lifts them sideways (positive for the left
// arm lifts it outward; the right arm mirrors).
Pose Arm(BodyPart part, float forward, float outward) {
    // Mirrors the sideways lift so that one `outward` value suits both arms: forward 30 and
    // outward 10 give (-30, 0, -10) for the left arm and (-30, 0, 10) for the right.
    const float side = part == BodyPart::LeftArm ? 1.0f : -1.0f;
    return Rotated(-forward, 0, -side * outward);
}

// One value swings the legs against each other: 20 turns the left by 20 degrees about x and the
// right by -20. A motion that needs both legs turned the same way, such as Sit, builds the
// rotation itself.
Pose Legs(BodyPart part, float swing) {
    const float side = part == BodyPart::LeftLeg ? 1.0f : -1.0f;
    return Rotated(side * swing, 0, 0);
}

Pose Idle(BodyPart part, float t) {
    switch (part) {
        case BodyPart::Whole: {
            Pose pose;
            pose.Scale = Vector3(1, 1 + 0.012f * Wave(t, 2.2f), 1);
            return pose;
        }
        case BodyPart::Spine:
            return Rotated(2 * Wave(t, 1.1f), 0, 4 * Wave(t, 1.6f));
        case BodyPart::Head:
            return Rotated(3 * Wave(t, 0.9f, 1), 14 * Wave(t, 0.7f), 0);
        case BodyPart::LeftArm:
        case BodyPart::RightArm:
            return Arm(part, 5 * Wave(t, 1.6f), 6 + 3 * Wave(t, 1.6f, 1));
        case BodyPart::Wings:
            return Idle(BodyPart::Whole, t);
        default:
            return {};
    }
}

Pose Dance(BodyPart part, float t) {
    // Every rate below is a fixed fraction of this one, so changing it speeds up or slows the
    // whole dance without the parts drifting out of time.
    const float beat = 7.0f;
    switch (part) {
        case BodyPart::Whole:
            // abs folds the sine, so the hop never sinks below the rest height and comes twice in
            // each sideways sway.
            return Moved({0.04f * Wave(t, beat * 0.5f), 0.08f * std::abs(Wave(t, beat * 0.5f)), 0},
                         {0, 25 * Wave(t, beat * 0.25f), 0});
        case BodyPart::Spine:
            return Rotated(0, 10 * Wave(t, beat * 0.5f), 12 * Wave(t, beat * 0.5f));
        case BodyPart::Head:
            return Rotated(10 * Wave(t, beat), 0, 12 * Wave(t, beat * 0.5f, 1));
        case BodyPart::LeftArm:
        case BodyPart::RightArm: {
            // Half a cycle apart: while the left arm is lifted to 150 degrees, the right is at 90.
            const float phase = part == BodyPart::LeftArm ? 0.0f : 3.1416f;
            return Arm(part, 30 * Wave(t, beat * 0.5f, phase), 120 + 30 * Wave(t, beat, phase));
        }
        case BodyPart::LeftLeg:
        case BodyPart::RightLeg:
            return Legs(part, 22 * Wave(t, beat * 0.5f));
        default:
            return {};
    }
}

// Shared by walk and run, which differ only in the numbers PoseFor passes. The single `frequency`
// keeps legs, arms, twist and bob in step; abs gives two bobs per leg cycle, one for each step.
Pose Stride(BodyPart part, float t, float frequency, float legSwing, float armSwing, float lean,
            float bob) {
    switch (part) {
        case BodyPart::Whole:
            return Moved({0, bob * std::abs(Wave(t, frequency)), 0});
        case BodyPart::Spine:
            return Rotated(lean, 6 * Wave(t, frequency), 0);
        case BodyPart::LeftLeg:
        case BodyPart::RightLeg:
            return Legs(part, legSwing * Wave(t, frequency));
        case BodyPart::LeftArm:
        case BodyPart::RightArm: {
            const float side = part == BodyPart::LeftArm ? -1.0f : 1.0f;
            return Arm(part, side * armSwing * Wave(t, frequency), 8);
        }
        default:
            return {};
    }
}

Pose Yell(BodyPart part, float t) {
    switch (part) {
        case BodyPart::Whole:
            return Moved({0.015f * Wave(t, 31), 0, 0});
        case BodyPart::Spine:
            return Rotated(-10 + 4 * Wave(t, 9), 0, 0);
        case BodyPart::Head:
            return Rotated(-22 + 10 * Wave(t, 12), 0, 0);
        case BodyPart::LeftArm:
        case BodyPart::RightArm:
            return Arm(part, 40 + 15 * Wave(t, 12), 35);
        default:
            return {};
    }
}

Pose Punch(BodyPart part, float t) {
    // One value drives the lunge, the twist and the right arm, so they peak together, the arm
    // going from 15 to 95 degrees forward. The left arm ignores it and stays put.
    const float s = Strike(t, 0.9f);
    switch (part) {
        case BodyPart::Whole:
            return Moved({0, 0, 0.08f * s});
        case BodyPart::Spine:
            return Rotated(8 * s, -25 * s, 0);
        case BodyPart::RightArm:
            return Arm(part, 15 + 80 * s, 10);
        case BodyPart::LeftArm:
            return Arm(part, 50, 20);
        case BodyPart::LeftLeg:
        case BodyPart::RightLeg:
            return Legs(part, 10 * s);
        default:
            return {};
    }
}

Pose WaveHand(BodyPart part, float t) {
    switch (part) {
        case BodyPart::RightArm:
            // The arm swings between 128 and 172 degrees from hanging, so it stays raised
            // throughout.
            return Arm(part, 10, 150 + 22 * Wave(t, 9));
        case BodyPart::LeftArm:
            return Arm(part, 0, 10);
        case BodyPart::Head:
            return Rotated(0, 10 * Wave(t, 2), 6 * Wave(t, 4));
        case BodyPart::Spine:
            return Rotated(0, 0, -5 + 3 * Wave(t, 4.5f));
        default:
            return {};
    }
}

Pose Sit(BodyPart part, float t, bool kick) {
    switch (part) {
        case BodyPart::Whole:
            return Moved({0, -0.4f, 0});
        case BodyPart::LeftLeg:
        case BodyPart::RightLeg: {
            // max drops the negative half of the sine, and the half-cycle phase puts one leg's
            // kick into the other's pause, so they kick in turn. A kicking leg goes from -85 to
            // -115 degrees; without `kick` both stay at -85.
            const float k =
                kick ? 30 * std::max(0.0f, Wave(t, 6, part == BodyPart::LeftLeg ? 0 : 3.1416f)) : 0;
            return Rotated(-85 - k, 0, 0);
        }
        case BodyPart::Spine:
            return Rotated(-5 + 3 * Wave(t, 1.2f), 0, 0);
        case BodyPart::Head:
            return Rotated(4 * Wave(t, 0.8f), 12 * Wave(t, 0.5f), 0);
        case BodyPart::LeftArm:
        case BodyPart::RightArm:
            return Arm(part, 45 + 10 * Wave(t, 3), 10);
        default:
            return {};
    }
}

Pose Cheer(BodyPart part, float t) {
    switch (part) {
        case BodyPart::Whole:
            // abs doubles the rate of the hop to match the arms' sine at 12, so each hop has one
            // pump of the arms.
            return Moved({0, 0.14f * std::abs(Wave(t, 6)), 0});
        case BodyPart::LeftArm:
        case BodyPart::RightArm:
            return Arm(part, 10, 155 + 15 * Wave(t, 12));
        case BodyPart::Head:
            return Rotated(-12, 0, 8 * Wave(t, 6));
        case BodyPart::LeftLeg:
        case BodyPart::RightLeg:
            return Legs(part, 10 * Wave(t, 6));
        default:
            return {};
    }
}

Pose Bite(BodyPart part, float t) {
    const float s = Strike(t, 0.6f);
    switch (part) {
        case BodyPart::Whole:
            return Moved({0, 0, 0.1f * s});
        case BodyPart::Spine:
            return Rotated(20 * s, 0, 0);
        case BodyPart::Head:
            return Rotated(25 * s, 0, 0);
        case BodyPart::LeftArm:
        case BodyPart::RightArm:
            return Arm(part, 70, 15);
        default:
            return {};
    }
}

Pose Fly(BodyPart part, float t) {
    switch (part) {
        case BodyPart::Whole:
            return Moved({0, 0.02f * Wave(t, 9), 0}, {4 * Wave(t, 4.5f), 0, 7 * Wave(t, 3.1f)});
        case BodyPart::Wings: {
            Pose pose;
            // Width and depth change in opposite directions, 1.18 by 0.8 at one extreme and 0.82
            // by 1.2 at the other, nearly nine times a second, so the wings seem to beat without
            // any joint turning.
            pose.Scale = Vector3(1 + 0.18f * Wave(t, 55), 1, 1 - 0.2f * Wave(t, 55));
            return pose;
        }
        default:
            return {};
    }
}

// Unlike Strike, this does not repeat: the jab is full at 0.1 s, half at 0.25 s and 0 from 0.4 s
// on, so another jab needs a time that starts again.
Pose Dart(BodyPart part, float t) {
    // A jab: forward and nose down in the first tenth of a second, then back over the next three.
    const float jab = t < 0.1f ? t / 0.1f : std::max(0.0f, 1 - (t - 0.1f) / 0.3f);
    switch (part) {
        case BodyPart::Whole:
            return Moved({0, -0.02f * jab, 0.12f * jab}, {28 * jab, 0, 0});
        case BodyPart::Wings:
            return Fly(part, t * 1.5f);
        default:
            return {};
    }
}

}  // namespace

bool Pose::IsRest() const {
    return Offset == Vector3(0) && EulerDegrees == Vector3(0) && Scale == Vector3(1);
}

// These strings are also input: MotionNamed compares against them and the default rules search
// lowered state names for them, so they must stay lower case and distinct.
const char* ToString(Motion motion) {
    switch (motion) {
        case Motion::Idle:
            return "idle";
        case Motion::Dance:
            return "dance";
        case Motion::Walk:
            return "walk";
        case Motion::Run:
            return "run";
        case Motion::Yell:
            return "yell";
        case Motion::Punch:
            return "punch";
        case Motion::Wave:
            return "wave";
        case Motion::Sit:
            return "sit";
        case Motion::SitKick:
            return "sit-kick";
        case Motion::Cheer:
            return "cheer";
        case Motion::Bite:
            return "bite";
        case Motion::Fly:
            return "fly";
        case Motion::Dart:
            return "dart";
    }
    return "idle";
}

bool MotionNamed(std::string_view name, Motion& out) {
    // Counts through the enumerators and relies on Dart being the last; a motion added after it is
    // not found until this bound moves. `out` is left alone when nothing matches.
    for (int i = 0; i <= static_cast<int>(Motion::Dart); ++i) {
        if (name == ToString(static_cast<Motion>(i))) {
            out = static_cast<Motion>(i);
            return true;
        }
    }
    return false;
}

MotionNames::MotionNames() {
    // Two-word families before the one-word families they contain.
    for (Motion family : {Motion::SitKick, Motion::Idle, Motion::Dance, Motion::Walk, Motion::Run,
                          Motion::Yell, Motion::Punch, Motion::Wave, Motion::Sit, Motion::Cheer,
                          Motion::Bite, Motion::Fly, Motion::Dart}) {
        Rule rule;
        rule.Family = family;
        // Its own name has a hyphen, which "SitKick" or "kick_sitting" would not contain, so the
        // two words are looked for separately and in either order.
        if (family == Motion::SitKick)
            rule.All = {"sit", "kick"};
        else
            rule.Any = {ToString(family)};
        rules_.push_back(std::move(rule));
    }
    // Of takes a remainder by the size of this list, so it must hold at least one motion.
    others_ = {Motion::Dance, Motion::Cheer, Motion::Wave, Motion::Yell};
}

// Delegating first puts the default rules and fallbacks in place, so each early return below
// leaves a usable object. Bad entries are reported and skipped rather than ending the read.
MotionNames::MotionNames(std::string_view text) : MotionNames() {
    using json = nlohmann::json;
    auto problem = [&](const std::string& message) {
        problems_.push_back(message);
        Log::Error("Motion names: " + message);
    };
    const json root = json::parse(text, nullptr, false);
    // With exceptions turned off, malformed text arrives as a discarded value. `root` is const,
    // where operator[] needs an existing key, so contains has to come before the lookup.
    if (root.is_discarded() || !root.is_object() || !root.contains("rules") ||
        !root["rules"].is_array()) {
        problem("the motion names need a \"rules\" list; motions go by their own names");
        return;
    }
    auto family = [&](const json& value, const std::string& where, Motion& out) {
        if (value.is_string() && MotionNamed(value.get<std::string>(), out))
            return true;
        problem(where + ": \"" + (value.is_string() ? value.get<std::string>() : value.dump()) +
                "\" is no motion");
        return false;
    };
    auto words = [&](const json& value, const std::string& where, std::vector<std::string>& out) {
        if (!value.is_array() || value.empty()) {
            problem(where + " must list words");
            return false;
        }
        for (const json& word : value) {
            // An empty word would be found in every state name and hide all later rules. Words
            // ahead of a bad one are already in `out`, but the caller then drops the whole rule.
            if (!word.is_string() || word.get_ref<const std::string&>().empty()) {
                problem(where + " must list words");
                return false;
            }
            out.push_back(Lower(word.get<std::string>()));
        }
        return true;
    };
    // Collected apart from rules_, so that the defaults are replaced only when at least one rule
    // proves usable.
    std::vector<Rule> rules;
    for (std::size_t i = 0; i < root["rules"].size(); ++i) {
        const json& entry = root["rules"][i];
        const std::string where = "rule " + std::to_string(i + 1);
        Rule rule;
        if (!entry.is_object() || !entry.contains("motion")) {
            problem(where + " needs a \"motion\"");
            continue;
        }
        if (!family(entry["motion"], where, rule.Family))
            continue;
        const bool any = entry.contains("words"), all = entry.contains("all");
        // Equal flags mean that both keys are there or neither is; exactly one is accepted.
        if (any == all) {
            problem(where + " needs either \"words\" or \"all\"");
            continue;
        }
        if (words(any ? entry["words"] : entry["all"], where, any ? rule.Any : rule.All))
            rules.push_back(std::move(rule));
    }
    if (rules.empty()) {
        problem("no usable rule; motions go by their own names");
        return;
    }
    rules_ = std::move(rules);
    if (root.contains("others")) {
        std::vector<Motion> others;
        const json& list = root["others"];
        for (std::size_t i = 0; list.is_array() && i < list.size(); ++i) {
            Motion m;
            if (family(list[i], "\"others\" " + std::to_string(i + 1), m))
                others.push_back(m);
        }
        if (!list.is_array())
            problem("\"others\" must list motions");
        // A list without a single valid motion leaves the default fallbacks, which keeps the
        // remainder in Of defined.
        if (!others.empty())
            others_ = std::move(others);
    }
}

// An unreadable file is only logged: Problems() of the returned object is empty, unlike for text
// that was read and found faulty.
MotionNames MotionNames::FromAssets() {
    const std::optional<std::string> text = Storage::ReadAsset(Asset);
    if (!text) {
        Log::Error(std::string("Motions go by their own names: ") + Asset +
                   " cannot be read from the assets folder " + Storage::AssetsFolder());
        return MotionNames();
    }
    return MotionNames(*text);
}

Motion MotionNames::Of(std::string_view state) const {
    const std::string s = Lower(state);
    if (s.empty())
        return Motion::Idle;
    // Order settles names that fit several rules: under the defaults "walk_dance" plays dance,
    // because that rule stands before walk.
    for (const Rule& rule : rules_) {
        const bool any =
            std::any_of(rule.Any.begin(), rule.Any.end(), [&](const auto& w) { return Has(s, w); });
        // all_of is true for an empty list, so without the emptiness test a rule made of "words"
        // would match every name.
        const bool all = !rule.All.empty() && std::all_of(rule.All.begin(), rule.All.end(),
                                                          [&](const auto& w) { return Has(s, w); });
        if (any || all)
            return rule.Family;
    }
    // Something visible for any other name, the same for the same name.
    unsigned hash = 2166136261u;
    // FNV-1a over the lowered name, with unsigned wrap-around. Names that differ only in case
    // share a motion, but a change to the length or order of others_ can change which one.
    for (char c : s)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return others_[hash % others_.size()];
}

// Tests substrings in a fixed order and the first hit wins: "LeftForeArm" and "upperarm_l" both
// give LeftArm. Whole is never a result.
BodyPart PartOf(std::string_view name) {
    std::string s = Lower(name);
    // Drops a namespace prefix; with "mixamorig:" still in front, the starts_with tests for the
    // side would fail.
    if (const auto colon = s.rfind(':'); colon != std::string::npos)
        s = s.substr(colon + 1);
    const bool left = s.starts_with("left") || s.ends_with("_l") || s.ends_with(".l");
    const bool right = s.starts_with("right") || s.ends_with("_r") || s.ends_with(".r");
    if (Has(s, "wing"))
        return BodyPart::Wings;
    if (Has(s, "head"))
        return BodyPart::Head;
    if (Has(s, "hip") || Has(s, "pelvis"))
        return BodyPart::Hips;
    if (Has(s, "spine") || Has(s, "chest") || Has(s, "torso"))
        return BodyPart::Spine;
    if (Has(s, "leg") || Has(s, "thigh")) {
        // A leg or arm with no recognised side becomes Other, which PoseFor keeps at rest, instead
        // of being given a side by guess.
        return left ? BodyPart::LeftLeg : right ? BodyPart::RightLeg : BodyPart::Other;
    }
    if (Has(s, "arm") || Has(s, "shoulder")) {
        return left ? BodyPart::LeftArm : right ? BodyPart::RightArm : BodyPart::Other;
    }
    return BodyPart::Other;
}

Pose PoseFor(Motion motion, BodyPart part, float t) {
    if (part == BodyPart::Other)
        return {};
    switch (motion) {
        case Motion::Idle:
            return Idle(part, t);
        case Motion::Dance:
            return Dance(part, t);
        case Motion::Walk:
            return Stride(part, t, 6.5f, 28, 24, 4, 0.03f);
        case Motion::Run:
            return Stride(part, t, 11, 48, 55, 16, 0.07f);
        case Motion::Yell:
            return Yell(part, t);
        case Motion::Punch:
            return Punch(part, t);
        case Motion::Wave:
            return WaveHand(part, t);
        case Motion::Sit:
            return Sit(part, t, false);
        case Motion::SitKick:
            return Sit(part, t, true);
        case Motion::Cheer:
            return Cheer(part, t);
        case Motion::Bite:
            return Bite(part, t);
        case Motion::Fly:
            return Fly(part, t);
        case Motion::Dart:
            return Dart(part, t);
    }
    return {};
}

}  // namespace render
