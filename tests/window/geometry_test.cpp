// The renderer's CPU side: built-in shapes, the picture atlas, the font atlas and text layout.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/font_atlas.h"
#include "engine/render/frame_renderer.h"
#include "engine/render/primitive_mesh.h"
#include "engine/render/sprite_atlas.h"
#include "engine/render/text_layout.h"
#include "window_harness.h"

using namespace render;

namespace {

// Checks the geometry the renderer prepares on the CPU, without opening a window. The mesh tests
// build the primitives and judge them from their raw vertices and indices; the atlas test reads
// painted pixels back at the positions the sprites' Uv rectangles give. The text tests go through
// TextLayoutTest, whose Layout helper runs LayoutText over the harness's shared font and sprite
// atlas and returns quads and bounds to measure. Those text tests are skipped when the font could
// not be loaded.
const PrimitiveShape AllShapes[] = {PrimitiveShape::Box,     PrimitiveShape::Sphere,
                                    PrimitiveShape::Capsule, PrimitiveShape::Cylinder,
                                    PrimitiveShape::Cone,    PrimitiveShape::Plane};

}  // namespace

// Every shape fills exactly the unit cube (the plane its x-z square) and its triangles face
// outward, which is what back-face culling with clockwise front faces relies on.
TEST(PrimitiveMesh, ShapesFillTheUnitCubeAndFaceOutward) {
    for (PrimitiveShape shape : AllShapes) {
        SCOPED_TRACE(static_cast<int>(shape));
        const MeshData mesh = BuildPrimitive(shape);
        ASSERT_FALSE(mesh.Indices.empty());
        ASSERT_EQ(mesh.Indices.size() % 3, 0u);
        Vector3 lo(1e9f), hi(-1e9f);
        for (const MeshVertex& v : mesh.Vertices) {
            lo = glm::min(lo, v.Position);
            hi = glm::max(hi, v.Position);
            EXPECT_NEAR(glm::length(v.Normal), 1.0f, 1e-3f);
        }
        const float expectedY = shape == PrimitiveShape::Plane ? 0.0f : 0.5f;
        EXPECT_NEAR(hi.x, 0.5f, 1e-3f);
        EXPECT_NEAR(lo.x, -0.5f, 1e-3f);
        EXPECT_NEAR(hi.y, expectedY, 1e-3f);
        EXPECT_NEAR(hi.z, 0.5f, 1e-3f);
        EXPECT_NEAR(lo.z, -0.5f, 1e-3f);
        int inward = 0, degenerate = 0;
        for (std::size_t i = 0; i < mesh.Indices.size(); i += 3) {
            const Vector3 a = mesh.Vertices[mesh.Indices[i]].Position;
            const Vector3 b = mesh.Vertices[mesh.Indices[i + 1]].Position;
            const Vector3 c = mesh.Vertices[mesh.Indices[i + 2]].Position;
            // The direction of the cross product follows the winding: edges along +z and then +x,
            // (0,0,1) x (1,0,0), give (0,1,0), so such a triangle faces up.
            const Vector3 n = glm::cross(b - a, c - a);
            // The length is twice the triangle's area; one with next to none has no direction to
            // judge and must not count as inward.
            if (glm::length(n) < 1e-7f) {
                ++degenerate;  // the poles of the spheres
                continue;
            }
            // The solids are centred on the origin, so a triangle's centroid also points outward.
            // The plane needs a fixed up vector: its centroids lie in the plane itself, and their
            // dot product with the normal would be 0, which counts as inward.
            const Vector3 outward =
                shape == PrimitiveShape::Plane ? Vector3(0, 1, 0) : (a + b + c) / 3.0f;
            if (glm::dot(n, outward) <= 0)
                ++inward;
        }
        EXPECT_EQ(inward, 0);
        EXPECT_LE(degenerate, static_cast<int>(mesh.Indices.size() / 3 / 4));
    }
}

TEST(PrimitiveMesh, CapsuleCapsOnlyFlattenWhenTallerThanWide) {
    // The factor is width over height and stops at 1: 0.5 / 2 gives 0.25, while 2 / 1 would give 2
    // and is held at 1.
    EXPECT_FLOAT_EQ(CapsuleCapScale({1, 1, 1}), 1);
    EXPECT_FLOAT_EQ(CapsuleCapScale({2, 1, 2}), 1);
    EXPECT_FLOAT_EQ(CapsuleCapScale({0.5f, 2, 0.5f}), 0.25f);
    const MeshData capsule = BuildPrimitive(PrimitiveShape::Capsule);
    int upper = 0, lower = 0;
    for (const MeshVertex& v : capsule.Vertices) {
        // The sign of Cap tells which half a vertex belongs to; zero belongs to neither and is
        // left out of both counts.
        if (v.Cap > 0) {
            EXPECT_GE(v.Position.y, -1e-5f);
        }
        if (v.Cap < 0) {
            EXPECT_LE(v.Position.y, 1e-5f);
        }
        upper += v.Cap > 0;
        lower += v.Cap < 0;
    }
    EXPECT_EQ(upper, lower);
}

// The pictures are where the inline-sprite numbering says, and look like what they are named.
TEST(SpriteAtlas, PicturesAreNumberedAndPainted) {
    const SpriteAtlas& atlas = window_test::SharedSprites();
    ASSERT_NE(atlas.At(0), nullptr);
    EXPECT_EQ(atlas.At(0)->Name, "coin");
    // Lookup by name ignores case, and a miss gives null rather than a default picture.
    EXPECT_EQ(atlas.Find("COIN"), atlas.At(0));
    EXPECT_EQ(atlas.Find("no such picture"), nullptr);
    EXPECT_EQ(atlas.At(-1), nullptr);
    EXPECT_EQ(atlas.At(static_cast<int>(atlas.Sprites().size())), nullptr);
    for (const char* name : {"key", "lock", "hive", "heart", "star", "arrow", "circle", "rounded",
                             "emoji_happy", "emoji_angry", "play", "refresh", "target"}) {
        EXPECT_NE(atlas.Find(name), nullptr) << name;
    }
    for (const SpriteInfo& sprite : atlas.Sprites()) {
        SCOPED_TRACE(sprite.Name);
        // Uv is a fraction of the atlas size. Rounding matters because a product such as 63.9999
        // would be cut to 63 by a plain cast and shift the scan by a pixel.
        const int x0 = static_cast<int>(std::lround(sprite.Uv.x * SpriteAtlas::Size));
        const int y0 = static_cast<int>(std::lround(sprite.Uv.y * SpriteAtlas::Size));
        const int n = SpriteAtlas::Cell - 2;
        int opaque = 0;
        for (int y = 0; y < n; y += 2) {
            for (int x = 0; x < n; x += 2) {
                const Vector4 p = atlas.PixelAt(x0 + x, y0 + y);
                opaque += p.w > 0.5f;
                // Premultiplied: no channel exceeds the alpha.
                EXPECT_LE(std::max({p.x, p.y, p.z}), p.w + 1.0f / 255);
            }
        }
        EXPECT_GT(opaque, 0) << "an empty picture";
    }
    // The coin is golden in the middle and see-through in its corners.
    const SpriteInfo* coin = atlas.At(0);
    const int cx = static_cast<int>((coin->Uv.x + coin->Uv.width * 0.5f) * SpriteAtlas::Size);
    const int cy = static_cast<int>((coin->Uv.y + coin->Uv.height * 0.6f) * SpriteAtlas::Size);
    const Vector4 middle = atlas.PixelAt(cx, cy);
    EXPECT_GT(middle.x, 0.8f);
    EXPECT_GT(middle.y, 0.6f);
    EXPECT_LT(middle.z, 0.45f);
    EXPECT_EQ(atlas
                  .PixelAt(static_cast<int>(coin->Uv.x * SpriteAtlas::Size) + 2,
                           static_cast<int>(coin->Uv.y * SpriteAtlas::Size) + 2)
                  .w,
              0.0f);
    // The white texel has to be exact: multiplying a tint by 1 in all four channels leaves it
    // unchanged, and anything less would darken it.
    const Vector2 white = atlas.WhiteUv();
    EXPECT_EQ(atlas.PixelAt(static_cast<int>(white.x * SpriteAtlas::Size),
                            static_cast<int>(white.y * SpriteAtlas::Size)),
              Vector4(1));
}

class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp also keeps the test body from running, so the tests below can count on
        // a loaded font.
        if (!font_->Loaded())
            GTEST_SKIP() << "the DejaVu font is not installed (fonts-dejavu-core)";
    }

    TextBlock Layout(const std::string& text, TextStyle style, Rect rect) {
        return LayoutText(text, style, rect, *font_, sprites_);
    }

    FontAtlas* font_ = &window_test::SharedFont();
    const SpriteAtlas& sprites_ = window_test::SharedSprites();
};

TEST_F(TextLayoutTest, FontMetricsAndGlyphs) {
    // Metrics are for a font size of 1 and are multiplied by the size in use. Descent is measured
    // from the baseline and is negative, which makes Ascent - Descent the full height of the
    // letters.
    EXPECT_GT(font_->Ascent(), 0.6f);
    EXPECT_LT(font_->Descent(), 0.0f);
    EXPECT_GT(font_->LineHeight(), font_->Ascent() - font_->Descent() - 1e-4f);
    const Glyph& w = font_->Get('W');
    const Glyph& i = font_->Get('i');
    EXPECT_TRUE(w.Drawn);
    EXPECT_GT(w.Advance, i.Advance);
    EXPECT_FALSE(font_->Get(' ').Drawn);
    EXPECT_GT(font_->Get(' ').Advance, 0);
    // A character met for the first time is rasterised into the atlas.
    int first = 0, last = 0;
    // Takes whatever earlier glyphs left dirty, so that the next call reports on the new character
    // alone.
    font_->TakeDirtyRows(first, last);
    EXPECT_TRUE(font_->Get(0x00E9).Drawn);  // é
    EXPECT_TRUE(font_->TakeDirtyRows(first, last));
    EXPECT_LE(first, last);
}

TEST_F(TextLayoutTest, DecodesUtf8AndReplacesBrokenBytes) {
    // C3 A9 carries the bits 3 and 0x29, and 3 * 64 + 41 = 233 = 0xE9; the three bytes E2 82 AC
    // make 0x20AC.
    EXPECT_EQ(DecodeUtf8("a\xC3\xA9\xE2\x82\xAC"), std::u32string({U'a', 0xE9, 0x20AC}));
    // A lead byte with nothing after it becomes one replacement character.
    EXPECT_EQ(DecodeUtf8("\xC3"), std::u32string({0xFFFD}));
    // FF can never start a sequence, so it alone is replaced and decoding resumes at the next
    // byte. In the literal, a hex escape runs on through hex digits; the z ends it.
    EXPECT_EQ(DecodeUtf8("\xFFz"), std::u32string({0xFFFD, U'z'}));
}

// Alignment places the block in each of the nine positions of the rectangle.
TEST_F(TextLayoutTest, AlignmentPlacesTheBlock) {
    const Rect rect{0, 0, 1000, 400};
    struct Case {
        TextAlignment Alignment;
        int Column, Row;  // 0 left / lower, 1 centre, 2 right / upper
    };
    const Case cases[] = {{TextAlignment::UpperLeft, 0, 2},    {TextAlignment::UpperCenter, 1, 2},
                          {TextAlignment::UpperRight, 2, 2},   {TextAlignment::MiddleLeft, 0, 1},
                          {TextAlignment::MiddleCenter, 1, 1}, {TextAlignment::MiddleRight, 2, 1},
                          {TextAlignment::LowerLeft, 0, 0},    {TextAlignment::LowerCenter, 1, 0},
                          {TextAlignment::LowerRight, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Alignment));
        TextStyle style;
        style.FontSize = 50;
        style.Alignment = c.Alignment;
        const TextBlock block = Layout("LEVEL 1", style, rect);
        ASSERT_EQ(block.Quads.size(), 6u);  // the space draws nothing
        // Margins to the four sides of the 1000 x 400 rectangle, with y pointing up. Centring is
        // judged by equal margins on both sides, so the test needs no knowledge of the text's
        // width.
        const Rect b = block.Bounds;
        const float left = b.x, right = 1000 - (b.x + b.width);
        const float bottom = b.y, top = 400 - (b.y + b.height);
        if (c.Column == 0) {
            EXPECT_NEAR(left, 0, 1e-3f);
        }
        if (c.Column == 1) {
            EXPECT_NEAR(left, right, 1e-2f);
        }
        if (c.Column == 2) {
            EXPECT_NEAR(right, 0, 1e-3f);
        }
        if (c.Row == 0) {
            EXPECT_NEAR(bottom, 0, 1e-3f);
        }
        if (c.Row == 1) {
            EXPECT_NEAR(bottom, top, 1e-2f);
        }
        if (c.Row == 2) {
            EXPECT_NEAR(top, 0, 1e-3f);
        }
        EXPECT_NEAR(b.height, 50 * font_->LineHeight(), 1e-3f);
    }
}

TEST_F(TextLayoutTest, LongLinesWrapAtSpaces) {
    TextStyle style;
    style.FontSize = 40;
    const TextBlock one = Layout("STING THE RIGHT ONE", style, Rect{0, 0, 2000, 300});
    const TextBlock wrapped = Layout("STING THE RIGHT ONE", style, Rect{0, 0, 260, 300});
    EXPECT_EQ(one.LineCount, 1);
    EXPECT_GE(wrapped.LineCount, 2);
    EXPECT_LE(wrapped.Bounds.width, 260 + 1e-3f);
    EXPECT_EQ(wrapped.Quads.size(), one.Quads.size());  // the same letters, on more lines
    style.Wrap = false;
    EXPECT_EQ(Layout("STING THE RIGHT ONE", style, Rect{0, 0, 260, 300}).LineCount, 1);
    // With wrapping off, explicit line breaks still count, and so does the empty line between the
    // two in a row: A, B, nothing, C.
    EXPECT_EQ(Layout("A\nB\n\nC", style, Rect{0, 0, 260, 300}).LineCount, 4);
}

// <size> changes the size of the letters it encloses; <sprite=0> puts the coin on the line, as
// tall as the letters' ascender and in its own colours.
TEST_F(TextLayoutTest, SizeTagsAndInlinePictures) {
    TextStyle style;
    style.FontSize = 36;
    style.Alignment = TextAlignment::LowerLeft;
    const TextBlock block = Layout("A<size=72>A</size>A <sprite=0>", style, Rect{0, 0, 2000, 300});
    ASSERT_EQ(block.Quads.size(), 4u);
    const float small = block.Quads[0].Area.height, big = block.Quads[1].Area.height;
    EXPECT_NEAR(big / small, 2.0f, 0.02f);
    // The closing tag brings back size 36, so the third letter matches the first.
    EXPECT_NEAR(block.Quads[2].Area.height, small, 1e-3f);
    const TextQuad& coin = block.Quads[3];
    EXPECT_TRUE(coin.Picture);
    EXPECT_EQ(coin.Uv, sprites_.At(0)->Uv);
    EXPECT_NEAR(coin.Area.height, font_->Ascent() * 36, 1e-3f);  // the size in effect after </size>
    EXPECT_NEAR(coin.Area.width, coin.Area.height, 1e-3f);
    EXPECT_GT(coin.Area.x, block.Quads[2].Area.x + block.Quads[2].Area.width);
}

TEST_F(TextLayoutTest, BestFitShrinksToTheRectangleButNeverGrows) {
    TextStyle style;
    style.FontSize = 120;
    style.BestFit = true;
    const Rect narrow{0, 0, 300, 100};
    // FontSize is the upper limit here: Scale shrinks the text until both its width and its height
    // fit.
    const TextBlock fitted = Layout("TAP TO PLAY", style, narrow);
    EXPECT_LT(fitted.Scale, 1.0f);
    EXPECT_LE(fitted.Bounds.width, narrow.width + 1e-3f);
    EXPECT_LE(fitted.Bounds.height, narrow.height + 1e-3f);
    EXPECT_FLOAT_EQ(Layout("OK", style, Rect{0, 0, 2000, 1000}).Scale, 1.0f);
}
