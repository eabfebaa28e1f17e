#pragma once
// Things drawn in the 3D world: renderers, lights, effects, animation and post-processing. These
// components are data (set by scene and template files through their fields) plus the little
// behaviour that playback needs; the renderer reads them every frame and draws what they describe.
// Visibility follows the engine's usual rule: a renderer draws while it is enabled and its object
// is active in the hierarchy. Sizes are in world units before the object's scale.
//
// This header is the one to include; it brings the effect, animation and post-processing headers:
//   platform/graphics_effects.h    particle effects and trails
//   platform/graphics_animation.h  animation controllers
//   platform/graphics_post.h       the post-processing volume and its overrides

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/fields.h"
#include "platform/graphics_animation.h"
#include "platform/graphics_effects.h"
#include "platform/graphics_post.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/scene.h"

// Base of everything that draws a shape in the world, tinted by its colour.
class Renderer : public Component {
public:
    Color GetColor() const { return color_; }
    void SetColor(Color color) { color_ = color; }
    // Whether the renderer draws this frame: enabled and its object active in the hierarchy.
    bool IsVisible() const { return IsActiveAndEnabled(); }

    void Fields(FieldVisitor& f) override;

protected:
    Color color_ = Color::White();
};

// The built-in shapes a mesh renderer draws. Each fills the cube from -0.5 to 0.5 on every local
// axis (the cone's apex points along +y, its base lies at y = -0.5), except the plane, a 1 x 1
// square in the local x-z plane facing +y.
enum class PrimitiveShape { Box, Sphere, Capsule, Cylinder, Cone, Plane };
inline EnumNameList EnumNames(PrimitiveShape) {
    return {{"Box", 0}, {"Sphere", 1}, {"Capsule", 2}, {"Cylinder", 3}, {"Cone", 4}, {"Plane", 5}};
}

// Draws one built-in shape at its object's transform.
class MeshRenderer final : public Renderer {
public:
    PrimitiveShape Shape() const { return shape_; }
    void SetShape(PrimitiveShape shape) { shape_ = shape; }

    void Fields(FieldVisitor& f) override;

private:
    PrimitiveShape shape_ = PrimitiveShape::Box;
};

// Draws a sprite (by its name in the sprite atlas) on a quad in the object's local x-y plane,
// facing -z, centred on the object.
class SpriteRenderer final : public Renderer {
public:
    const std::string& Sprite() const { return sprite_; }  // empty: draws nothing
    void SetSprite(std::string_view sprite) { sprite_ = std::string(sprite); }
    Vector2 Size() const { return size_; }  // width and height of the quad
    void SetSize(Vector2 size) { size_ = size; }
    bool FlipX() const { return flipX_; }  // mirrors the picture left to right
    void SetFlipX(bool flip) { flipX_ = flip; }
    bool FlipY() const { return flipY_; }  // mirrors the picture top to bottom
    void SetFlipY(bool flip) { flipY_ = flip; }
    // Draw order among sprites and texts at the same depth: higher draws later (on top).
    int SortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }

    void Fields(FieldVisitor& f) override;

private:
    std::string sprite_;
    Vector2 size_{1, 1};
    bool flipX_ = false;
    bool flipY_ = false;
    int sortingOrder_ = 0;
};

// A model deformed by a skeleton: each bone is a transform, and the model follows them. Several
// renderers may share one skeleton (an extra piece of clothing takes a character's bone list).
class SkinnedMeshRenderer final : public Renderer {
public:
    // The model's name in the content (a character, skin or hive model); the renderer builds its
    // shape from it.
    const std::string& Model() const { return model_; }
    void SetModel(std::string_view model) { model_ = std::string(model); }
    // The bones in the model's order. Bones that have been destroyed stay in the list as empty
    // references; the renderer skips them.
    const std::vector<Ref<Transform>>& Bones() const { return bones_; }
    void SetBones(std::vector<Ref<Transform>> bones) { bones_ = std::move(bones); }
    Transform* RootBone() const { return rootBone_.Get(); }  // the skeleton's root; may be empty
    void SetRootBone(Transform* root) { rootBone_ = root; }

    void Fields(FieldVisitor& f) override;

private:
    std::string model_;
    std::vector<Ref<Transform>> bones_;
    Ref<Transform> rootBone_;
};

// A line of text drawn in the world, centred on its object, in the local x-y plane, read from the
// -z side.
class TextMesh final : public Renderer {
public:
    const std::string& GetText() const { return text_; }
    void SetText(std::string_view text) { text_ = std::string(text); }
    float FontSize() const { return fontSize_; }  // height of a line
    void SetFontSize(float size) { fontSize_ = size; }
    bool Bold() const { return bold_; }
    void SetBold(bool bold) { bold_ = bold; }
    int SortingOrder() const { return sortingOrder_; }  // as for SpriteRenderer
    void SetSortingOrder(int order) { sortingOrder_ = order; }

    void Fields(FieldVisitor& f) override;

private:
    std::string text_;
    float fontSize_ = 1;
    bool bold_ = false;
    int sortingOrder_ = 0;
};

// How a light shines.
enum class LightType { Directional, Point };
inline EnumNameList EnumNames(LightType) {
    return {{"Directional", 0}, {"Point", 1}};
}

// A light. A directional light shines along its object's forward axis everywhere; a point light
// shines from its object's position up to Range.
class Light final : public Component {
public:
    LightType Type() const { return type_; }
    void SetType(LightType type) { type_ = type; }
    Color GetColor() const { return color_; }
    void SetColor(Color color) { color_ = color; }
    float Intensity() const { return intensity_; }  // multiplies the colour; 0 is dark
    void SetIntensity(float intensity) { intensity_ = intensity; }
    float Range() const { return range_; }  // point lights only
    void SetRange(float range) { range_ = range; }

    void Fields(FieldVisitor& f) override;

private:
    LightType type_ = LightType::Directional;
    Color color_{1.0f, 0.96f, 0.84f, 1.0f};
    float intensity_ = 1;
    float range_ = 10;
};
