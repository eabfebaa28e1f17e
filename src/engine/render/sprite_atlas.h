#pragma once
// The pictures of sprites, images and the inline <sprite=N> tag of texts, painted once from the
// content's sprite sheet (SheetAsset in the assets folder; see sprite_sheet.h) into one RGBA atlas
// of 128 x 128 pixel cells, with premultiplied alpha and rows bottom-up (row 0 is the bottom, as a
// GL texture expects). N counts in the sheet's order. The last cell is solid white, for plain
// rectangles and lines, whatever the sheet holds.
//
// Painting takes a while; FromAssets can keep what it painted, mipmaps included, in a cache file
// (atlas_cache.h) keyed by the sheet's text and the painter's build, and read it at the next start.

#include <cstdint>
#include <optional>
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
    // How many pictures fit beside the white cell.
    static constexpr int Capacity = (Size / Cell) * (Size / Cell) - 1;
    // The sheet the game's pictures come from, relative to the assets folder.
    static constexpr const char* SheetAsset = "art/sprites.json";

    SpriteAtlas();  // no pictures: the white cell only
    // Paints the pictures of a sprite sheet's text; its problems are logged as errors and kept.
    explicit SpriteAtlas(std::string_view sheet);
    // The pictures of SheetAsset in the assets folder; none (logged) when it cannot be read. With
    // a `cacheFile` (a path as Storage takes it), read from there when it holds the same sheet
    // painted by this build, else painted and written there (a failure to write is logged).
    static SpriteAtlas FromAssets(std::string_view cacheFile = {});

    // RGBA bytes, premultiplied alpha, Size * Size * 4, row 0 at the bottom.
    const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
    // The picture of that name (case-insensitive), or nullptr.
    const SpriteInfo* Find(std::string_view name) const;
    // Picture number `index` in the sheet's order, or nullptr.
    const SpriteInfo* At(int index) const;
    const std::vector<SpriteInfo>& Sprites() const { return sprites_; }
    // What was wrong with the sheet, one line per problem (each also logged).
    const std::vector<std::string>& Problems() const { return problems_; }
    // Texture coordinates of a fully white, opaque texel (for plain rectangles and lines).
    Vector2 WhiteUv() const { return whiteUv_; }
    // The premultiplied RGBA of one atlas pixel (x, y from the bottom-left); for tests.
    Vector4 PixelAt(int x, int y) const;
    // The smaller levels of the mipmap chain, Size / 2 pixels square down to 1, each the box
    // filtered average of the one before (made on first use).
    const std::vector<std::vector<std::uint8_t>>& MipLevels() const;
    // Whether this atlas was read from a cache file rather than painted.
    bool FromCache() const { return fromCache_; }

private:
    void PaintWhiteCell();
    static std::uint64_t CacheKey(std::string_view sheet);
    static std::optional<SpriteAtlas> ReadCache(std::string_view path, std::uint64_t key);
    void WriteCache(std::string_view path, std::uint64_t key) const;

    std::vector<std::uint8_t> pixels_;
    mutable std::vector<std::vector<std::uint8_t>> mips_;
    bool fromCache_ = false;
    std::vector<SpriteInfo> sprites_;
    std::vector<std::string> problems_;
    Vector2 whiteUv_{0, 0};
};

}  // namespace render
