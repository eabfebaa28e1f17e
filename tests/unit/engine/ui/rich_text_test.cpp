// The rich-text subset of text labels: sizes (a stack), inline sprites, line breaks, and malformed
// or unknown tags kept as literal text.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/ui/rich_text.h"

namespace ui {
// Feeds label strings and a base size to ParseRichText and compares the lines and runs that come
// back, a run being a piece of text or a sprite with its size. T and S build the expected runs,
// and Runs flattens a layout where the split into lines does not matter. PrintTo makes failed
// comparisons readable; it has to sit in the namespace of TextRun, because GoogleTest finds it by
// argument-dependent lookup.
void PrintTo(const TextRun& run, std::ostream* out) {
    if (run.Type == TextRun::Kind::Sprite) {
        *out << "sprite(" << run.SpriteIndex << " '" << run.SpriteName << "' sheet '" << run.Sheet
             << "' @" << run.Size << ")";
    } else {
        *out << "'" << run.Text << "' @" << run.Size;
    }
}
}  // namespace ui

namespace {

using ui::ParseRichText;
using ui::RichTextLayout;
using ui::TextRun;

// Leaves Type at its default, which stands for a text run.
TextRun T(std::string text, float size) {
    TextRun r;
    r.Text = std::move(text);
    r.Size = size;
    return r;
}

// Sets no name or sheet, so tags that carry those are checked field by field instead.
TextRun S(int index, float size) {
    TextRun r;
    r.Type = TextRun::Kind::Sprite;
    r.SpriteIndex = index;
    r.Size = size;
    return r;
}

// Joins the runs in line order and drops the line boundaries, so tests about line breaks or
// heights read layout.Lines directly.
std::vector<TextRun> Runs(const RichTextLayout& layout) {
    std::vector<TextRun> all;
    for (const auto& line : layout.Lines)
        all.insert(all.end(), line.Runs.begin(), line.Runs.end());
    return all;
}

TEST(RichText, SizeTagAppliesInsideAndRestoresAfter) {
    const auto layout = ParseRichText("Score <size=48>100</size> pts", 36);
    ASSERT_EQ(layout.Lines.size(), 1u);
    EXPECT_EQ(layout.Lines[0].Runs,
              (std::vector<TextRun>{T("Score ", 36), T("100", 48), T(" pts", 36)}));
    // The tallest run sets the line's value: the larger of 36 and 48.
    EXPECT_EQ(layout.Lines[0].MaxSize, 48);
}

TEST(RichText, NestedSizesRestoreInStackOrder) {
    // From base 30 the sizes go to 20, then 10; the closes bring back 20, then 30, and the third
    // finds nothing left to undo.
    const auto layout = ParseRichText("a<size=20>b<size=10>c</size>d</size>e</size>f", 30);
    // The unmatched third close keeps the base size, so "e" and "f" form one run.
    EXPECT_EQ(Runs(layout),
              (std::vector<TextRun>{T("a", 30), T("b", 20), T("c", 10), T("d", 20), T("ef", 30)}));
}

TEST(RichText, SizeUnits) {
    struct Case {
        const char* Tag;
        float Expected;
    };
    // Worked from a base of 40: 50% gives 20, +8 gives 48, -8 gives 32 and 1.5em gives 60. A px
    // suffix changes nothing, and the tag name may be in either case.
    const Case cases[] = {
        {"<size=17.5>", 17.5f}, {"<size=50%>", 20},  {"<size=+8>", 48}, {"<size=-8>", 32},
        {"<size=1.5em>", 60},   {"<size=24px>", 24}, {"<SIZE=12>", 12}, {"<Size=+0>", 40},
    };
    for (const Case& c : cases) {
        // The x gives the size something to apply to, and the tag is left unclosed, so its size
        // must hold to the end of the text.
        const auto runs = Runs(ParseRichText(std::string(c.Tag) + "x", 40));
        ASSERT_EQ(runs.size(), 1u) << c.Tag;
        EXPECT_EQ(runs[0], T("x", c.Expected)) << c.Tag;
    }
}

TEST(RichText, LineBreaksSplitLinesAndEachLineHasItsOwnHeight) {
    const auto layout = ParseRichText("LEVEL 3\n<size=17.5>ALL TARGETS ELIMINATED</size>", 36);
    ASSERT_EQ(layout.Lines.size(), 2u);
    EXPECT_EQ(layout.Lines[0].Runs, (std::vector<TextRun>{T("LEVEL 3", 36)}));
    EXPECT_EQ(layout.Lines[0].MaxSize, 36);
    EXPECT_EQ(layout.Lines[1].Runs, (std::vector<TextRun>{T("ALL TARGETS ELIMINATED", 17.5f)}));
    // The 36 of the first line must not leak into the height of the second.
    EXPECT_EQ(layout.Lines[1].MaxSize, 17.5f);
    // An empty line takes the size in effect; <br> breaks too.
    const auto empty = ParseRichText("a\n<size=10>\n</size>b<br>c", 30);
    // The lines are "a", an empty one, "b" and "c". The size tag opens on the empty line and
    // closes only after its break, hence the 10.
    ASSERT_EQ(empty.Lines.size(), 4u);
    EXPECT_EQ(empty.Lines[1].MaxSize, 10);
    EXPECT_EQ(empty.Lines[3].Runs, (std::vector<TextRun>{T("c", 30)}));
}

TEST(RichText, SpriteTagForms) {
    EXPECT_EQ(Runs(ParseRichText("+130 <sprite=0>", 36)),
              (std::vector<TextRun>{T("+130 ", 36), S(0, 36)}));
    EXPECT_EQ(Runs(ParseRichText("<sprite index=3>", 36)), (std::vector<TextRun>{S(3, 36)}));
    // A sprite takes the current size.
    EXPECT_EQ(Runs(ParseRichText("<size=20><Sprite=2></size>", 36)),
              (std::vector<TextRun>{S(2, 20)}));

    const auto named = Runs(ParseRichText("<sprite name=\"coin\">", 36));
    ASSERT_EQ(named.size(), 1u);
    EXPECT_EQ(named[0].Type, TextRun::Kind::Sprite);
    EXPECT_EQ(named[0].SpriteName, "coin");
    // The parser does not look the name up; -1 shows that the tag gave no index.
    EXPECT_EQ(named[0].SpriteIndex, -1);

    const auto sheet = Runs(ParseRichText("<sprite=\"icons\" index=4>", 36));
    ASSERT_EQ(sheet.size(), 1u);
    // With an index beside it, the quoted value names the sheet and not a sprite.
    EXPECT_EQ(sheet[0].Sheet, "icons");
    EXPECT_EQ(sheet[0].SpriteIndex, 4);
}

TEST(RichText, MalformedAndUnknownTagsAreLiteral) {
    // Some of these come close to valid forms. At base 36, -50 would give a size of -14, a sign
    // cannot be combined with a percentage, a sheet needs an index, and one unknown attribute
    // spoils the whole tag.
    const char* literal[] = {
        "<size=abc>",     "<size=>",           "<size>",      "<size=-50>",
        "<sprite=>",      "<sprite=x>",        "<sprite=-1>", "<sprite>",
        "<sprite=\"s\">", "<sprite index=a>",  "<b>",         "<sprite=1 foo=2>",
        "<size=12 x=1>",  "<sprite name=\"a>", "a < b",       "<size=+5%>",
    };
    for (const char* text : literal) {
        const auto runs = Runs(ParseRichText(text, 36));
        ASSERT_EQ(runs.size(), 1u) << text;
        // A rejected tag must neither vanish nor change the size, so the input comes back whole as
        // one run at the base size.
        EXPECT_EQ(runs[0], T(text, 36)) << text;
    }
    // An unclosed '<' stays, and a tag right after it still works.
    EXPECT_EQ(Runs(ParseRichText("1 <<size=10>2", 36)),
              (std::vector<TextRun>{T("1 <", 36), T("2", 10)}));
}

TEST(RichText, UnmatchedCloseRestoresTheBaseSize) {
    // Unlike a malformed tag, the stray close is swallowed, and it does not split the text around
    // it into two runs.
    EXPECT_EQ(Runs(ParseRichText("a</size>b", 36)), (std::vector<TextRun>{T("ab", 36)}));
}

TEST(RichText, PlainModeKeepsTagsAsText) {
    // The false argument turns tag handling off, but the newline still splits the text into two
    // lines.
    const auto layout = ParseRichText("<size=10>a</size>\nb", 36, false);
    ASSERT_EQ(layout.Lines.size(), 2u);
    EXPECT_EQ(layout.Lines[0].Runs, (std::vector<TextRun>{T("<size=10>a</size>", 36)}));
}

TEST(RichText, EmptyTextIsOneEmptyLine) {
    const auto layout = ParseRichText("", 36);
    // One line and not zero, so that an empty text still has a height, taken from the base size.
    ASSERT_EQ(layout.Lines.size(), 1u);
    EXPECT_TRUE(layout.Lines[0].Runs.empty());
    EXPECT_EQ(layout.Lines[0].MaxSize, 36);
}

}  // namespace
