#include "engine/render/font_atlas.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cstring>

#include "platform/log.h"
#include "platform/storage.h"

namespace render {

FontAtlas::FontAtlas() = default;
FontAtlas::~FontAtlas() = default;

std::u32string DecodeUtf8(const std::string& text) {
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        int length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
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

bool FontAtlas::Load(const std::string& path, std::string& error) {
    auto bytes = Storage::ReadAllBytes(path);
    if (!bytes) {
        error = "cannot read the font " + path;
        return false;
    }
    auto info = std::make_unique<stbtt_fontinfo>();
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
    const float perUnit = scale_ / BakeEm;
    ascent_ = static_cast<float>(ascent) * perUnit;
    descent_ = static_cast<float>(descent) * perUnit;
    lineHeight_ = static_cast<float>(ascent - descent + gap) * perUnit;
    pixels_.assign(static_cast<std::size_t>(Width) * Height, 0);
    glyphs_.clear();
    for (char32_t c = 32; c < 127; ++c)
        Get(c);
    return true;
}

const Glyph& FontAtlas::Get(char32_t codepoint) {
    if (auto it = glyphs_.find(codepoint); it != glyphs_.end())
        return it->second;
    Glyph glyph = Loaded() ? Rasterise(codepoint) : Glyph{};
    return glyphs_.emplace(codepoint, glyph).first->second;
}

Glyph FontAtlas::Rasterise(char32_t codepoint) {
    const stbtt_fontinfo* font = info_.get();
    int index = stbtt_FindGlyphIndex(font, static_cast<int>(codepoint));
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
    unsigned char* sdf =
        stbtt_GetGlyphSDF(font, scale_, index, Padding, OnEdge,
                          static_cast<float>(OnEdge) / Padding, &w, &h, &xoff, &yoff);
    if (!sdf)
        return glyph;
    if (shelfX_ + w + 1 > Width) {
        shelfX_ = 1;
        shelfY_ += shelfHeight_ + 1;
        shelfHeight_ = 0;
    }
    if (shelfY_ + h + 1 > Height) {
        if (!full_)
            Log::Warning("The font atlas is full; further characters are left blank");
        full_ = true;
        stbtt_FreeSDF(sdf, nullptr);
        return glyph;
    }
    // stb gives rows top-down; the atlas keeps row 0 at the bottom.
    for (int row = 0; row < h; ++row) {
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
