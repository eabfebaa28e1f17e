// The see-through triangles in the world: trails, particles, sprites and text, by OverlayMode.

#include "engine/render/shaders/shaders.h"

namespace render::shaders {

// Draws world-space triangles whose mode picks a texture lookup or a shape computed from uv alone,
// so one draw can mix trails, particles, sprites and text. Positions arrive already in world space
// and need no model matrix. Triangles are drawn in the order given, which has to be back to front
// for blending.
const char* const OverlayVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
layout(location = 3) in float aMode;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColour;
out float vMode;
void main() {
    vUv = aUv;
    vColour = aColour;
    vMode = aMode;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// Round shapes measure r from uv 0, so their quads must span -1..1; Soft at r = 0.5 gives half
// strength. Colour and alpha are scaled together to stay premultiplied. The discard needs both to
// be zero, since zero alpha with a colour still adds light.
const char* const OverlayFragment = R"(
in vec2 vUv;
in vec4 vColour;
in float vMode;
uniform sampler2D uSprites;
uniform sampler2D uFont;
out vec4 oColour;
void main() {
    int mode = int(vMode + 0.5);
    float r = length(vUv);
    if (mode == 0) {
        oColour = texture(uSprites, vUv) * vColour;
    } else if (mode == 1) {
        float d = texture(uFont, vUv).r;
        float w = max(fwidth(d) * 0.7, 0.004);
        oColour = vColour * smoothstep(0.5 - w, 0.5 + w, d);
    } else if (mode == 2) {
        float a = clamp(1.0 - r, 0.0, 1.0);
        oColour = vColour * (a * a * (3.0 - 2.0 * a));
    } else if (mode == 3) {
        oColour = vColour * (1.0 - smoothstep(0.8, 1.0, r));
    } else if (mode == 4) {
        oColour = vColour * (smoothstep(0.72, 0.84, r) * (1.0 - smoothstep(0.9, 1.0, r)));
    } else if (mode == 5) {
        float a = clamp(1.0 - r, 0.0, 1.0);
        oColour = vColour * (a * a + 0.6 * (1.0 - smoothstep(0.0, 0.35, r)));
    } else {
        oColour = vColour;
    }
    if (oColour.a <= 0.0 && dot(oColour.rgb, vec3(1.0)) <= 0.0) discard;
}
)";

}  // namespace render::shaders
