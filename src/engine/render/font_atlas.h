#pragma once
// The game's font as a signed-distance atlas: glyphs are rasterised from the TrueType file with
// stb_truetype on first use and packed into one single-channel texture, so text stays sharp at
// every size. Metrics are given per unit of font size (multiply by the size in points to get canvas
// units), with y up and the pen on the baseline.
//
// Rasterising the printable ASCII characters takes a while; Load can keep the atlas in a cache
// file (atlas_cache.h) keyed by the font file's bytes and this code's build, and read it at the
// next start. Characters met later are rasterised as they come, cached or not.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/math.h"
#include "platform/ui_layout.h"

struct stbtt_fontinfo;

namespace render {

struct Glyph {
    bool Drawn = false;  // false for blanks (space) and characters the font lacks
    Rect Uv;             // texture coordinates in the atlas (y up)
    Vector2 Min{0, 0};   // quad's lower-left corner relative to the pen, per unit size
    Vector2 Size{0, 0};  // quad's size per unit size
    float Advance = 0;   // pen advance per unit size
};

class FontAtlas {
public:
    static constexpr int Width = 2048;
    static constexpr int Height = 2048;
    static constexpr float BakeEm = 48;  // pixels per em in the atlas
    static constexpr int Padding = 5;    // distance range around each glyph, in atlas pixels
    static constexpr std::uint8_t OnEdge = 128;

    FontAtlas();
    ~FontAtlas();
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    // Reads the font file; false (and the reason in `error`) when it is missing or not a font. The
    // printable ASCII characters are rasterised at once, or, with a `cacheFile` (a path as
    // Storage takes it), read from there when it holds this font's atlas made by this build, else
    // rasterised and written there (a failure to write is logged).
    bool Load(const std::string& path, std::string& error, std::string_view cacheFile = {});
    bool Loaded() const { return !file_.empty(); }
    // Whether the last Load read the atlas from its cache file.
    bool FromCache() const { return fromCache_; }

    // The glyph of a character, rasterised now if it is new. Characters the font lacks give its
    // replacement glyph; everything gives a blank glyph when no font is loaded.
    const Glyph& Get(char32_t codepoint);
    float Kerning(char32_t left, char32_t right) const;  // per unit size

    // Line metrics per unit size: the ascender above the baseline, the descender (negative) and
    // the distance between two baselines.
    float Ascent() const { return ascent_; }
    float Descent() const { return descent_; }
    float LineHeight() const { return lineHeight_; }

    // Atlas bytes (Width * Height, row 0 at the bottom) and the rows changed since the last call
    // (first and last row, inclusive); false when nothing changed.
    const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
    bool TakeDirtyRows(int& first, int& last);

private:
    Glyph Rasterise(char32_t codepoint);
    std::uint64_t CacheKey() const;
    bool ReadCache(std::string_view path, std::uint64_t key);
    void WriteCache(std::string_view path, std::uint64_t key) const;

    std::vector<std::uint8_t> file_;
    std::unique_ptr<stbtt_fontinfo> info_;
    float scale_ = 0;  // font units to atlas pixels
    float ascent_ = 0.8f, descent_ = -0.2f, lineHeight_ = 1.2f;
    std::unordered_map<char32_t, Glyph> glyphs_;
    std::vector<std::uint8_t> pixels_;
    int shelfX_ = 1, shelfY_ = 1, shelfHeight_ = 0;
    int dirtyFirst_ = -1, dirtyLast_ = -1;
    bool full_ = false;
    bool fromCache_ = false;
};

// Decodes UTF-8 into code points; malformed bytes become U+FFFD.
std::u32string DecodeUtf8(const std::string& text);

}  // namespace render
