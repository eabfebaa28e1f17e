#pragma once
// The rich-text subset of text labels, parsed into lines of runs for layout and drawing:
//   "\n" and <br>             a line break
//   <size=N>...</size>        font size N points (1 point = 1 canvas unit); N may carry a decimal
//                             part; N% and Nem are relative to the base size, +N and -N are added
//                             to it, Npx is the same as N. </size> restores the size in effect
//                             before the matching tag (a stack; an unmatched one restores the
//                             base).
//   <sprite=N>                inline picture N (0-based) of the default sprite sheet; also
//                             <sprite index=N>, <sprite name="id">, <sprite="sheet" index=N> and
//                             <sprite="sheet" name="id">. It takes the current size.
// Tag and attribute names are case-insensitive. An unknown or malformed tag is literal text.

#include <string>
#include <string_view>
#include <vector>

namespace ui {

struct TextRun {
    enum class Kind { Text, Sprite };
    Kind Type = Kind::Text;
    std::string Text;        // Kind::Text: the characters (UTF-8)
    float Size = 0;          // font size in points
    int SpriteIndex = -1;    // Kind::Sprite: the picture's index, or -1 when given by name
    std::string SpriteName;  // Kind::Sprite: the picture's name when given by name
    std::string Sheet;       // Kind::Sprite: the sprite sheet, empty for the default one
    bool operator==(const TextRun&) const = default;
};

struct TextLine {
    std::vector<TextRun> Runs;
    // The largest size on the line (it sets the line height); for a line without runs, the size in
    // effect where it ends.
    float MaxSize = 0;
};

struct RichTextLayout {
    std::vector<TextLine> Lines;  // at least one
};

// Parses `text` drawn at `baseSize`. With `richText` false only line breaks are interpreted.
RichTextLayout ParseRichText(std::string_view text, float baseSize, bool richText = true);

}  // namespace ui
