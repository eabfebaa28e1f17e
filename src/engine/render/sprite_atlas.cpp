/*
 * Paints the sprites of a text sheet into one square RGBA picture, a grid cell each, and answers
 * lookups by name, index or pixel. FromAssets is the way in: it reads the sheet, tries a cache
 * file under a key made from everything that shapes the result, and otherwise paints and saves.
 * The cache holds the half-size levels as well, so a cached start skips both painting and
 * shrinking. ReadCache and WriteCache must keep the same field order.
 */
#include "engine/render/sprite_atlas.h"

#include <algorithm>
#include <cctype>

#include "engine/render/atlas_cache.h"
#include "engine/render/sprite_sheet.h"
#include "platform/log.h"
#include "platform/storage.h"

namespace render {
namespace {

constexpr std::string_view kCacheKind = "sprite atlas";

// The cast matters: std::tolower is undefined for negative values, which a plain char above 127
// can be.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Half the size, each texel the average of four (the colours are premultiplied, so a plain
// average is right at see-through edges too).
std::vector<std::uint8_t> HalfSize(const std::vector<std::uint8_t>& from, int size) {
    const int half = size / 2;
    std::vector<std::uint8_t> to(static_cast<std::size_t>(half) * half * 4);
    for (int y = 0; y < half; ++y) {
        const std::uint8_t* row0 = &from[static_cast<std::size_t>(2 * y) * size * 4];
        const std::uint8_t* row1 = row0 + static_cast<std::size_t>(size) * 4;
        std::uint8_t* out = &to[static_cast<std::size_t>(y) * half * 4];
        for (int x = 0; x < half * 4; ++x) {
            // Here x counts bytes, not texels. For x = 6 (texel 1, channel 2) c is 10, so bytes 10
            // and 14 of both rows are averaged; the + 2 rounds to nearest instead of down.
            const int c = (x / 4) * 8 + x % 4;
            out[x] =
                static_cast<std::uint8_t>((row0[c] + row0[c + 4] + row1[c] + row1[c + 4] + 2) / 4);
        }
    }
    return to;
}

}  // namespace

// Starts fully transparent apart from the white cell, so an atlas without sprites can still serve
// plain colours.
SpriteAtlas::SpriteAtlas() : pixels_(static_cast<std::size_t>(Size * Size) * 4, 0) {
    PaintWhiteCell();
}

// Delegating first means the white cell is in place before any sprite is painted. Sheet problems
// are logged and kept, and the sprites that were read are still painted.
SpriteAtlas::SpriteAtlas(std::string_view sheetText) : SpriteAtlas() {
    SpriteSheet sheet = ReadSpriteSheet(sheetText, Capacity);
    problems_ = std::move(sheet.Problems);
    for (const std::string& problem : problems_)
        Log::Error("Sprite sheet: " + problem);
    const int perRow = Size / Cell;
    const float inset = 1.0f / Size;  // half a texel each side keeps neighbours from bleeding in
    const float cell = static_cast<float>(Cell) / Size;
    for (std::size_t i = 0; i < sheet.Sprites.size(); ++i) {
        const SpriteRecipe& recipe = sheet.Sprites[i];
        // Cells fill left to right, then upward: with 8 to a row, sprite 10 would land in column 2
        // of row 1.
        const int left = static_cast<int>(i % perRow) * Cell;
        const int bottom = static_cast<int>(i / perRow) * Cell;
        // A new painter for each sprite, so nothing carries over from the one before; its steps
        // run in recipe order.
        Painter painter(Cell);
        for (const auto& step : recipe.Steps)
            step(painter);
        painter.Store(pixels_, Size, left, bottom);
        SpriteInfo info;
        info.Name = recipe.Name;
        info.Index = static_cast<int>(i);
        info.Uv =
            Rect{static_cast<float>(left) / Size + inset, static_cast<float>(bottom) / Size + inset,
                 cell - 2 * inset, cell - 2 * inset};
        info.Pixels = Vector2(Cell, Cell);
        info.Border = Vector4(recipe.Border);
        sprites_.push_back(std::move(info));
    }
}

// An unreadable sheet yields an atlas with the white cell alone, and an empty cacheFile means
// painting without any cache.
SpriteAtlas SpriteAtlas::FromAssets(std::string_view cacheFile) {
    const std::optional<std::string> text = Storage::ReadAsset(SheetAsset);
    if (!text) {
        Log::Error(std::string("No pictures: the sprite sheet ") + SheetAsset +
                   " cannot be read from the assets folder " + Storage::AssetsFolder());
        return SpriteAtlas();
    }
    if (cacheFile.empty())
        return SpriteAtlas(*text);
    const std::uint64_t key = CacheKey(*text);
    if (std::optional<SpriteAtlas> cached = ReadCache(cacheFile, key)) {
        // Loading from the cache bypasses the constructor that reports problems, so they are
        // repeated here at each start.
        for (const std::string& problem : cached->problems_)
            Log::Error("Sprite sheet: " + problem);
        return std::move(*cached);
    }
    SpriteAtlas atlas(*text);
    atlas.WriteCache(cacheFile, key);
    return atlas;
}

// Each hash seeds the next, so a change in the sheet, the painting code, the sheet reader or the
// layout gives another key and the old cache is not used.
std::uint64_t SpriteAtlas::CacheKey(std::string_view sheet) {
    std::uint64_t key = HashText(sheet);
    key = HashText(SpritePaintCompiled(), key);
    key = HashText(SpriteSheetCompiled(), key);
    key = HashText(__DATE__ " " __TIME__, key);  // this file's build
    const int dims[] = {Size, Cell, Capacity};
    return HashBytes(dims, sizeof(dims), key);
}

std::optional<SpriteAtlas> SpriteAtlas::ReadCache(std::string_view path, std::uint64_t key) {
    std::optional<CacheReader> in = CacheReader::Open(path, kCacheKind, key);
    if (!in)
        return std::nullopt;
    SpriteAtlas atlas;
    atlas.fromCache_ = true;
    const std::uint32_t count = in->U32();
    // Checked before the loop so that a damaged count cannot make it build more sprites than the
    // atlas holds.
    if (count > static_cast<std::uint32_t>(Capacity))
        return std::nullopt;
    for (std::uint32_t i = 0; i < count && in->Ok(); ++i) {
        SpriteInfo info;
        info.Name = in->Text();
        info.Index = static_cast<int>(in->U32());
        // Braces guarantee left-to-right evaluation, so the four reads keep file order;
        // function-call parentheses would not.
        info.Uv = Rect{in->F32(), in->F32(), in->F32(), in->F32()};
        info.Pixels.x = in->F32();
        info.Pixels.y = in->F32();
        for (int k = 0; k < 4; ++k)
            info.Border[k] = in->F32();
        atlas.sprites_.push_back(std::move(info));
    }
    const std::uint32_t problems = in->U32();
    for (std::uint32_t i = 0; i < problems && in->Ok(); ++i)
        atlas.problems_.push_back(in->Text());
    in->Bytes(atlas.pixels_.data(), atlas.pixels_.size());
    // Same sizes as MipLevels builds, half the side down to 1. Filling mips_ here keeps that
    // method from computing them again.
    for (int size = Size / 2; size >= 1 && in->Ok(); size /= 2) {
        atlas.mips_.emplace_back(static_cast<std::size_t>(size) * size * 4);
        in->Bytes(atlas.mips_.back().data(), atlas.mips_.back().size());
    }
    // A read that failed midway ends here, so a partly filled atlas is never returned.
    if (!in->Finish())
        return std::nullopt;
    return atlas;
}

void SpriteAtlas::WriteCache(std::string_view path, std::uint64_t key) const {
    CacheWriter out(kCacheKind, key);
    out.U32(static_cast<std::uint32_t>(sprites_.size()));
    for (const SpriteInfo& info : sprites_) {
        out.Text(info.Name);
        out.U32(static_cast<std::uint32_t>(info.Index));
        for (float f :
             {info.Uv.x, info.Uv.y, info.Uv.width, info.Uv.height, info.Pixels.x, info.Pixels.y,
              info.Border.x, info.Border.y, info.Border.z, info.Border.w}) {
            out.F32(f);
        }
    }
    out.U32(static_cast<std::uint32_t>(problems_.size()));
    for (const std::string& problem : problems_)
        out.Text(problem);
    out.Bytes(pixels_.data(), pixels_.size());
    // MipLevels builds the levels if they don't exist yet, so saving a freshly painted atlas also
    // prepares them.
    for (const auto& level : MipLevels())
        out.Bytes(level.data(), level.size());
    std::string error;
    // Failing to save costs only time at the next start; the atlas in memory is unaffected.
    if (!out.Save(path, error))
        Log::Warning("The sprite atlas is painted again at the next start: " + error);
}

// Built on the first call and kept, with an empty mips_ meaning not built yet, so pixels_ must be
// final by then. A side of 8 would give levels of 4, 2 and 1; the full-size picture is not among
// them.
const std::vector<std::vector<std::uint8_t>>& SpriteAtlas::MipLevels() const {
    if (mips_.empty()) {
        mips_.reserve(16);  // no reallocation: `above` points into it
        const std::vector<std::uint8_t>* above = &pixels_;
        for (int size = Size; size > 1; size /= 2) {
            mips_.push_back(HalfSize(*above, size));
            above = &mips_.back();
        }
    }
    return mips_;
}

void SpriteAtlas::PaintWhiteCell() {
    const int left = Size - Cell, bottom = Size - Cell;
    for (int y = bottom; y < Size; ++y) {
        for (int x = left; x < Size; ++x) {
            std::fill_n(&pixels_[static_cast<std::size_t>(y * Size + x) * 4], 4, std::uint8_t{255});
        }
    }
    // The centre of the cell, so filtered lookups blend white with white.
    whiteUv_ = Vector2((left + Cell * 0.5f) / Size, (bottom + Cell * 0.5f) / Size);
}

// Only the wanted name is lowered, so stored names have to be lower case to match. The first of
// any duplicates wins.
const SpriteInfo* SpriteAtlas::Find(std::string_view name) const {
    const std::string wanted = Lower(name);
    if (wanted.empty())
        return nullptr;
    for (const SpriteInfo& sprite : sprites_) {
        if (sprite.Name == wanted)
            return &sprite;
    }
    return nullptr;
}

// The pointer leads into sprites_ and lasts only as long as that vector is unchanged.
const SpriteInfo* SpriteAtlas::At(int index) const {
    if (index < 0 || index >= static_cast<int>(sprites_.size()))
        return nullptr;
    return &sprites_[static_cast<std::size_t>(index)];
}

// Row 0 is the bottom one. Outside the picture the answer is transparent black; inside, bytes
// become 0..1 and stay premultiplied.
Vector4 SpriteAtlas::PixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= Size || y >= Size)
        return Vector4(0);
    const std::uint8_t* p = &pixels_[static_cast<std::size_t>(y * Size + x) * 4];
    return Vector4(p[0], p[1], p[2], p[3]) / 255.0f;
}

}  // namespace render
