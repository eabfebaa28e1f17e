// The scene into the frame: the depth-of-field blend, colour adjustment and the screen pulse.

#include "engine/render/shaders/shaders.h"

namespace render::shaders {

// Finishes the picture in a fixed order: focus blend, exposure, contrast around 0.5, hue,
// saturation with filter, pulse, and a clamp that comes last, so earlier steps may leave 0..1.
// Depth() turns the stored depth back into distance along the view, from which the blur radius is
// found as in BlurCircleFragment; the two formulas must stay equal. Up to a radius of 0.6 pixels
// the sharp scene is kept, from 2.6 on only uBlur shows, and 1.6 mixes them half and half.
const char* const CompositeFragment = R"(
in vec2 vUv;
uniform sampler2D uScene;
uniform sampler2D uBlur;
uniform sampler2D uDepth;
uniform int uDepthOfField;
uniform vec2 uClip;
uniform float uFocus;
uniform float uCocPixels;
uniform float uExposure;
uniform float uContrast;
uniform float uHue;        // radians
uniform float uSaturation;
uniform vec3 uFilter;
uniform float uPulse;
uniform vec2 uAspect;
out vec4 oColour;
float Depth(vec2 uv) {
    float z = texture(uDepth, uv).r * 2.0 - 1.0;
    return 2.0 * uClip.x * uClip.y / (uClip.y + uClip.x - z * (uClip.y - uClip.x));
}
void main() {
    vec3 c = texture(uScene, vUv).rgb;
    if (uDepthOfField != 0) {
        float d = Depth(vUv);
        float radius = 0.5 * uCocPixels * abs(d - uFocus) / max(d, 0.001);
        c = mix(c, texture(uBlur, vUv).rgb, clamp((radius - 0.6) / 2.0, 0.0, 1.0));
    }
    c *= uExposure;
    c = (c - 0.5) * uContrast + 0.5;
    if (uHue != 0.0) {
        // Rotation about the grey axis.
        vec3 k = vec3(0.57735);
        float cs = cos(uHue);
        c = c * cs + cross(k, c) * sin(uHue) + k * dot(k, c) * (1.0 - cs);
    }
    float luma = dot(c, vec3(0.2126, 0.7152, 0.0722));
    c = mix(vec3(luma), c, uSaturation) * uFilter;
    if (uPulse > 0.0) {
        vec2 q = (vUv - 0.5) * uAspect;
        float edge = smoothstep(0.25, 0.75, length(q) * 1.25);
        c = mix(c, vec3(1.0, 0.93, 0.6), uPulse * edge);
    }
    oColour = vec4(clamp(c, 0.0, 1.0), 1.0);
}
)";

}  // namespace render::shaders
