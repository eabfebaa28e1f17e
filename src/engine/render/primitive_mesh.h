#pragma once
// The geometry of the built-in shapes a mesh renderer draws, built once on the CPU. Every shape
// fills the cube from -0.5 to 0.5 on each local axis (the plane is a 1 x 1 square in the x-z plane
// facing +y). Triangles wind counter-clockwise seen from outside with right-handed cross products;
// in the engine's left-handed world that is clockwise on screen, so the renderer culls with
// clockwise front faces.

#include <cstdint>
#include <vector>

#include "platform/graphics.h"
#include "platform/math.h"

namespace render {

struct MeshVertex {
    Vector3 Position{0, 0, 0};
    Vector3 Normal{0, 1, 0};
    // For the capsule: -1 on the lower half, +1 on the upper half, 0 elsewhere. The vertex shader
    // squeezes the hemispheres so they stay round under a stretched scale (see CapsuleCapScale).
    float Cap = 0;
};

struct MeshData {
    std::vector<MeshVertex> Vertices;
    std::vector<std::uint16_t> Indices;  // triangles
};

// The mesh of one shape.
MeshData BuildPrimitive(PrimitiveShape shape);

// How much the capsule's caps are flattened along y so they look round when the object's scale is
// (scaleX, scaleY, scaleZ): the cap radius along local y is 0.5 * the returned value, and the
// straight part fills the rest of the unit height. 1 (a sphere) when the capsule is not taller than
// it is wide.
float CapsuleCapScale(Vector3 scale);

}  // namespace render
