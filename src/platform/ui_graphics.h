#pragma once
// Things drawn on a canvas (images and texts), the effects and groups that modify them, and
// clipping.
//
// A graphic draws over its object's RectTransform rectangle, tinted by its colour. Drawing order is
// hierarchy pre-order within a canvas (a parent before its children, earlier siblings before later
// ones; later is on top), canvases by sort order. A graphic with RaycastTarget set receives pointer
// hits over its whole rectangle, whatever its colour, alpha or fill (see platform/ui_controls.h).

#include <string>
#include <string_view>

#include "platform/fields.h"
#include "platform/math.h"
#include "platform/scene.h"

class Canvas;
class RectTransform;

// Base of every drawn element.
class Graphic : public Component {
public:
    Color GetColor() const { return color_; }
    void SetColor(Color color) { color_ = color; }
    float Alpha() const { return color_.a; }
    void SetAlpha(float alpha) { color_.a = alpha; }  // keeps red, green and blue
    // Whether the pointer hit test sees this graphic (default true).
    bool RaycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool value) { raycastTarget_ = value; }

    RectTransform* GetRectTransform() const;  // the rectangle drawn over; nullptr without one
    // The canvas this graphic draws on (the nearest enclosing one), or nullptr outside any canvas.
    Canvas* GetCanvas() const;
    // Colour alpha times the alpha of every enclosing, enabled canvas group (stopping after a group
    // that ignores parent groups).
    float EffectiveAlpha() const;
    // The colour the renderer uses: colour times the control tint (see Button), alpha effective.
    Color DrawColor() const;
    // A multiplier set by a control that owns this graphic (a button's pressed or disabled look).
    Color Tint() const { return tint_; }
    void SetTint(Color tint) { tint_ = tint; }

    void Fields(FieldVisitor& f) override;

protected:
    Color color_ = Color::White();
    bool raycastTarget_ = true;
    Color tint_ = Color::White();
};

enum class ImageType { Simple, Sliced, Tiled, Filled };
inline EnumNameList EnumNames(ImageType) {
    return {{"Simple", 0}, {"Sliced", 1}, {"Tiled", 2}, {"Filled", 3}};
}

enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
inline EnumNameList EnumNames(FillMethod) {
    return {
        {"Horizontal", 0}, {"Vertical", 1}, {"Radial90", 2}, {"Radial180", 3}, {"Radial360", 4}};
}

// Fill origins, by fill method (Image::FillOrigin is a plain int).
enum class OriginHorizontal { Left = 0, Right = 1 };
enum class OriginVertical { Bottom = 0, Top = 1 };
enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

// A sprite (by its name in the sprite atlas) drawn over the rectangle. A filled image draws only a
// fraction of itself, cropped, not squashed:
//   horizontal: from the left (origin 0) or right (1) edge, FillAmount of the width;
//   vertical: from the bottom (0) or top (1) edge;
//   radial 360: the wedge around the centre starting at the midpoint of the origin edge
//     (bottom 0, right 1, top 2, left 3) and sweeping FillAmount * 360 degrees, clockwise on screen
//     by default; angles are measured in normalised rectangle coordinates, so a 12.5% fill from the
//     top ends exactly at the top-right corner of any rectangle.
// The fill changes drawing only: the whole rectangle still receives pointer hits.
class Image final : public Graphic {
public:
    const std::string& Sprite() const { return sprite_; }  // empty: a plain coloured rectangle
    void SetSprite(std::string_view sprite) { sprite_ = std::string(sprite); }
    ImageType Type() const { return type_; }
    void SetType(ImageType type) { type_ = type; }
    FillMethod GetFillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod method) { fillMethod_ = method; }
    int FillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(int origin) { fillOrigin_ = origin; }
    bool FillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool clockwise) { fillClockwise_ = clockwise; }
    float FillAmount() const;          // in [0, 1]
    void SetFillAmount(float amount);  // clamped to [0, 1]
    bool PreserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool value) { preserveAspect_ = value; }

    void Fields(FieldVisitor& f) override;

private:
    std::string sprite_;
    ImageType type_ = ImageType::Simple;
    FillMethod fillMethod_ = FillMethod::Radial360;
    int fillOrigin_ = 0;
    bool fillClockwise_ = true;
    float fillAmount_ = 1;
    bool preserveAspect_ = false;
};

enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};
inline EnumNameList EnumNames(TextAlignment) {
    return {{"UpperLeft", 0},  {"UpperCenter", 1},  {"UpperRight", 2},
            {"MiddleLeft", 3}, {"MiddleCenter", 4}, {"MiddleRight", 5},
            {"LowerLeft", 6},  {"LowerCenter", 7},  {"LowerRight", 8}};
}

// A text label. With rich text on (the default) the string may hold line breaks ("\n"),
// <size=N>...</size> (N in points = canvas units; also N%, +N, -N relative to FontSize, and Nem)
// and <sprite=N> (inline picture N of the default sprite sheet, sized to the current font size).
// Tag names are case-insensitive; unknown or malformed tags are drawn as they are written.
// GetText() returns the string as it was set, tags included.
class Text final : public Graphic {
public:
    const std::string& GetText() const { return text_; }
    void SetText(std::string_view text) { text_ = std::string(text); }
    const std::string& Font() const { return font_; }  // font asset name; empty: the default font
    void SetFont(std::string_view font) { font_ = std::string(font); }
    float FontSize() const { return fontSize_; }
    void SetFontSize(float size) { fontSize_ = size; }
    TextAlignment Alignment() const { return alignment_; }
    void SetAlignment(TextAlignment alignment) { alignment_ = alignment; }
    bool RichText() const { return richText_; }
    void SetRichText(bool value) { richText_ = value; }
    // Shrinks the text to fit its rectangle when drawn (never grows it past FontSize).
    bool BestFit() const { return bestFit_; }
    void SetBestFit(bool value) { bestFit_ = value; }

    void Fields(FieldVisitor& f) override;

private:
    std::string text_;
    std::string font_;
    float fontSize_ = 36;
    TextAlignment alignment_ = TextAlignment::MiddleCenter;
    bool richText_ = true;
    bool bestFit_ = false;
};

// Draws the graphic on its object a second time, in EffectColor, offset by EffectDistance in the
// four diagonal directions, behind it: a frame. Visual only; switch it with SetEnabled.
class Outline final : public Component {
public:
    Color EffectColor() const { return effectColor_; }
    void SetEffectColor(Color color) { effectColor_ = color; }
    Vector2 EffectDistance() const { return effectDistance_; }
    void SetEffectDistance(Vector2 distance) { effectDistance_ = distance; }
    // Whether the outline's alpha is multiplied by the graphic's (default true).
    bool UseGraphicAlpha() const { return useGraphicAlpha_; }
    void SetUseGraphicAlpha(bool value) { useGraphicAlpha_ = value; }

    void Fields(FieldVisitor& f) override;

private:
    Color effectColor_{0, 0, 0, 0.5f};
    Vector2 effectDistance_{1, -1};
    bool useGraphicAlpha_ = true;
};

// Affects the whole subtree below its object while enabled:
// - Alpha multiplies the drawn alpha of every graphic below (visual only: alpha 0 still blocks
// hits);
// - Interactable false makes every control below non-interactable (no clicks; hits still blocked);
// - BlocksRaycasts false hides the subtree from the pointer, which reaches what lies behind;
// - IgnoreParentGroups stops the effect of groups further up at this one.
class CanvasGroup final : public Component {
public:
    float Alpha() const;         // in [0, 1]
    void SetAlpha(float alpha);  // clamped to [0, 1]
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool value) { interactable_ = value; }
    bool BlocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool value) { blocksRaycasts_ = value; }
    bool IgnoreParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool value) { ignoreParentGroups_ = value; }

    void Fields(FieldVisitor& f) override;

private:
    float alpha_ = 1;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

// Clips everything below its object to its own rectangle, for drawing and for pointer hits
// (a scroll view's viewport).
class RectMask2D final : public Component {};
