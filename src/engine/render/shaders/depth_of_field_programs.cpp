// Depth of field: the scene at half size with each pixel's blur, then blurred.

#include "engine/render/shaders/shaders.h"

namespace render::shaders {

// Half-size copy of the scene with the blur circle (as a fraction of the largest blur) in alpha.
const char* const BlurCircleFragment = R"(
in vec2 vUv;
uniform sampler2D uScene;
uniform sampler2D uDepth;
uniform vec2 uClip;        // near, far
uniform float uFocus;
uniform float uCocPixels;  // blur diameter scale in full-size pixels
uniform float uMaxRadius;  // full-size pixels
out vec4 oColour;
float Depth(vec2 uv) {
    float z = texture(uDepth, uv).r * 2.0 - 1.0;
    return 2.0 * uClip.x * uClip.y / (uClip.y + uClip.x - z * (uClip.y - uClip.x));
}
void main() {
    float d = Depth(vUv);
    float radius = 0.5 * uCocPixels * abs(d - uFocus) / max(d, 0.001);
    oColour = vec4(texture(uScene, vUv).rgb, clamp(radius / uMaxRadius, 0.0, 1.0));
}
)";

// A disc blur gathering neighbours whose own blur reaches this pixel (so sharp things do not
// smear over a blurred background).
const char* const BlurFragment = R"(
in vec2 vUv;
uniform sampler2D uSource;
uniform vec2 uTexel;
uniform float uMaxRadius;  // in this buffer's pixels
out vec4 oColour;
void main() {
    vec4 centre = texture(uSource, vUv);
    float radius = centre.a * uMaxRadius;
    vec3 sum = centre.rgb;
    float weight = 1.0;
    const float golden = 2.39996323;
    for (int i = 1; i < 24; ++i) {
        float fi = float(i);
        float r = sqrt(fi / 24.0) * radius;
        vec2 offset = vec2(cos(fi * golden), sin(fi * golden)) * r;
        vec4 s = texture(uSource, vUv + offset * uTexel);
        float reach = s.a * uMaxRadius;
        float w = clamp(reach - r + 1.0, 0.0, 1.0);
        sum += s.rgb * w;
        weight += w;
    }
    oColour = vec4(sum / weight, centre.a);
}
)";

}  // namespace render::shaders
