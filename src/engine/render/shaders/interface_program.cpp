// The user interface: sprites, text, plain colours and camera pictures, clipped per vertex.

#include "engine/render/shaders/shaders.h"

namespace render::shaders {

// Places interface triangles given in pixels and colours them by a mode carried in each vertex, so
// unlike elements can share a draw. Positions from 0 to uScreen map to -1..1 with y upward. The
// clip rectangle travels with the vertices too, and a triangle's corners must agree on it, or
// interpolation would bend its edges.
const char* const InterfaceVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
layout(location = 3) in float aMode;
layout(location = 4) in vec4 aClip;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColour;
out float vMode;
out vec4 vClip;
void main() {
    vUv = aUv;
    vColour = aColour;
    vMode = aMode;
    vClip = aClip;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The clip test compares window pixels, so vClip holds left, bottom, right, top in those units.
// Adding 0.5 before the cast keeps an interpolated 0.9999 from becoming mode 0. Text edges follow
// fwidth, staying about a pixel soft at any scale.
const char* const InterfaceFragment = R"(
in vec2 vUv;
in vec4 vColour;
in float vMode;
in vec4 vClip;
uniform sampler2D uSprites;
uniform sampler2D uFont;
uniform sampler2D uPicture;
out vec4 oColour;
void main() {
    vec2 p = gl_FragCoord.xy;
    if (p.x < vClip.x || p.y < vClip.y || p.x > vClip.z || p.y > vClip.w) discard;
    int mode = int(vMode + 0.5);
    if (mode == 0) {
        oColour = texture(uSprites, vUv) * vColour;
    } else if (mode == 1) {
        float d = texture(uFont, vUv).r;
        float w = max(fwidth(d) * 0.7, 0.004);
        oColour = vColour * smoothstep(0.5 - w, 0.5 + w, d);
    } else if (mode == 2) {
        oColour = vec4(texture(uPicture, vUv).rgb, 1.0) * vColour;
    } else {
        oColour = vColour * texture(uSprites, vUv).a;
    }
}
)";

}  // namespace render::shaders
