/*
 * Turns rich text into positioned quads for glyphs and inline pictures. The parsed source lines
 * are measured and wrapped into lines of sized items; best fit repeats that step at smaller
 * scales. The height of the final lines fixes the top edge, and the lines are placed downwards
 * from there, their items left to right. Measuring and placing must add up the same advances and
 * kerning, or centred and right-aligned lines miss their edge.
 */
#include "engine/render/text_layout.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/ui/rich_text.h"

namespace render {
namespace {

// One thing on a line: a character or an inline picture, at a size.
struct Item {
    char32_t Codepoint = 0;
    const SpriteInfo* Picture = nullptr;
    float Size = 0;
    float Advance = 0;  // already scaled
};

struct Line {
    std::vector<Item> Items;
    // Sets the line's height. An empty line takes the size of its source line instead, so blank
    // lines keep their height.
    float MaxSize = 0;
    float Width = 0;
};

// An index of 0 or more wins over the name. On a null result BuildLines leaves the picture out,
// without a gap.
const SpriteInfo* PictureOf(const ui::TextRun& run, const SpriteAtlas& sprites) {
    if (run.SpriteIndex >= 0)
        return sprites.At(run.SpriteIndex);
    return sprites.Find(run.SpriteName);
}

// Scales the picture to the font's ascent in its own proportions: 200 x 100 pixels at a height of
// 30 gives 60. The lower bound of 1 prevents a division by zero.
float PictureWidth(const SpriteInfo& picture, float size, const FontAtlas& font) {
    const float height = font.Ascent() * size;
    return height * picture.Pixels.x / std::max(1.0f, picture.Pixels.y);
}

// Width of the items in [begin, end). Kerning counts only between neighbouring characters, at the
// left one's size; a picture breaks the pair.
float LineWidth(const std::vector<Item>& items, std::size_t begin, std::size_t end,
                const FontAtlas& font) {
    float width = 0;
    for (std::size_t i = begin; i < end; ++i) {
        width += items[i].Advance;
        if (i + 1 < end && !items[i].Picture && !items[i + 1].Picture) {
            width += font.Kerning(items[i].Codepoint, items[i + 1].Codepoint) * items[i].Size;
        }
    }
    return width;
}

// The source lines as items at `scale`, wrapped to `maxWidth` (infinite: no wrapping).
std::vector<Line> BuildLines(const ui::RichTextLayout& layout, float scale, float maxWidth,
                             FontAtlas& font, const SpriteAtlas& sprites) {
    std::vector<Line> lines;
    for (const ui::TextLine& source : layout.Lines) {
        std::vector<Item> items;
        for (const ui::TextRun& run : source.Runs) {
            const float size = run.Size * scale;
            if (run.Type == ui::TextRun::Kind::Sprite) {
                if (const SpriteInfo* picture = PictureOf(run, sprites)) {
                    const float width = PictureWidth(*picture, size, font);
                    // The extra 0.06 of the size is a margin; LayoutText places the picture 0.03
                    // in, so half falls on each side.
                    items.push_back({0, picture, size, width + 0.06f * size});
                }
                continue;
            }
            for (char32_t c : DecodeUtf8(run.Text)) {
                if (c == '\r')
                    continue;
                if (c == '\t')
                    c = ' ';
                items.push_back({c, nullptr, size, font.Get(c).Advance * size});
            }
        }
        const float emptySize = source.MaxSize * scale;
        // Greedy wrapping at spaces; a word longer than the line stays whole.
        std::size_t start = 0;
        // Runs once even without items, so an empty source line still yields one line.
        while (true) {
            std::size_t end = items.size();
            if (maxWidth < std::numeric_limits<float>::infinity()) {
                float x = 0;
                std::size_t lastSpace = std::string::npos;
                // Finds the item that overflows and breaks at the last space before it. With
                // advances of 10 and a limit of 45, "ab cdef" overflows at the fifth item, so the
                // line ends at index 2 and "cdef" starts the next.
                for (std::size_t i = start; i < items.size(); ++i) {
                    if (!items[i].Picture && items[i].Codepoint == ' ')
                        lastSpace = i;
                    x += items[i].Advance;
                    // A space at `start` itself is no break, as it would leave an empty line.
                    if (x > maxWidth + 1e-3f && lastSpace != std::string::npos &&
                        lastSpace > start) {
                        end = lastSpace;
                        break;
                    }
                }
            }
            Line line;
            line.Items.assign(items.begin() + static_cast<std::ptrdiff_t>(start),
                              items.begin() + static_cast<std::ptrdiff_t>(end));
            for (const Item& item : line.Items)
                line.MaxSize = std::max(line.MaxSize, item.Size);
            if (line.Items.empty())
                line.MaxSize = emptySize;
            line.Width = LineWidth(line.Items, 0, line.Items.size(), font);
            lines.push_back(std::move(line));
            if (end >= items.size())
                break;
            start = end + 1;  // the space at the break is dropped
            while (start < items.size() && !items[start].Picture && items[start].Codepoint == ' ') {
                ++start;
            }
            if (start >= items.size())
                break;
        }
    }
    return lines;
}

float BlockHeight(const std::vector<Line>& lines, const FontAtlas& font) {
    float height = 0;
    for (const Line& line : lines)
        height += font.LineHeight() * line.MaxSize;
    return height;
}

float BlockWidth(const std::vector<Line>& lines) {
    float width = 0;
    for (const Line& line : lines)
        width = std::max(width, line.Width);
    return width;
}

// The values run in rows of three: 5 gives 5 % 3 = 2, right, and 5 / 3 = 1, middle.
int Column(TextAlignment a) {
    return static_cast<int>(a) % 3;
}  // 0 left, 1 centre, 2 right
int Row(TextAlignment a) {
    return static_cast<int>(a) / 3;
}  // 0 upper, 1 middle, 2 lower

}  // namespace

TextBlock LayoutText(std::string_view text, const TextStyle& style, const Rect& rect,
                     FontAtlas& font, const SpriteAtlas& sprites) {
    TextBlock block;
    const ui::RichTextLayout parsed = ui::ParseRichText(text, style.FontSize, style.RichText);
    // A rectangle without width does not wrap; its lines are aligned relative to rect.x.
    const float wrapWidth =
        style.Wrap && rect.width > 0 ? rect.width : std::numeric_limits<float>::infinity();
    auto fits = [&](const std::vector<Line>& lines) {
        return BlockHeight(lines, font) <= rect.height + 1e-3f &&
               BlockWidth(lines) <= rect.width + 1e-3f;
    };
    float scale = 1;
    std::vector<Line> lines = BuildLines(parsed, scale, wrapWidth, font, sprites);
    if (style.BestFit && rect.width > 0 && rect.height > 0 && !fits(lines)) {
        float low = 0.05f, high = 1;
        // Bisection that wraps anew at each size, since line breaks move with the scale. `low`
        // rises only to sizes that fit, and twelve halvings narrow the range of 0.95 to about
        // 0.0002. If no tried size fits, 0.05 remains.
        for (int step = 0; step < 12; ++step) {
            const float mid = 0.5f * (low + high);
            if (fits(BuildLines(parsed, mid, wrapWidth, font, sprites))) {
                low = mid;
            } else {
                high = mid;
            }
        }
        scale = low;
        lines = BuildLines(parsed, scale, wrapWidth, font, sprites);
    }
    block.Scale = scale;
    block.LineCount = static_cast<int>(lines.size());

    const float height = BlockHeight(lines, font);
    float top = rect.y + rect.height;  // upper
    // Centres the block: 40 of text in a height of 100 puts the top at rect.y + 70 and the bottom
    // at rect.y + 30.
    if (Row(style.Alignment) == 1)
        top = rect.y + 0.5f * (rect.height + height);
    if (Row(style.Alignment) == 2)
        top = rect.y + height;
    float minX = std::numeric_limits<float>::infinity(), maxX = -minX;
    float y = top;
    for (const Line& line : lines) {
        const float lineHeight = font.LineHeight() * line.MaxSize;
        // The baseline sits so the tallest size's ascender and descender are centred in the line.
        const float extra = lineHeight - (font.Ascent() - font.Descent()) * line.MaxSize;
        // At size 10 with line height 1.2, ascent 0.8 and descent -0.2, `extra` is 2 and the
        // baseline lies 1 + 8 = 9 below y, leaving 1 free above and below.
        const float baseline = y - 0.5f * extra - font.Ascent() * line.MaxSize;
        float x = rect.x;
        if (Column(style.Alignment) == 1)
            x = rect.x + 0.5f * (rect.width - line.Width);
        if (Column(style.Alignment) == 2)
            x = rect.x + rect.width - line.Width;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x + line.Width);
        for (std::size_t i = 0; i < line.Items.size(); ++i) {
            const Item& item = line.Items[i];
            if (item.Picture) {
                const float w = PictureWidth(*item.Picture, item.Size, font);
                const float h = font.Ascent() * item.Size;
                block.Quads.push_back({Rect{x + 0.03f * item.Size, baseline - 0.08f * h, w, h},
                                       item.Picture->Uv, true});
            } else {
                const Glyph& glyph = font.Get(item.Codepoint);
                if (glyph.Drawn) {
                    block.Quads.push_back(
                        {Rect{x + glyph.Min.x * item.Size, baseline + glyph.Min.y * item.Size,
                              glyph.Size.x * item.Size, glyph.Size.y * item.Size},
                         glyph.Uv, false});
                }
            }
            x += item.Advance;
            if (i + 1 < line.Items.size() && !item.Picture && !line.Items[i + 1].Picture) {
                x += font.Kerning(item.Codepoint, line.Items[i + 1].Codepoint) * item.Size;
            }
        }
        y -= lineHeight;
    }
    // Without lines both still hold their infinite start values, so the bounds collapse to zero
    // width at rect.x.
    if (lines.empty() || minX > maxX)
        minX = maxX = rect.x;
    block.Bounds = Rect{minX, top - height, maxX - minX, height};
    return block;
}

}  // namespace render
