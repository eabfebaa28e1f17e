#pragma once
// A sprite sheet: the JSON text that names the pictures of the sprite atlas and tells how each is
// painted, in the order that numbers them (the first is picture 0).
//
//   {"colours": {"gold": "#F5B300", "glass": [1, 1, 1, 0.7]},
//    "shapes": {"drop": {"union": [{"circle": [0.5, 0.4, 0.2]}, {"box": [0.5, 0.6, 0.1, 0.2]}]}},
//    "sprites": [
//      {"name": "badge", "paint": [
//         {"fill": {"circle": [0.5, 0.5, 0.44]}, "colour": "gold"},
//         {"fill": {"shift": {"shape": "drop"}, "by": [0, -0.03]}, "colour": "#C98A00"},
//         {"glow": [0.5, 0.5, 0.5], "colour": "glass", "power": 1.6}]},
//      {"name": "panel", "border": 44, "shapes": {...}, "paint": [...]}]}
//
// Coordinates are in the cell (0..1 each way, y up). A colour is "#RRGGBB", "#RRGGBBAA", a name
// from "colours" (whose colours are written out), or [r, g, b] / [r, g, b, a] in 0..1. A shape is
// an object of one of these kinds:
//   {"circle": [x, y, r]}             {"ellipse": [x, y, rx, ry]}
//   {"box": [x, y, halfX, halfY]}     {"box": [x, y, halfX, halfY, cornerRadius]}
//   {"segment": [ax, ay, bx, by, r]}  {"polygon": [[x, y], ...]}   (three points or more)
//   {"star": [x, y, outer, inner, tips]}    {"gear": [x, y, outer, inner, teeth]}
//   {"heart": [x, y, scale]}          {"above": y}   {"below": y}   (half-planes)
//   {"union": [shape, ...]}  {"intersect": [shape, ...]}  {"subtract": [shape, cut, ...]}
//   {"outline": shape, "width": w}    {"shift": shape, "by": [dx, dy]}
//   {"shape": "name"}                 (from the sprite's own "shapes", else the sheet's)
// A paint step fills a shape ("fill") or lays a soft disc ("glow": [x, y, radius], with "power",
// default 1). "border" gives a picture sliced borders of that many pixels on every side.
//
// Nothing in a sheet can stop the game: every problem is reported (with the picture and step it is
// in) and the picture concerned is left empty, keeping its name and number.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/sprite_paint.h"

namespace render {

struct SpriteRecipe {
    std::string Name;  // lower case; empty for an entry without a usable name
    float Border = 0;  // sliced border in pixels on every side
    std::vector<std::function<void(Painter&)>> Steps;
};

struct SpriteSheet {
    std::vector<SpriteRecipe> Sprites;
    std::vector<std::string> Problems;
};

// Reads "#RRGGBB" or "#RRGGBBAA"; false (and `out` untouched) for anything else.
bool ParseHexColour(std::string_view text, Color& out);

// Reads a sheet. At most `capacity` pictures are kept; more is a problem.
SpriteSheet ReadSpriteSheet(std::string_view text, int capacity);

}  // namespace render
