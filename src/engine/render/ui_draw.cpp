/*
 * Turns a list of UI graphics into clipped, premultiplied triangles, batched by the texture they
 * need. BuildUi empties the output and passes the graphics one by one to a Builder, which keeps
 * the current graphic's matrix and clip box as state for its vertices. List order is paint order,
 * so outline copies are emitted before the graphic they lie behind. A batch must be opened before
 * vertices are added, because a vertex is counted in the last batch.
 */
#include "engine/render/ui_draw.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include <glm/mat4x4.hpp>

#include "engine/render/text_layout.h"
#include "engine/ui/ui_geometry.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace render {
namespace {

// (1, 0.5, 0) at alpha 0.5 becomes (0.5, 0.25, 0, 0.5), the form UiVertex::Colour holds.
Vector4 Premultiplied(Color c) {
    return {c.r * c.a, c.g * c.a, c.b * c.a, c.a};
}

// The clip rectangle of every RectMask2D above (or on) an element, in pixels.
Vector4 ClipOf(const Graphic& graphic) {
    // Starts practically unbounded and each mask can only narrow it. Masks that do not overlap
    // leave an inverted box, which makes Builder::Graphic skip the element.
    Vector4 clip(-1e9f, -1e9f, 1e9f, 1e9f);
    for (const Transform* t = &graphic.GetTransform(); t; t = t->Parent()) {
        const GameObject& o = t->GetGameObject();
        const RectMask2D* mask = o.GetComponent<RectMask2D>();
        const RectTransform* rect = o.GetComponent<RectTransform>();
        if (!mask || !mask->Enabled() || !rect)
            continue;
        // Takes the axis-aligned box around the corners, so a rotated mask clips to its bounds and
        // not to its slanted shape.
        const auto corners = rect->GetWorldCorners();
        float x0 = corners[0].x, y0 = corners[0].y, x1 = x0, y1 = y0;
        for (const Vector3& c : corners) {
            x0 = std::min(x0, c.x);
            y0 = std::min(y0, c.y);
            x1 = std::max(x1, c.x);
            y1 = std::max(y1, c.y);
        }
        clip = Vector4(std::max(clip.x, x0), std::max(clip.y, y0), std::min(clip.z, x1),
                       std::min(clip.w, y1));
    }
    return clip;
}

class Builder {
public:
    Builder(FontAtlas& font, const SpriteAtlas& sprites, UiDraw& out)
        : font_(font), sprites_(sprites), out_(out) {}

    // Sets matrix_ and clip_ before anything is drawn, as Vertex reads both. Graphics other than
    // Image and Text add nothing. The parameter is written ::Graphic because inside the class the
    // plain name means this method.
    void Graphic(const ::Graphic& g) {
        const RectTransform* rect = g.GetRectTransform();
        if (!rect)
            return;
        matrix_ = g.GetTransform().LocalToWorldMatrix();
        clip_ = ClipOf(g);
        if (clip_.x >= clip_.z || clip_.y >= clip_.w)
            return;
        const Rect local = rect->GetRect();
        const Color colour = g.DrawColor();
        const Outline* outline = g.GetComponent<Outline>();
        const bool outlined = outline && outline->Enabled();
        if (const auto* image = dynamic_cast<const Image*>(&g)) {
            if (outlined) {
                ForOutline(*outline, colour, [&](Vector2 offset, Color tint) {
                    DrawImage(*image, local, tint, offset, true);
                });
            }
            DrawImage(*image, local, colour, Vector2(0), false);
        } else if (const auto* text = dynamic_cast<const Text*>(&g)) {
            if (text->GetText().empty())
                return;
            TextStyle style;
            style.FontSize = text->FontSize();
            style.Alignment = text->Alignment();
            style.RichText = text->RichText();
            style.BestFit = text->BestFit();
            // Laid out once; the outline copies and the text itself share the block and differ
            // only in offset and colour.
            const TextBlock block = LayoutText(text->GetText(), style, local, font_, sprites_);
            if (outlined) {
                ForOutline(*outline, colour, [&](Vector2 offset, Color tint) {
                    DrawText(block, tint, offset, true);
                });
            }
            DrawText(block, colour, Vector2(0), false);
        }
    }

private:
    // Calls `draw` once per diagonal: a distance of (1, -1) gives (1, -1), (1, 1), (-1, -1) and
    // (-1, 1). Offsets are in the graphic's own units, since Vertex applies the matrix later.
    template <class Draw>
    void ForOutline(const Outline& outline, Color graphic, Draw draw) {
        Color tint = outline.EffectColor();
        if (outline.UseGraphicAlpha())
            tint.a *= graphic.a;
        if (tint.a <= 0)
            return;
        const Vector2 d = outline.EffectDistance();
        for (Vector2 offset :
             {Vector2(d.x, d.y), Vector2(d.x, -d.y), Vector2(-d.x, d.y), Vector2(-d.x, -d.y)}) {
            draw(offset, tint);
        }
    }

    // Opens a batch only when the camera changes, so neighbouring graphics from the atlases share
    // one. A panel, a camera image and a label make three; joining the first and third would break
    // the paint order.
    void Batch(const std::string& camera) {
        if (out_.Batches.empty() || out_.Batches.back().Camera != camera) {
            out_.Batches.push_back({out_.Vertices.size(), 0, camera});
        }
    }

    // The clip box travels with each vertex, so graphics under different masks can still share a
    // batch.
    void Vertex(Vector2 local, Vector2 uv, Vector4 colour, float mode) {
        const glm::vec4 p = matrix_ * glm::vec4(local.x, local.y, 0, 1);
        out_.Vertices.push_back({Vector2(p.x, p.y), uv, colour, mode, clip_});
        out_.Batches.back().Count += 1;
    }

    void Quad(const Rect& area, const Rect& uv, Vector4 colour, float mode) {
        const Vector2 a(area.x, area.y), b(area.x, area.y + area.height),
            c(area.x + area.width, area.y + area.height), d(area.x + area.width, area.y);
        const Vector2 ua(uv.x, uv.y), ub(uv.x, uv.y + uv.height),
            uc(uv.x + uv.width, uv.y + uv.height), ud(uv.x + uv.width, uv.y);
        // Two triangles, a b c and a c d, where a is lower left, b upper left, c upper right and d
        // lower right.
        Vertex(a, ua, colour, mode);
        Vertex(b, ub, colour, mode);
        Vertex(c, uc, colour, mode);
        Vertex(a, ua, colour, mode);
        Vertex(c, uc, colour, mode);
        Vertex(d, ud, colour, mode);
    }

    // The picture an image shows: a sprite of the atlas, a camera, or the white texel.
    struct Source {
        Rect Uv;
        const SpriteInfo* Sprite = nullptr;
        std::string Camera;
    };

    Source SourceOf(const Image& image) {
        Source s;
        const Vector2 white = sprites_.WhiteUv();
        // A rectangle of no size on the white texel: all vertices sample one spot, so only the
        // tint shows. An unknown sprite name keeps this too.
        s.Uv = Rect{white.x, white.y, 0, 0};
        const std::string& name = image.Sprite();
        if (name.empty())
            return s;
        if (name.starts_with(CameraSpritePrefix)) {
            s.Camera = name.substr(CameraSpritePrefix.size());
            s.Uv = Rect{0, 0, 1, 1};
            return s;
        }
        if (const SpriteInfo* info = sprites_.Find(name)) {
            s.Sprite = info;
            s.Uv = info->Uv;
        } else if (Warned().insert(name).second) {
            Log::Warning("No picture named '" + name + "' (image on '" + image.Name() +
                         "'); drawn as a plain rectangle");
        }
        return s;
    }

    // Draws the image, or with `shadow` one outline copy of it. At zero alpha it returns before
    // anything is recorded, so no camera picture is requested either.
    void DrawImage(const Image& image, Rect area, Color colour, Vector2 offset, bool shadow) {
        if (colour.a <= 0)
            return;
        const Source source = SourceOf(image);
        area.x += offset.x;
        area.y += offset.y;
        // Shrinks the area to the sprite's proportions and centres it. A 200 x 100 sprite in 300 x
        // 100 becomes 200 wide and moves right by 50; in 200 x 200 it becomes 100 high and moves
        // up by 50.
        if (image.PreserveAspect() && source.Sprite && image.Type() != ImageType::Sliced) {
            const float aspect = source.Sprite->Pixels.x / source.Sprite->Pixels.y;
            if (area.width / std::max(area.height, 1e-6f) > aspect) {
                const float w = area.height * aspect;
                area.x += 0.5f * (area.width - w);
                area.width = w;
            } else {
                const float h = area.width / aspect;
                area.y += 0.5f * (area.height - h);
                area.height = h;
            }
        }
        const float mode = source.Camera.empty() ? 0.0f : 2.0f;
        // Outline copies use the atlas batch even for a camera image, because they sample the
        // white texel there.
        Batch(shadow ? std::string() : source.Camera);
        Vector4 tint = Premultiplied(colour);
        if (shadow && !source.Camera.empty()) {
            // An outline of a camera picture is its rectangle in the outline colour.
            DrawTriangles(
                ui::FillTriangles(area, Rect{sprites_.WhiteUv().x, sprites_.WhiteUv().y, 0, 0},
                                  ImageType::Simple, FillMethod::Horizontal, 0, true, 1),
                tint, 0);
            return;
        }
        if (!source.Camera.empty() && !shadow) {
            const glm::vec4 lo = matrix_ * glm::vec4(area.x, area.y, 0, 1);
            const glm::vec4 hi =
                matrix_ * glm::vec4(area.x + area.width, area.y + area.height, 0, 1);
            const int w = static_cast<int>(std::lround(std::abs(hi.x - lo.x)));
            const int h = static_cast<int>(std::lround(std::abs(hi.y - lo.y)));
            // One entry per camera, with the largest width and the largest height requested: 320 x
            // 90 and 160 x 180 together give 320 x 180.
            auto existing =
                std::find_if(out_.CameraImages.begin(), out_.CameraImages.end(),
                             [&](const CameraImage& c) { return c.Camera == source.Camera; });
            if (existing == out_.CameraImages.end()) {
                out_.CameraImages.push_back({source.Camera, w, h});
            } else {
                existing->Width = std::max(existing->Width, w);
                existing->Height = std::max(existing->Height, h);
            }
        }
        // Without a left border a sliced image goes through FillTriangles like the other types.
        if (image.Type() == ImageType::Sliced && source.Sprite && source.Sprite->Border.x > 0) {
            DrawSliced(area, *source.Sprite, tint);
            return;
        }
        DrawTriangles(
            ui::FillTriangles(area, source.Uv, image.Type(), image.GetFillMethod(),
                              image.FillOrigin(), image.FillClockwise(), image.FillAmount()),
            tint, mode);
    }

    void DrawTriangles(const std::vector<ui::FillVertex>& triangles, Vector4 tint, float mode) {
        for (const ui::FillVertex& v : triangles)
            Vertex(v.Position, v.Uv, tint, mode);
    }

    // Nine pieces: corners keep their size, edges stretch one way, the centre both ways.
    void DrawSliced(const Rect& area, const SpriteInfo& sprite, Vector4 tint) {
        const Vector4 border = sprite.Border;  // l, b, r, t in pixels = canvas units
        // One factor serves both axes, so corners keep their proportions when the borders do not
        // fit. Borders of 44 on both sides in a width of 66 give 66 / 88 = 0.75: corners of 33 and
        // no middle.
        float scale = 1;
        if (border.x + border.z > area.width)
            scale = std::min(scale, area.width / (border.x + border.z));
        if (border.y + border.w > area.height) {
            scale = std::min(scale, area.height / (border.y + border.w));
        }
        const float xs[4] = {area.x, area.x + border.x * scale,
                             area.x + area.width - border.z * scale, area.x + area.width};
        const float ys[4] = {area.y, area.y + border.y * scale,
                             area.y + area.height - border.w * scale, area.y + area.height};
        const Rect& uv = sprite.Uv;
        // The texture is cut at the unscaled border, so shrunken corners still show their whole
        // picture: 44 of 128 pixels cuts at 0.34375 and 0.65625 of the width.
        const float us[4] = {uv.x, uv.x + uv.width * border.x / sprite.Pixels.x,
                             uv.x + uv.width * (1 - border.z / sprite.Pixels.x), uv.x + uv.width};
        const float vs[4] = {uv.y, uv.y + uv.height * border.y / sprite.Pixels.y,
                             uv.y + uv.height * (1 - border.w / sprite.Pixels.y), uv.y + uv.height};
        for (int j = 0; j < 3; ++j) {
            for (int i = 0; i < 3; ++i) {
                if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0)
                    continue;
                Quad(Rect{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]},
                     Rect{us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]}, tint, 0);
            }
        }
    }

    void DrawText(const TextBlock& block, Color colour, Vector2 offset, bool shadow) {
        if (colour.a <= 0)
            return;
        Batch(std::string());
        const Vector4 tint = Premultiplied(colour);
        for (const TextQuad& q : block.Quads) {
            Rect area = q.Area;
            area.x += offset.x;
            area.y += offset.y;
            if (q.Picture) {
                // Inline pictures keep their own colours and take the text's alpha; an outline
                // copy is a silhouette in the outline colour.
                Quad(area, q.Uv, shadow ? tint : Vector4(colour.a), shadow ? 3.0f : 0.0f);
            } else {
                Quad(area, q.Uv, tint, 1);
            }
        }
    }

    FontAtlas& font_;
    const SpriteAtlas& sprites_;
    UiDraw& out_;
    // Each unknown sprite name is reported once per run.
    static std::unordered_set<std::string>& Warned() {
        // Static because each BuildUi call makes a new Builder, and the names must outlast it.
        static std::unordered_set<std::string> names;
        return names;
    }

    glm::mat4 matrix_{1.0f};
    Vector4 clip_{0, 0, 0, 0};
};

}  // namespace

void BuildUi(const std::vector<ui::DrawItem>& items, FontAtlas& font, const SpriteAtlas& sprites,
             UiDraw& out) {
    // Clearing keeps the vectors' storage, so reusing one UiDraw saves allocations.
    out.Vertices.clear();
    out.Batches.clear();
    out.CameraImages.clear();
    Builder builder(font, sprites, out);
    for (const ui::DrawItem& item : items) {
        if (item.Target)
            builder.Graphic(*item.Target);
    }
    // Drops batches opened for something that gave no triangles, such as a text without drawn
    // glyphs. The other batches' First values stay right, as an empty batch holds no vertices.
    std::erase_if(out.Batches, [](const UiBatch& b) { return b.Count == 0; });
}

}  // namespace render
