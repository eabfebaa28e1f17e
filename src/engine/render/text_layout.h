#pragma once
// Lays a label's text out in its rectangle: rich-text runs (engine/ui/rich_text.h) become glyph and
// inline-picture quads, lines wrap at spaces when wider than the rectangle, and the block is
// aligned as the label asks. Coordinates are the rectangle's own (canvas units, y up). Used for UI
// texts and, with an unbounded rectangle, for text drawn in the world.

#include <string_view>
#include <vector>

#include "engine/render/font_atlas.h"
#include "engine/render/sprite_atlas.h"
#include "platform/ui_graphics.h"
#include "platform/ui_layout.h"

namespace render {

struct TextQuad {
    Rect Area;             // where it is drawn
    Rect Uv;               // in the font atlas, or in the sprite atlas for a picture
    bool Picture = false;  // an inline picture (drawn in its own colours)
};

struct TextBlock {
    std::vector<TextQuad> Quads;
    Rect Bounds;        // the box of the laid-out lines
    float Scale = 1;    // how much best fit shrank the text (1: not at all)
    int LineCount = 0;  // lines after wrapping
};

struct TextStyle {
    float FontSize = 36;
    TextAlignment Alignment = TextAlignment::MiddleCenter;
    bool RichText = true;
    bool Wrap = true;      // break lines at spaces to stay inside the rectangle's width
    bool BestFit = false;  // shrink (never grow) so the block fits the rectangle
};

TextBlock LayoutText(std::string_view text, const TextStyle& style, const Rect& rect,
                     FontAtlas& font, const SpriteAtlas& sprites);

}  // namespace render
