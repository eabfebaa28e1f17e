// Easing curves in float32, each written in the operation order the game's timings were tuned with.

#include "platform/math.h"
#include "platform/tween.h"

namespace {

constexpr float HalfPi = Mathf::PI * 0.5f;
constexpr float TwoPi = Mathf::PI * 2.0f;
constexpr float BackOvershoot = 1.70158f;
constexpr float ElasticAmplitude = 1.70158f;

float OutBounce(float s) {
    if (s < 1.0f / 2.75f)
        return 7.5625f * s * s;
    if (s < 2.0f / 2.75f) {
        const float t = s - 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (s < 2.5f / 2.75f) {
        const float t = s - 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    const float t = s - 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

float OutElastic(float s, float duration) {
    // The ends are returned exactly, because at s = 1 the decaying wave would still leave a small
    // remainder.
    if (s == 0.0f)
        return 0.0f;
    if (s == 1.0f)
        return 1.0f;
    const float period = duration * 0.3f;
    float amplitude = ElasticAmplitude;
    float shift;
    if (amplitude < 1.0f) {
        amplitude = 1.0f;
        shift = period / 4.0f;
    } else {
        // Chosen so that the sine equals -1/amplitude at s = 0 and the curve starts at 0. The
        // arcsine exists only for an amplitude of at least 1.
        shift = period / TwoPi * Mathf::Asin(1.0f / amplitude);
    }
    return amplitude * Mathf::Pow(2.0f, -10.0f * s) *
               Mathf::Sin((s * duration - shift) * TwoPi / period) +
           1.0f;
}

}  // namespace

// Maps elapsed time to a progress factor, 0 at the start and 1 at the end. The ratio is not
// clamped, so elapsed should lie between 0 and duration; InCirc, for one, has no real root beyond
// that.
float EaseValue(Ease ease, float elapsed, float duration) {
    // Written as a negation so that a NaN duration also lands here. A tween without length is at
    // its end at once.
    if (!(duration > 0.0f))
        return 1.0f;
    const float s = elapsed / duration;
    // Runs from 0 to 2, and the halves switch at 1. For InOutQuad, s = 0.25 gives 0.125 and s =
    // 0.75 gives 0.875.
    const float s2 = s * 2.0f;  // for the in-out curves
    switch (ease) {
        case Ease::Linear:
            return s;
        case Ease::InQuad:
            return s * s;
        case Ease::OutQuad:
            return -s * (s - 2.0f);
        case Ease::InOutQuad:
            if (s2 < 1.0f)
                return 0.5f * s2 * s2;
            return -0.5f * ((s2 - 1.0f) * (s2 - 3.0f) - 1.0f);
        case Ease::InCubic:
            return s * s * s;
        case Ease::OutCubic: {
            const float t = s - 1.0f;
            return t * t * t + 1.0f;
        }
        case Ease::InOutCubic: {
            if (s2 < 1.0f)
                return 0.5f * s2 * s2 * s2;
            const float t = s2 - 2.0f;
            return 0.5f * (t * t * t + 2.0f);
        }
        case Ease::InQuart:
            return s * s * s * s;
        case Ease::OutQuart: {
            const float t = s - 1.0f;
            return -(t * t * t * t - 1.0f);
        }
        case Ease::InOutQuart: {
            if (s2 < 1.0f)
                return 0.5f * s2 * s2 * s2 * s2;
            const float t = s2 - 2.0f;
            return -0.5f * (t * t * t * t - 2.0f);
        }
        case Ease::InQuint:
            return s * s * s * s * s;
        case Ease::OutQuint: {
            const float t = s - 1.0f;
            return t * t * t * t * t + 1.0f;
        }
        case Ease::InOutQuint: {
            if (s2 < 1.0f)
                return 0.5f * s2 * s2 * s2 * s2 * s2;
            const float t = s2 - 2.0f;
            return 0.5f * (t * t * t * t * t + 2.0f);
        }
        case Ease::InSine:
            return -Mathf::Cos(s * HalfPi) + 1.0f;
        case Ease::OutSine:
            return Mathf::Sin(s * HalfPi);
        case Ease::InOutSine:
            return -0.5f * (Mathf::Cos(Mathf::PI * s) - 1.0f);
        case Ease::InExpo:
            // Without the special case, the curve would start near 0.001 instead of 0.
            return s == 0.0f ? 0.0f : Mathf::Pow(2.0f, 10.0f * (s - 1.0f));
        case Ease::OutExpo:
            return s == 1.0f ? 1.0f : -Mathf::Pow(2.0f, -10.0f * s) + 1.0f;
        case Ease::InCirc:
            return -(Mathf::Sqrt(1.0f - s * s) - 1.0f);
        case Ease::OutCirc: {
            const float t = s - 1.0f;
            return Mathf::Sqrt(1.0f - t * t);
        }
        case Ease::InBack:
            // Goes below 0 before it rises: s = 0.5 gives about -0.088. Users of the factor must
            // accept values outside 0 to 1.
            return s * s * ((BackOvershoot + 1.0f) * s - BackOvershoot);
        case Ease::OutBack: {
            const float t = s - 1.0f;
            return t * t * ((BackOvershoot + 1.0f) * t + BackOvershoot) + 1.0f;
        }
        case Ease::InOutBack: {
            const float o = BackOvershoot * 1.525f;
            if (s2 < 1.0f)
                return 0.5f * (s2 * s2 * ((o + 1.0f) * s2 - o));
            const float t = s2 - 2.0f;
            return 0.5f * (t * t * ((o + 1.0f) * t + o) + 2.0f);
        }
        case Ease::InBounce:
            return 1.0f - OutBounce(1.0f - s);
        case Ease::OutBounce:
            return OutBounce(s);
        case Ease::OutElastic:
            return OutElastic(s, duration);
    }
    // Reached only by a value that no case handles; it uses the OutQuad curve.
    return -s * (s - 2.0f);
}
