#pragma once
// The built-in pictures (the game ships no art): each is painted procedurally, once, into one RGBA
// atlas of 128 x 128 pixel cells, with premultiplied alpha and rows bottom-up (row 0 is the bottom,
// as a GL texture expects). Images, sprite renderers and the inline <sprite=N> tag of texts name
// them; N counts in the order below, so picture 0 is the coin (the currency).
//
//   0 coin         1 key           2 lock          3 hive          4 heart         5 star
//   6 bee          7 skull         8 check         9 cross        10 arrow        11 circle
//  12 ring        13 rounded      14 rounded_outline 15 button    16 hand         17 video
//  18 gift        19 crown        20 lightning    21 trophy       22 gear         23 sound_on
//  24 sound_off   25 vibrate_on   26 vibrate_off  27 play         28 pause        29 home
//  30 refresh     31 shop         32 dot          33 emoji_happy  34 emoji_laugh  35 emoji_love
//  36 emoji_shock 37 emoji_angry  38 emoji_cry    39 emoji_dead   40 emoji_cool   41 target
//  42 chest       43 hotdog       44 glow         45 shadow       46 pill         47 triangle
//  48 sting       49 wing         50 lock_open    51 settings
//
// White-ish pictures (circle, ring, rounded, rounded_outline, button, pill, triangle, dot, arrow,
// glow, the icons) are meant to be tinted by the image's colour; the others carry their own
// colours. "rounded", "rounded_outline", "button" and "pill" have borders for sliced images.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/ui_layout.h"

namespace render {

struct SpriteInfo {
    std::string Name;
    int Index = 0;
    Rect Uv;               // texture coordinates of the picture in the atlas (0..1, y up)
    Vector2 Pixels{0, 0};  // the picture's size in pixels
    // Borders for sliced drawing in pixels (left, bottom, right, top); zero when not sliceable.
    Vector4 Border{0, 0, 0, 0};
};

class SpriteAtlas {
public:
    static constexpr int Size = 1024;  // the atlas is Size x Size pixels
    static constexpr int Cell = 128;   // one picture's cell

    SpriteAtlas();  // paints every picture

    // RGBA bytes, premultiplied alpha, Size * Size * 4, row 0 at the bottom.
    const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
    // The picture of that name (case-insensitive), or nullptr.
    const SpriteInfo* Find(std::string_view name) const;
    // Picture number `index` in the inline-sprite order, or nullptr.
    const SpriteInfo* At(int index) const;
    const std::vector<SpriteInfo>& Sprites() const { return sprites_; }
    // Texture coordinates of a fully white, opaque texel (for plain rectangles and lines).
    Vector2 WhiteUv() const { return whiteUv_; }
    // The premultiplied RGBA of one atlas pixel (x, y from the bottom-left); for tests.
    Vector4 PixelAt(int x, int y) const;

private:
    std::vector<std::uint8_t> pixels_;
    std::vector<SpriteInfo> sprites_;
    Vector2 whiteUv_{0, 0};
};

}  // namespace render
