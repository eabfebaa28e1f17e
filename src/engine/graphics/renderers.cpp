// Renderers and lights: their fields, and their names for scene files.

#include "platform/graphics.h"

REGISTER_COMPONENT(MeshRenderer);
REGISTER_COMPONENT(SpriteRenderer);
REGISTER_COMPONENT(SkinnedMeshRenderer);
REGISTER_COMPONENT(TextMesh);
REGISTER_COMPONENT(Light);

void Renderer::Fields(FieldVisitor& f) {
    f("Color", color_);
}

void MeshRenderer::Fields(FieldVisitor& f) {
    // An override replaces the base version, so without this call Color would no longer be visited
    // for meshes; the other renderers below do the same.
    Renderer::Fields(f);
    f("Shape", shape_);
}

void SpriteRenderer::Fields(FieldVisitor& f) {
    Renderer::Fields(f);
    f("Sprite", sprite_);
    f("Size", size_);
    f("FlipX", flipX_);
    f("FlipY", flipY_);
    f("SortingOrder", sortingOrder_);
}

void SkinnedMeshRenderer::Fields(FieldVisitor& f) {
    Renderer::Fields(f);
    f("Model", model_);
    f("Bones", bones_);
    f("RootBone", rootBone_);
}

void TextMesh::Fields(FieldVisitor& f) {
    Renderer::Fields(f);
    f("Text", text_);
    f("FontSize", fontSize_);
    f("Bold", bold_);
    f("SortingOrder", sortingOrder_);
}

// Light does not go through Renderer::Fields: it visits a Color of its own, so a field added to
// Renderer does not show up on lights.
void Light::Fields(FieldVisitor& f) {
    f("Type", type_);
    f("Color", color_);
    f("Intensity", intensity_);
    f("Range", range_);
}
