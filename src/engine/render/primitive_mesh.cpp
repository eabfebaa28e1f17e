/*
 * Builds vertex and index lists for the built-in shapes. BuildPrimitive picks a builder: boxes and
 * planes are made of flat quads, spheres and capsules share one ring grid, and cylinders and cones
 * share one tapered side plus end discs. Vertices are repeated where two faces need different
 * normals. Indices are 16-bit, so a mesh must stay within 65536 vertices; the largest here is the
 * capsule with 16 x 21 = 336.
 */
#include "engine/render/primitive_mesh.h"

#include <algorithm>
#include <cmath>

namespace render {
namespace {

constexpr float Pi = 3.14159265f;

// `base` must be read before the four vertices go in. Corners are not shared between quads, so a
// box has 24 vertices and keeps hard edges.
void AddQuad(MeshData& mesh, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 normal) {
    // a, b, c, d counter-clockwise seen from the side the normal points to (right-handed).
    const auto base = static_cast<std::uint16_t>(mesh.Vertices.size());
    for (Vector3 p : {a, b, c, d})
        mesh.Vertices.push_back({p, normal, 0});
    for (int i : {0, 1, 2, 0, 2, 3})
        mesh.Indices.push_back(static_cast<std::uint16_t>(base + i));
}

MeshData Box() {
    MeshData mesh;
    const float h = 0.5f;
    AddQuad(mesh, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0});
    AddQuad(mesh, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}, {-1, 0, 0});
    AddQuad(mesh, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, {0, 1, 0});
    AddQuad(mesh, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {0, -1, 0});
    AddQuad(mesh, {h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h}, {0, 0, 1});
    AddQuad(mesh, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, {0, 0, -1});
    return mesh;
}

MeshData Plane() {
    MeshData mesh;
    AddQuad(mesh, {-0.5f, 0, -0.5f}, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f},
            {0, 1, 0});
    return mesh;
}

// Rings of a sphere of radius 0.5 from the south pole (ring 0) to the north pole. With `split`, the
// equator is doubled and each half is tagged as a capsule cap.
MeshData Sphere(int rings, int segments, bool split) {
    MeshData mesh;
    std::vector<std::pair<float, float>> latitudes;  // (angle from the south pole, cap tag)
    for (int r = 0; r <= rings; ++r) {
        const float theta = Pi * static_cast<float>(r) / static_cast<float>(rings);
        // `rings` must be even for this ring to lie on the equator: ring 7 of 14 gives theta = Pi
        // / 2. The two copies start at the same height; the band between them becomes the straight
        // side once the caps are squeezed.
        if (split && r == rings / 2) {
            latitudes.push_back({theta, -1});
            latitudes.push_back({theta, 1});
        } else {
            const float tag = !split ? 0.0f : (r < rings / 2 ? -1.0f : 1.0f);
            latitudes.push_back({theta, tag});
        }
    }
    for (const auto& [theta, tag] : latitudes) {
        const float y = -std::cos(theta);
        const float radius = std::sin(theta);
        // The last column repeats the first after a full turn, hence segments + 1 vertices per
        // ring.
        for (int s = 0; s <= segments; ++s) {
            const float phi = 2 * Pi * static_cast<float>(s) / static_cast<float>(segments);
            const Vector3 n(radius * std::cos(phi), y, radius * std::sin(phi));
            mesh.Vertices.push_back({n * 0.5f, n, tag});
        }
    }
    const int columns = segments + 1;
    for (std::size_t r = 0; r + 1 < latitudes.size(); ++r) {
        for (int s = 0; s < segments; ++s) {
            // With 20 segments a ring has 21 columns, so ring 1, segment 0 gives a = 21, b = 22, c
            // = 42, d = 43.
            const auto a = static_cast<std::uint16_t>(r * columns + s);
            const auto b = static_cast<std::uint16_t>(a + 1);
            const auto c = static_cast<std::uint16_t>(a + columns);
            const auto d = static_cast<std::uint16_t>(c + 1);
            // Going up a ring and along +phi (toward +z from +x) winds counter-clockwise seen from
            // outside in right-handed terms when taken as a, c, d / a, d, b.
            mesh.Indices.insert(mesh.Indices.end(), {a, c, d, a, d, b});
        }
    }
    return mesh;
}

// A cylinder (topRadius 0.5) or a cone (topRadius 0) with its axis along y.
MeshData Round(int segments, float topRadius) {
    MeshData mesh;
    // Tilts the side normal: 0 leaves a cylinder's horizontal, 0.5 gives a cone (1, 0.5) before
    // normalising, at right angles to its side (-0.5, 1).
    const float slope = 0.5f - topRadius;  // radius lost over the unit height
    for (int s = 0; s <= segments; ++s) {
        const float phi = 2 * Pi * static_cast<float>(s) / static_cast<float>(segments);
        const Vector3 radial(std::cos(phi), 0, std::sin(phi));
        const Vector3 normal = Vec3::Normalize(radial + Vector3(0, slope, 0));
        mesh.Vertices.push_back({radial * 0.5f + Vector3(0, -0.5f, 0), normal, 0});
        mesh.Vertices.push_back({radial * topRadius + Vector3(0, 0.5f, 0), normal, 0});
    }
    for (int s = 0; s < segments; ++s) {
        const auto a = static_cast<std::uint16_t>(2 * s);
        const auto b = static_cast<std::uint16_t>(a + 1), c = static_cast<std::uint16_t>(a + 2),
                   d = static_cast<std::uint16_t>(a + 3);
        // Bottom and top vertices alternate, so a and c are on the base, b and d on top. On a cone
        // b and d coincide and this triangle would have no area.
        if (topRadius > 0)
            mesh.Indices.insert(mesh.Indices.end(), {a, b, d});  // nothing at an apex
        mesh.Indices.insert(mesh.Indices.end(), {a, d, c});
    }
    // Discs get rim vertices of their own, because those of the side carry outward normals.
    auto disc = [&](float y, float radius, Vector3 normal) {
        const auto centre = static_cast<std::uint16_t>(mesh.Vertices.size());
        mesh.Vertices.push_back({{0, y, 0}, normal, 0});
        for (int s = 0; s <= segments; ++s) {
            const float phi = 2 * Pi * static_cast<float>(s) / static_cast<float>(segments);
            mesh.Vertices.push_back(
                {{radius * std::cos(phi), y, radius * std::sin(phi)}, normal, 0});
        }
        for (int s = 0; s < segments; ++s) {
            const auto p = static_cast<std::uint16_t>(centre + 1 + s);
            const auto q = static_cast<std::uint16_t>(p + 1);
            // Rising phi turns from +x to +z, whose cross product points down, so the upper disc
            // needs p and q swapped.
            if (normal.y > 0) {
                mesh.Indices.insert(mesh.Indices.end(), {centre, q, p});
            } else {
                mesh.Indices.insert(mesh.Indices.end(), {centre, p, q});
            }
        }
    };
    disc(-0.5f, 0.5f, {0, -1, 0});
    if (topRadius > 0)
        disc(0.5f, topRadius, {0, 1, 0});
    return mesh;
}

}  // namespace

MeshData BuildPrimitive(PrimitiveShape shape) {
    switch (shape) {
        case PrimitiveShape::Box:
            return Box();
        case PrimitiveShape::Sphere:
            return Sphere(14, 20, false);
        case PrimitiveShape::Capsule:
            return Sphere(14, 20, true);
        case PrimitiveShape::Cylinder:
            return Round(20, 0.5f);
        case PrimitiveShape::Cone:
            return Round(20, 0.0f);
        case PrimitiveShape::Plane:
            return Plane();
    }
    // Reached only by a value outside the cases above.
    return Box();
}

float CapsuleCapScale(Vector3 scale) {
    const float width = std::max(std::abs(scale.x), std::abs(scale.z));
    const float height = std::abs(scale.y);
    // A scale of (1, 2, 1) gives 0.5: caps 0.25 high locally are 0.5 high in the world, equal to
    // the radius across.
    if (height <= 1e-6f || width >= height)
        return 1;
    return width / height;
}

}  // namespace render
