#include "engine/render/sprite_atlas.h"

#include <algorithm>
#include <cctype>

#include "engine/render/sprite_sheet.h"
#include "platform/log.h"
#include "platform/storage.h"

namespace render {
namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

SpriteAtlas::SpriteAtlas() : pixels_(static_cast<std::size_t>(Size * Size) * 4, 0) {
    PaintWhiteCell();
}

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
        const int left = static_cast<int>(i % perRow) * Cell;
        const int bottom = static_cast<int>(i / perRow) * Cell;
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

SpriteAtlas SpriteAtlas::FromAssets() {
    const std::optional<std::string> text = Storage::ReadAsset(SheetAsset);
    if (!text) {
        Log::Error(std::string("No pictures: the sprite sheet ") + SheetAsset +
                   " cannot be read from the assets folder " + Storage::AssetsFolder());
        return SpriteAtlas();
    }
    return SpriteAtlas(*text);
}

void SpriteAtlas::PaintWhiteCell() {
    const int left = Size - Cell, bottom = Size - Cell;
    for (int y = bottom; y < Size; ++y) {
        for (int x = left; x < Size; ++x) {
            std::fill_n(&pixels_[static_cast<std::size_t>(y * Size + x) * 4], 4, std::uint8_t{255});
        }
    }
    whiteUv_ = Vector2((left + Cell * 0.5f) / Size, (bottom + Cell * 0.5f) / Size);
}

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

const SpriteInfo* SpriteAtlas::At(int index) const {
    if (index < 0 || index >= static_cast<int>(sprites_.size()))
        return nullptr;
    return &sprites_[static_cast<std::size_t>(index)];
}

Vector4 SpriteAtlas::PixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= Size || y >= Size)
        return Vector4(0);
    const std::uint8_t* p = &pixels_[static_cast<std::size_t>(y * Size + x) * 4];
    return Vector4(p[0], p[1], p[2], p[3]) / 255.0f;
}

}  // namespace render
