// One triangle covering the viewport, for the passes that work on whole pictures.

#include "engine/render/shaders/shaders.h"

namespace render::shaders {

const char* const ScreenVertex = R"(
out vec2 vUv;
void main() {
    // One triangle covering the viewport.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

}  // namespace render::shaders
