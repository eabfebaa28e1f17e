#pragma once
// The user interface as triangles in screen pixels, built from the UI layer's draw list (canvases
// in sort order, graphics in hierarchy order): images with their sprite, slicing and fill, texts
// with rich text, outlines behind their graphic, canvas-group alpha (in each graphic's draw colour)
// and clipping by RectMask2D. An image whose sprite is "camera:<object name>" shows what that
// camera sees; the renderer draws such cameras into textures first.

#include <string>
#include <vector>

#include "engine/render/font_atlas.h"
#include "engine/render/sprite_atlas.h"
#include "engine/ui/ui_system.h"

namespace render {

inline constexpr std::string_view CameraSpritePrefix = "camera:";

struct UiVertex {
    Vector2 Position{0, 0};  // pixels, origin bottom-left
    Vector2 Uv{0, 0};
    Vector4 Colour{1, 1, 1, 1};  // premultiplied
    float Mode = 0;  // 0 sprite atlas, 1 font, 2 a camera's picture, 3 a sprite's silhouette
    Vector4 Clip{-1e9f, -1e9f, 1e9f, 1e9f};  // pixels outside (x0, y0, x1, y1) are not drawn
};

// A run of vertices drawn with one texture set: the atlases, or one camera's picture.
struct UiBatch {
    std::size_t First = 0, Count = 0;
    std::string Camera;  // empty: the atlases
};

// A camera whose picture an image shows, and the size in pixels it is shown at.
struct CameraImage {
    std::string Camera;
    int Width = 0, Height = 0;
};

struct UiDraw {
    std::vector<UiVertex> Vertices;  // triangles
    std::vector<UiBatch> Batches;
    std::vector<CameraImage> CameraImages;
};

void BuildUi(const std::vector<ui::DrawItem>& items, FontAtlas& font, const SpriteAtlas& sprites,
             UiDraw& out);

}  // namespace render
