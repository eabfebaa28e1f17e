/*
 * Turns a TrueType font into glyphs packed in one distance-field texture, with metrics per unit of
 * font size. Load reads the file, resets the packer and fills the ASCII range, either from a cache
 * file or by calling Get for each character. Get rasterises a character once and keeps the result,
 * blank or not, until the next Load. Rasterise places bitmaps left to right on shelves stacked
 * upward and widens a range of dirty rows, which TakeDirtyRows hands over and clears so that the
 * caller can copy just those rows to its texture.
 */
#include "engine/render/font_atlas.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cstring>

#include "engine/render/atlas_cache.h"
#include "platform/log.h"
#include "platform/storage.h"

namespace render {
namespace {
constexpr std::string_view kCacheKind = "font atlas";
// The end is exclusive, which makes 95 characters. ReadCache and WriteCache both walk this range
// in order, so the cache file holds no codepoints.
constexpr char32_t kFirstBaked = 32, kEndBaked = 127;  // the printable ASCII characters
}  // namespace

// Defined here because destroying the unique_ptr needs the complete stbtt_fontinfo, which the
// header only declares.
FontAtlas::FontAtlas() = default;
FontAtlas::~FontAtlas() = default;

std::u32string DecodeUtf8(const std::string& text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the length: 0xC3 >> 5 is 6, so two bytes. A stray
        // continuation byte such as 0x80 matches no case and gives 0.
        int length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // For 0xC3 0xA9 the mask 0x1F leaves 3, and 3 << 6 | 0x29 is 0xE9.
        char32_t cp = length == 1 ? c : (c & (0x7F >> length));
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next >> 6) != 2) {
                valid = false;
                break;
            }
            cp = (cp << 6) | (next & 0x3F);
        }
        // One byte is skipped, not the whole sequence, so 0xC3 0x41 gives U+FFFD and then 'A'.
        if (!valid) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

bool FontAtlas::Load(const std::string& path, std::string& error, std::string_view cacheFile) {
    auto bytes = Storage::ReadAllBytes(path);
    if (!bytes) {
        error = "cannot read the font " + path;
        return false;
    }
    auto info = std::make_unique<stbtt_fontinfo>();
    // stb is given no length, so a file too short for a header is refused here. No member has
    // changed yet, so a failed Load keeps the previous font.
    const int offset = bytes->size() < 12 ? -1 : stbtt_GetFontOffsetForIndex(bytes->data(), 0);
    if (offset < 0 || !stbtt_InitFont(info.get(), bytes->data(), offset)) {
        error = "the font " + path + " is not a TrueType font";
        return false;
    }
    // The font info points into the file's bytes; moving the vector keeps its buffer.
    file_ = std::move(*bytes);
    info_ = std::move(info);
    const stbtt_fontinfo* font = info_.get();
    scale_ = stbtt_ScaleForMappingEmToPixels(font, BakeEm);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(font, &ascent, &descent, &gap);
    // With 2048 units per em, scale_ is 48 / 2048 and perUnit 1 / 2048, so an ascent of 1900
    // becomes about 0.93.
    const float perUnit = scale_ / BakeEm;
    ascent_ = static_cast<float>(ascent) * perUnit;
    descent_ = static_cast<float>(descent) * perUnit;
    lineHeight_ = static_cast<float>(ascent - descent + gap) * perUnit;
    pixels_.assign(static_cast<std::size_t>(Width) * Height, 0);
    glyphs_.clear();
    shelfX_ = shelfY_ = 1;
    shelfHeight_ = 0;
    dirtyFirst_ = dirtyLast_ = -1;
    full_ = false;
    fromCache_ = false;
    const std::uint64_t key = cacheFile.empty() ? 0 : CacheKey();
    // ReadCache changes members only on success; after a failure the empty atlas prepared above is
    // filled instead.
    if (!cacheFile.empty() && ReadCache(cacheFile, key))
        return true;
    for (char32_t c = kFirstBaked; c < kEndBaked; ++c)
        Get(c);
    if (!cacheFile.empty())
        WriteCache(cacheFile, key);
    return true;
}

std::uint64_t FontAtlas::CacheKey() const {
    std::uint64_t key = HashBytes(file_.data(), file_.size());
    key = HashText(__DATE__ " " __TIME__, key);  // this file's build
    const float dims[] = {static_cast<float>(Width), static_cast<float>(Height), BakeEm,
                          static_cast<float>(Padding), static_cast<float>(OnEdge)};
    return HashBytes(dims, sizeof(dims), key);
}

// The glyphs of the first characters, the shelf packer's state and the rows in use.
bool FontAtlas::ReadCache(std::string_view path, std::uint64_t key) {
    std::optional<CacheReader> in = CacheReader::Open(path, kCacheKind, key);
    if (!in)
        return false;
    std::unordered_map<char32_t, Glyph> glyphs;
    for (char32_t c = kFirstBaked; c < kEndBaked && in->Ok(); ++c) {
        Glyph g;
        g.Drawn = in->U32() != 0;
        // Braces evaluate their elements left to right, so the four reads keep WriteCache's order.
        g.Uv = Rect{in->F32(), in->F32(), in->F32(), in->F32()};
        g.Min.x = in->F32();
        g.Min.y = in->F32();
        g.Size.x = in->F32();
        g.Size.y = in->F32();
        g.Advance = in->F32();
        glyphs.emplace(c, g);
    }
    const int shelfX = static_cast<int>(in->U32());
    const int shelfY = static_cast<int>(in->U32());
    const int shelfHeight = static_cast<int>(in->U32());
    const bool full = in->U32() != 0;
    const int rows = static_cast<int>(in->U32());
    // rows sets how many bytes are copied into the pixel buffer, so it has to be checked before
    // that read.
    if (!in->Ok() || rows < 0 || rows > Height || shelfX < 1 || shelfX > Width || shelfY < 1 ||
        shelfY > Height || shelfHeight < 0 || shelfHeight > Height) {
        return false;
    }
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(Width) * Height, 0);
    in->Bytes(pixels.data(), static_cast<std::size_t>(rows) * Width);
    if (!in->Finish())
        return false;
    glyphs_ = std::move(glyphs);
    pixels_ = std::move(pixels);
    shelfX_ = shelfX;
    shelfY_ = shelfY;
    shelfHeight_ = shelfHeight;
    full_ = full;
    // The restored rows count as changed, so a caller that uploads by TakeDirtyRows gets them.
    dirtyFirst_ = rows > 0 ? 0 : -1;
    dirtyLast_ = rows - 1;
    fromCache_ = true;
    return true;
}

void FontAtlas::WriteCache(std::string_view path, std::uint64_t key) const {
    CacheWriter out(kCacheKind, key);
    for (char32_t c = kFirstBaked; c < kEndBaked; ++c) {
        const Glyph& g = glyphs_.at(c);
        out.U32(g.Drawn ? 1 : 0);
        for (float f : {g.Uv.x, g.Uv.y, g.Uv.width, g.Uv.height, g.Min.x, g.Min.y, g.Size.x,
                        g.Size.y, g.Advance}) {
            out.F32(f);
        }
    }
    // A shelf at 121 with height 58 fills rows 121 to 178, so 180 rows are written. Those above
    // are still zero, as ReadCache's fresh buffer is.
    const int rows = std::min(Height, shelfY_ + shelfHeight_ + 1);
    for (int value : {shelfX_, shelfY_, shelfHeight_, full_ ? 1 : 0, rows})
        out.U32(static_cast<std::uint32_t>(value));
    out.Bytes(pixels_.data(), static_cast<std::size_t>(rows) * Width);
    std::string error;
    if (!out.Save(path, error))
        Log::Warning("The font atlas is made again at the next start: " + error);
}

const Glyph& FontAtlas::Get(char32_t codepoint) {
    if (auto it = glyphs_.find(codepoint); it != glyphs_.end())
        return it->second;
    // References into an unordered_map survive later insertions, so the returned glyph stays valid
    // until Load clears the map.
    Glyph glyph = Loaded() ? Rasterise(codepoint) : Glyph{};
    return glyphs_.emplace(codepoint, glyph).first->second;
}

Glyph FontAtlas::Rasterise(char32_t codepoint) {
    const stbtt_fontinfo* font = info_.get();
    int index = stbtt_FindGlyphIndex(font, static_cast<int>(codepoint));
    // Index 0 means the font lacks the character: U+FFFD is tried, then '?', and failing both the
    // font's own glyph 0 is used.
    if (index == 0 && codepoint != 0xFFFD && codepoint >= 32) {
        index = stbtt_FindGlyphIndex(font, 0xFFFD);
        if (index == 0)
            index = stbtt_FindGlyphIndex(font, '?');
    }
    Glyph glyph;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(font, index, &advance, &bearing);
    glyph.Advance = static_cast<float>(advance) * scale_ / BakeEm;
    if (codepoint < 32 || stbtt_IsGlyphEmpty(font, index))
        return glyph;

    int w = 0, h = 0, xoff = 0, yoff = 0;
    // Values fall by 128 / 5 = 25.6 per pixel outside the outline, so they reach 0 at the
    // padding's outer border.
    unsigned char* sdf =
        stbtt_GetGlyphSDF(font, scale_, index, Padding, OnEdge,
                          static_cast<float>(OnEdge) / Padding, &w, &h, &xoff, &yoff);
    if (!sdf)
        return glyph;
    // At shelfX_ 2010 a glyph 40 wide needs 2051 columns, so a new shelf starts above the tallest
    // glyph of this one.
    if (shelfX_ + w + 1 > Width) {
        shelfX_ = 1;
        shelfY_ += shelfHeight_ + 1;
        shelfHeight_ = 0;
    }
    // full_ keeps the warning from repeating. The blank glyph returned still has its advance, so
    // the pen moves on as usual.
    if (shelfY_ + h + 1 > Height) {
        if (!full_)
            Log::Warning("The font atlas is full; further characters are left blank");
        full_ = true;
        stbtt_FreeSDF(sdf, nullptr);
        return glyph;
    }
    // stb gives rows top-down; the atlas keeps row 0 at the bottom.
    for (int row = 0; row < h; ++row) {
        // With shelfY_ 1 and h 30, bitmap row 0 lands in atlas row 30 and bitmap row 29 in atlas
        // row 1.
        const int y = shelfY_ + (h - 1 - row);
        std::memcpy(
            &pixels_[static_cast<std::size_t>(y) * Width + static_cast<std::size_t>(shelfX_)],
            sdf + static_cast<std::size_t>(row) * static_cast<std::size_t>(w),
            static_cast<std::size_t>(w));
    }
    stbtt_FreeSDF(sdf, nullptr);
    glyph.Drawn = true;
    glyph.Uv = Rect{static_cast<float>(shelfX_) / Width, static_cast<float>(shelfY_) / Height,
                    static_cast<float>(w) / Width, static_cast<float>(h) / Height};
    // yoff is the top of the bitmap below the baseline in y-down pixels.
    glyph.Min = Vector2(static_cast<float>(xoff), static_cast<float>(-(yoff + h))) / BakeEm;
    glyph.Size = Vector2(static_cast<float>(w), static_cast<float>(h)) / BakeEm;
    // One range covers all changes, so it can include untouched rows between two glyphs.
    dirtyFirst_ = dirtyFirst_ < 0 ? shelfY_ : std::min(dirtyFirst_, shelfY_);
    dirtyLast_ = std::max(dirtyLast_, shelfY_ + h - 1);
    shelfX_ += w + 1;
    shelfHeight_ = std::max(shelfHeight_, h);
    return glyph;
}

float FontAtlas::Kerning(char32_t left, char32_t right) const {
    if (!Loaded())
        return 0;
    return static_cast<float>(stbtt_GetCodepointKernAdvance(info_.get(), static_cast<int>(left),
                                                            static_cast<int>(right))) *
           scale_ / BakeEm;
}

bool FontAtlas::TakeDirtyRows(int& first, int& last) {
    if (dirtyFirst_ < 0)
        return false;
    first = dirtyFirst_;
    last = dirtyLast_;
    dirtyFirst_ = dirtyLast_ = -1;
    return true;
}

}  // namespace render
