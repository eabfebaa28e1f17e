// The lit shapes: boxes, spheres, capsules, cylinders, cones and planes, drawn instanced.

#include "engine/render/shaders/shaders.h"

namespace render::shaders {

// Lighting is worked out per vertex (the shapes are smooth and simple, and the software
// rasteriser the game often runs on pays for every instruction per pixel); only the fog, which
// changes across a large face like the ground, is worked out per pixel.
const char* const MeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in float aCap;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec3 iNormal0;
layout(location = 8) in vec3 iNormal1;
layout(location = 9) in vec3 iNormal2;
layout(location = 10) in vec4 iTint;
layout(location = 11) in float iCapScale;
uniform mat4 uViewProjection;
uniform vec3 uToLight;
uniform vec3 uSun;
uniform vec3 uAmbient;
uniform vec3 uCamera;
uniform int uPointCount;
uniform vec3 uPointPosition[4];
uniform vec3 uPointColour[4];
uniform float uPointRange[4];
out vec4 vColour;
out vec3 vWorld;
void main() {
    vec3 p = aPosition;
    vec3 n = aNormal;
    if (aCap != 0.0) {
        // Capsule caps stay round: squeeze them along y and let the middle stretch.
        p.y = p.y * iCapScale + aCap * 0.5 * (1.0 - iCapScale);
        n = vec3(n.x, n.y / max(iCapScale, 0.001), n.z);
    }
    vec4 world = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(p, 1.0);
    n = normalize(mat3(iNormal0, iNormal1, iNormal2) * n);
    float sky = 0.5 + 0.5 * n.y;
    vec3 light = uAmbient * (0.78 + 0.35 * sky) + uSun * (0.5 * max(dot(n, uToLight), 0.0));
    for (int i = 0; i < 4; ++i) {
        if (i >= uPointCount) break;
        vec3 d = uPointPosition[i] - world.xyz;
        float k = clamp(1.0 - length(d) / uPointRange[i], 0.0, 1.0);
        light += uPointColour[i] * (k * k * max(dot(n, normalize(d)), 0.0));
    }
    vec3 c = iTint.rgb * light;
    vec3 toEye = normalize(uCamera - world.xyz);
    c += vec3(0.16) * pow(1.0 - max(dot(n, toEye), 0.0), 3.0);
    vColour = vec4(c, iTint.a);
    vWorld = world.xyz;
    gl_Position = uViewProjection * world;
}
)";

const char* const MeshFragment = R"(
in vec4 vColour;
in vec3 vWorld;
uniform vec3 uCamera;
uniform vec3 uFog;
uniform vec2 uFogRange;
out vec4 oColour;
void main() {
    float fog = clamp((distance(vWorld, uCamera) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
    vec3 c = mix(vColour.rgb, uFog, fog * 0.8);
    oColour = vec4(c * vColour.a, vColour.a);
}
)";

}  // namespace render::shaders
