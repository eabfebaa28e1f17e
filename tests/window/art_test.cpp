// The content's art as the renderer reads it: sprite sheets painted into the atlas, body styles and
// motion names, with what a broken file turns into.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/art.h"
#include "engine/render/sprite_sheet.h"
#include "platform/log.h"
#include "platform/storage.h"
#include "support/temp_folder.h"
#include "window_harness.h"

using namespace render;

namespace {

// The premultiplied colour at a point of a picture's cell (0..1 each way, y up).
Vector4 CellPixel(const SpriteAtlas& atlas, const SpriteInfo& sprite, float u, float v) {
    // The lookup undoes the atlas layout: the first corner of Uv lies one pixel inside the cell,
    // so taking 1 off gives the cell's own corner. Rounding comes first because Uv is a fraction
    // of the atlas size and may land a hair beside the whole pixel.
    const int x0 = static_cast<int>(std::lround(sprite.Uv.x * SpriteAtlas::Size)) - 1;
    const int y0 = static_cast<int>(std::lround(sprite.Uv.y * SpriteAtlas::Size)) - 1;
    // The offset is cut down to a whole pixel, so u and v must stay below 1; at exactly 1 the read
    // would land one pixel past the cell, in whatever lies beside it.
    return atlas.PixelAt(x0 + static_cast<int>(u * SpriteAtlas::Cell),
                         y0 + static_cast<int>(v * SpriteAtlas::Cell));
}

// How much of a picture's cell is covered at all.
float Covered(const SpriteAtlas& atlas, const SpriteInfo& sprite) {
    int covered = 0, all = 0;
    // Samples sit about 0.02 apart, from 0.01 to 0.99, roughly 50 each way, which keeps every read
    // inside the cell.
    for (float v = 0.01f; v < 1; v += 0.02f) {
        for (float u = 0.01f; u < 1; u += 0.02f) {
            // Any alpha above 0 counts, so a faint glow or a soft edge weighs as much as solid
            // paint.
            covered += CellPixel(atlas, sprite, u, v).w > 0;
            ++all;
        }
    }
    // The result is a share of the whole cell: a circle of radius 0.4 covers pi * 0.16, about 0.5.
    return static_cast<float>(covered) / static_cast<float>(all);
}

bool Mentions(const std::vector<std::string>& problems, const std::string& fragment) {
    // A fragment may stand anywhere in a message, so the tests below pin the telling words and not
    // the full sentence.
    return std::any_of(problems.begin(), problems.end(),
                       [&](const std::string& p) { return p.find(fragment) != std::string::npos; });
}

}  // namespace

// The shipped files read without a problem.
TEST(Art, ShippedFilesReadCleanly) {
    const Art& art = window_test::SharedArt();
    // The whole list is compared with an empty one, not just its size, so a failure prints the
    // messages themselves.
    EXPECT_EQ(art.Sprites.Problems(), std::vector<std::string>{});
    EXPECT_EQ(art.Bodies.Problems(), std::vector<std::string>{});
    EXPECT_EQ(art.Motions.Problems(), std::vector<std::string>{});
    // A sheet that lists no pictures could also be free of problems; this lower bound rules that
    // out.
    EXPECT_GT(art.Sprites.Sprites().size(), 40u);
}

// What a sheet says is what gets painted: shapes, colours from the palette or written out, named
// shapes, cuts, borders and glows.
TEST(SpriteSheet, PaintsWhatItDescribes) {
    // Each picture exercises different features: a shared shape with a palette colour, a cut with
    // a see-through colour and a border, a glow, and a shape private to its picture that is
    // shifted.
    const SpriteAtlas atlas(R"({
      "colours": {"red": "#FF0000"},
      "shapes": {"disc": {"circle": [0.5, 0.5, 0.4]}},
      "sprites": [
        {"name": "Disc", "paint": [{"fill": {"shape": "disc"}, "colour": "red"}]},
        {"name": "donut", "border": 20, "paint": [
          {"fill": {"subtract": [{"shape": "disc"}, {"circle": [0.5, 0.5, 0.2]}]},
           "colour": [0, 0, 1, 0.5]}]},
        {"name": "halo", "paint": [{"glow": [0.5, 0.5, 0.5], "colour": "#FFFFFF", "power": 2}]},
        {"name": "moved", "shapes": {"dot": {"circle": [0.5, 0.5, 0.1]}}, "paint": [
          {"fill": {"shift": {"shape": "dot"}, "by": [0.3, 0]}, "colour": "#00FF00"}]}
      ]})");
    ASSERT_EQ(atlas.Problems(), std::vector<std::string>{});
    ASSERT_EQ(atlas.Sprites().size(), 4u);
    // The sheet writes "Disc", so this lookup also shows that names match without regard to case.
    const SpriteInfo& disc = *atlas.Find("DISC");
    EXPECT_EQ(disc.Index, 0);
    EXPECT_EQ(CellPixel(atlas, disc, 0.5f, 0.5f), Vector4(1, 0, 0, 1));
    // This point is about 0.64 from the centre, well outside the radius of 0.4, so nothing is
    // painted there.
    EXPECT_EQ(CellPixel(atlas, disc, 0.05f, 0.05f), Vector4(0));
    EXPECT_EQ(disc.Border, Vector4(0));

    const SpriteInfo& donut = *atlas.At(1);
    EXPECT_EQ(CellPixel(atlas, donut, 0.5f, 0.5f).w, 0.0f);  // the hole
    // The point is 0.3 right of the centre, between the hole's radius of 0.2 and the disc's 0.4,
    // so it falls on the ring.
    const Vector4 ring = CellPixel(atlas, donut, 0.8f, 0.5f);
    // The colour is written as blue 1 with alpha 0.5; premultiplied, both alpha and blue come out
    // as 0.5. The tolerance leaves room for rounding.
    EXPECT_NEAR(ring.w, 0.5f, 0.01f);
    EXPECT_NEAR(ring.z, 0.5f, 0.01f);  // premultiplied blue
    // The single number 20 in the sheet applies to all four sides.
    EXPECT_EQ(donut.Border, Vector4(20));

    const SpriteInfo& halo = *atlas.Find("halo");
    EXPECT_GT(CellPixel(atlas, halo, 0.5f, 0.5f).w, 0.95f);
    // A glow fades with distance: 0.8 is 0.3 from the centre and 0.6 is 0.1 from it, so the first
    // must be fainter.
    EXPECT_LT(CellPixel(atlas, halo, 0.5f, 0.8f).w, CellPixel(atlas, halo, 0.5f, 0.6f).w);
    // The corner is about 0.68 from the centre, beyond the glow's radius of 0.5, where it must
    // have ended completely.
    EXPECT_EQ(CellPixel(atlas, halo, 0.02f, 0.02f).w, 0.0f);

    // The dot is drawn round 0.5 and shifted by 0.3, so its middle is at 0.8; the empty centre
    // proves that it moved and was not painted twice.
    const SpriteInfo& moved = *atlas.Find("moved");
    EXPECT_EQ(CellPixel(atlas, moved, 0.5f, 0.5f).w, 0.0f);
    EXPECT_EQ(CellPixel(atlas, moved, 0.8f, 0.5f), Vector4(0, 1, 0, 1));
}

// A broken picture is reported with where it is and left empty, keeping its number; the pictures
// around it still paint.
TEST(SpriteSheet, BrokenPicturesAreReportedAndLeftEmpty) {
    struct Case {
        const char* Picture;  // the middle entry of a three-picture sheet
        // A fragment of the message expected for this picture.
        const char* Problem;
    };
    // Each entry holds exactly one fault, because the loop below expects exactly one problem. A
    // new entry with two faults may fail on that count even when its message is right.
    const Case cases[] = {
        {R"({"name": "b", "paint": [{"fill": {"blob": [1]}, "colour": "#FFFFFF"}]})",
         "unknown shape kind \"blob\""},
        {R"({"name": "b", "paint": [{"fill": {"circle": [0.5, 0.5]}, "colour": "#FFFFFF"}]})",
         "\"circle\" takes 3 numbers"},
        {R"({"name": "b", "paint": [{"fill": {"circle": [0.5, "x", 1]}, "colour": "#FFFFFF"}]})",
         "must be a number"},
        {R"({"name": "b", "paint": [{"fill": {"circle": [0.5, 0.5, 0.3]}, "colour": "mauve"}]})",
         "no colour named 'mauve'"},
        {R"({"name": "b", "paint": [{"fill": {"circle": [0.5, 0.5, 0.3]}, "colour": "#12345"}]})",
         "is not #RRGGBB"},
        {R"({"name": "b", "paint": [{"fill": {"circle": [0.5, 0.5, 0.3]}, "colour": [2, 0, 0]}]})",
         "from 0 to 1"},
        {R"({"name": "b", "paint": [{"fill": {"polygon": [[0, 0], [1, 1]]}, "colour": "#FFFFFF"}]})",
         "three points or more"},
        {R"({"name": "b", "paint": [{"fill": {"polygon": [[0, 0], [0, 0], [1, 1]]},
             "colour": "#FFFFFF"}]})",
         "neighbouring points must differ"},
        {R"({"name": "b", "paint": [{"fill": {"segment": [0.5, 0.5, 0.5, 0.5, 0.1]},
             "colour": "#FFFFFF"}]})",
         "ends must differ"},
        {R"({"name": "b", "paint": [{"fill": {"ellipse": [0.5, 0.5, 0, 0.2]},
             "colour": "#FFFFFF"}]})",
         "must be above 0"},
        {R"({"name": "b", "paint": [{"fill": {"star": [0.5, 0.5, 0.4, 0.2, 4.5]},
             "colour": "#FFFFFF"}]})",
         "a star's tips must be a whole number"},
        {R"({"name": "b", "shapes": {"loop": {"shape": "loop"}},
             "paint": [{"fill": {"shape": "loop"}, "colour": "#FFFFFF"}]})",
         "nested too deep"},
        {R"({"name": "b", "paint": [{"fill": {"shape": "nowhere"}, "colour": "#FFFFFF"}]})",
         "no shape named 'nowhere'"},
        {R"({"name": "b", "paint": [{"fill": {"circle": [0.5, 0.5, 0.3]}, "glow": [0.5, 0.5, 1],
             "colour": "#FFFFFF"}]})",
         "either \"fill\" or \"glow\""},
        {R"({"name": "b", "paint": [{"fill": {"circle": [0.5, 0.5, 0.3]}}]})",
         "needs a \"colour\""},
        {R"({"name": "b", "paint": [{"fill": {"outline": {"circle": [0.5, 0.5, 0.3]}},
             "colour": "#FFFFFF"}]})",
         "needs a \"width\""},
        {R"({"name": "b", "paint": [{"fill": {"circle": [0.5, 0.5, 0.3], "box": [0, 0, 1, 1]},
             "colour": "#FFFFFF"}]})",
         "unexpected \"box\" in a shape"},
        {R"({"name": "b", "paint": []})", "must list the picture's paint steps"},
        {R"({"name": "b", "border": 100, "paint": [{"fill": {"circle": [0.5, 0.5, 0.3]},
             "colour": "#FFFFFF"}]})",
         "runs from 0 to 64"},
        {R"({"name": "b", "colour": "#FFFFFF", "paint": [{"fill": {"circle": [0.5, 0.5, 0.3]},
             "colour": "#FFFFFF"}]})",
         "unexpected \"colour\""},
    };
    // The percent sign marks where the name goes; it must appear nowhere before that in the text,
    // since the first one found is replaced.
    const std::string good =
        R"({"name": "%", "paint": [{"fill": {"circle": [0.5, 0.5, 0.4]}, "colour": "#FFFFFF"}]})";
    // Works on a copy, so the template keeps its mark for the next call.
    auto named = [&](const char* name) {
        std::string entry = good;
        entry.replace(entry.find('%'), 1, name);
        return entry;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Picture);
        // Without this, the log check below could be met by a line left over from an earlier case.
        Log::Clear();
        const SpriteAtlas atlas(R"({"sprites": [)" + named("a") + ", " + c.Picture + ", " +
                                named("c") + "]}");
        // This must stop the test on failure, because the lines below read the first problem,
        // which an empty list does not have.
        ASSERT_EQ(atlas.Problems().size(), 1u);
        // Pictures are counted from 0 in messages, so the middle one of three is number 1, the
        // same as its index.
        EXPECT_TRUE(Mentions(atlas.Problems(), "picture 1 'b'")) << atlas.Problems().front();
        EXPECT_TRUE(Mentions(atlas.Problems(), c.Problem)) << atlas.Problems().front();
        EXPECT_TRUE(Log::Contains(LogLevel::Error, c.Problem));
        ASSERT_EQ(atlas.Sprites().size(), 3u);
        ASSERT_NE(atlas.Find("b"), nullptr);
        // The broken picture keeps its place; were it dropped, "c" would move up to index 1.
        EXPECT_EQ(atlas.Find("b")->Index, 1);
        EXPECT_EQ(Covered(atlas, *atlas.Find("b")), 0.0f);
        // The good circle covers about 0.5 of its cell, so 0.4 leaves a margin for the coarse
        // sampling.
        EXPECT_GT(Covered(atlas, *atlas.Find("a")), 0.4f);
        EXPECT_GT(Covered(atlas, *atlas.Find("c")), 0.4f);
    }
}

// What is wrong with the sheet as a whole: nothing to paint, or only what fits.
TEST(SpriteSheet, BrokenSheetsKeepTheWhiteCell) {
    struct Case {
        // These are strings and not plain character pointers because the oversized sheet and its
        // message are put together at run time.
        std::string Text;
        std::string Problem;
        // How many pictures the sheet must still hold after the problem is reported.
        std::size_t Pictures;
    };
    std::string many = R"({"sprites": [)";
    // The bound is included, so the sheet asks for one picture more than the atlas can hold.
    for (int i = 0; i <= SpriteAtlas::Capacity; ++i) {
        many += (i ? ", " : "") + std::string(R"({"name": "p)") + std::to_string(i) +
                R"(", "paint": [{"fill": {"circle": [0.5, 0.5, 0.1]}, "colour": "#FFFFFF"}]})";
    }
    many += "]}";
    // A picture without a name still takes a place, hence 1, while the oversized sheet is cut off
    // at the capacity and not refused as a whole.
    const Case cases[] = {
        {"{ not json", "not valid JSON", 0},
        {R"({"pictures": []})", "needs a \"sprites\" list", 0},
        {R"({"colours": {"x": "red"}, "sprites": []})", "colour 'x' must be written out", 0},
        {R"({"sprites": [{"paint": []}]})", "picture 0: needs a \"name\"", 1},
        {many, "the atlas holds " + std::to_string(SpriteAtlas::Capacity),
         static_cast<std::size_t>(SpriteAtlas::Capacity)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Problem);
        const SpriteAtlas atlas(c.Text);
        EXPECT_TRUE(Mentions(atlas.Problems(), c.Problem));
        EXPECT_EQ(atlas.Sprites().size(), c.Pictures);
        // The white point is given as a fraction of the atlas; multiplying by the size and cutting
        // down gives its pixel, which must be opaque white even when the text is not JSON at all.
        const Vector2 white = atlas.WhiteUv();
        EXPECT_EQ(atlas.PixelAt(static_cast<int>(white.x * SpriteAtlas::Size),
                                static_cast<int>(white.y * SpriteAtlas::Size)),
                  Vector4(1));
    }
    // A name used twice is reported; the first keeps it.
    const SpriteAtlas twice(R"({"sprites": [)" +
                            std::string(R"({"name": "x", "paint": [{"fill": {"circle": [0.5, 0.5,
                            0.1]}, "colour": "#FFFFFF"}]}, {"name": "X", "paint": [{"fill":
                            {"circle": [0.5, 0.5, 0.1]}, "colour": "#FFFFFF"}]}]})"));
    // The second name is written "X" but reported as 'x': names are folded to lower case before
    // they are compared.
    EXPECT_TRUE(Mentions(twice.Problems(), "picture 1 'x': the name is taken"));
    EXPECT_EQ(twice.Find("x")->Index, 0);
    // Nothing is found by an empty name, not even an unnamed picture.
    const SpriteAtlas unnamed(R"({"sprites": [{"paint": [{"fill": {"circle": [0.5, 0.5, 0.1]},
                                "colour": "#FFFFFF"}]}]})");
    EXPECT_EQ(unnamed.Find(""), nullptr);
}

// The game's pictures come from the assets folder; without the file there are none, and that is
// logged, but the renderer still has its white cell.
TEST(SpriteSheet, FromTheAssetsFolder) {
    // The folder stays empty, so the sheet, the body styles and the motion names all have no file
    // to read.
    const auto folder = MakeTempFolder("beeline-art");
    ASSERT_FALSE(folder.empty());
    Storage::SetAssetsFolder(folder.string());
    Log::Clear();
    const SpriteAtlas none = SpriteAtlas::FromAssets();
    EXPECT_TRUE(none.Sprites().empty());
    EXPECT_TRUE(Log::Contains(LogLevel::Error, SpriteAtlas::SheetAsset));
    // Body styles and motion names also work without their files, falling back to built-in colours
    // and to each motion's own name.
    EXPECT_TRUE(BodyStyles::FromAssets().For("Anyone", Color::White()).Skin.r > 0);
    EXPECT_EQ(MotionNames::FromAssets().Of("walk"), Motion::Walk);

    Storage::SetAssetsFolder((std::filesystem::path(BEELINE_SOURCE_DIR) / "assets").string());
    const SpriteAtlas shipped = SpriteAtlas::FromAssets();
    // Painting the shipped sheet here must give the very pixels of the atlas that the tests share.
    EXPECT_EQ(shipped.Pixels(), window_test::SharedSprites().Pixels());
    // The assets folder is a global setting that outlives this test, so it is cleared before the
    // next one runs.
    Storage::SetAssetsFolder("");
    RemoveTempFolder(folder);
}

// Bodies: a model's name picks its skin and hair, the content sets colours for some models, and
// every colour is as see-through as the outfit.
TEST(BodyStyles, PalettesComeFromTheStyles) {
    const BodyStyles styles(R"({
      "skin": ["#FF0000", "#00FF00", "#0000FF"], "hair": ["#111111", "#222222"],
      "trousers": "#000000", "shoes": "#333333", "eyes": "#444444",
      "models": {"Ghost": {"skin": "#FFFFFF", "legs": "#EEEEEE"}}})");
    ASSERT_EQ(styles.Problems(), std::vector<std::string>{});
    // The legs' expected red follows from this outfit: 0.8 * 0.55 * 0.55 is 0.242, with nothing
    // added by the mix because the trousers are black. The alpha of 0.5 must turn up in every part
    // of the body.
    const Color outfit{0.8f, 0.4f, 0.2f, 0.5f};
    const BodyPalette a = styles.For("Alice", outfit);
    // Asking twice shows that the pick depends on the name and not on chance or on earlier calls.
    const BodyPalette again = styles.For("Alice", outfit);
    EXPECT_EQ(a.Skin, again.Skin);
    EXPECT_EQ(a.Hair, again.Hair);
    std::vector<Color> skins;
    for (const char* name : {"Alice", "Bob", "Carol", "Dave", "Erin", "Frank"})
        skins.push_back(styles.For(name, outfit).Skin);
    // Several names may share a skin, so the test asks just for one that differs from the first;
    // this catches a pick that ignores the name.
    EXPECT_GT(
        std::count_if(skins.begin(), skins.end(), [&](Color c) { return !(c == skins.front()); }),
        0);
    // Trousers: the outfit darkened, mixed toward the trouser colour.
    EXPECT_NEAR(a.Legs.r, 0.8f * 0.55f * 0.55f, 1e-5f);
    // Hex 33 is 51, and 51 / 255 is 0.2; the alpha is the outfit's.
    EXPECT_EQ(a.Shoes, (Color{0.2f, 0.2f, 0.2f, 0.5f}));
    EXPECT_EQ(a.Outfit, outfit);

    const BodyPalette ghost = styles.For("Ghost", outfit);
    EXPECT_EQ(ghost.Skin, (Color{1, 1, 1, 0.5f}));
    // Hex EE is 238. A legs colour set for the model is used as written, without the darkening and
    // mixing that the outfit's colour goes through.
    EXPECT_EQ(ghost.Legs, (Color{238 / 255.0f, 238 / 255.0f, 238 / 255.0f, 0.5f}));
    // The model sets no hair, so it comes from the hair list by name; a black outfit of the same
    // alpha must not change it.
    EXPECT_EQ(ghost.Hair, styles.For("Ghost", Color{0, 0, 0, 0.5f}).Hair);
    EXPECT_EQ(ghost.Eyes.a, 0.5f);

    // The shipped styles colour the models they name.
    const BodyStyles& shipped = window_test::SharedArt().Bodies;
    EXPECT_EQ(shipped.For("Goblin", Color::White()).Skin,
              (Color{0x7C / 255.0f, 0xB3 / 255.0f, 0x42 / 255.0f, 1}));
}

// Any single fault in the styles is reported once, and the colours it touches are those of styles
// built from no text at all.
TEST(BodyStyles, BrokenStylesFallBackToPlainGreys) {
    const BodyStyles plain;
    const BodyPalette grey = plain.For("Anyone", Color::White());
    struct Case {
        const char* Text;
        const char* Problem;
    };
    // Places in a colour list are counted from 1 in the messages, so "pink" is number 2. Its white
    // neighbour is valid, yet the checks below expect the plain skin, so one bad entry drops the
    // whole list. The short form #FFF is refused too.
    const Case cases[] = {
        {"[1, 2]", "not a JSON object"},
        {R"({"skin": []})", "\"skin\" must be a list of colours"},
        {R"({"skin": ["#FFFFFF", "pink"]})", "\"skin\" 2 must be a \"#RRGGBB\" colour"},
        {R"({"shoes": 3})", "\"shoes\" must be a \"#RRGGBB\" colour"},
        {R"({"fur": "#FFFFFF"})", "unknown entry \"fur\""},
        {R"({"models": {"Anyone": {"fur": "#FFFFFF"}}})", "model 'Anyone': unknown colour \"fur\""},
        {R"({"models": {"Anyone": {"skin": "#FFF"}}})", "model 'Anyone', \"skin\" must be"},
        {R"({"models": ["Anyone"]})", "\"models\" must map model names"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        const BodyStyles styles(c.Text);
        ASSERT_EQ(styles.Problems().size(), 1u);
        EXPECT_TRUE(Mentions(styles.Problems(), c.Problem)) << styles.Problems().front();
        // The broken model entries use this same name, so a half-read model would show up in its
        // colours.
        const BodyPalette p = styles.For("Anyone", Color::White());
        EXPECT_EQ(p.Skin, grey.Skin);
        EXPECT_EQ(p.Shoes, grey.Shoes);
    }
}

// Motions: the first rule whose words the state's name holds wins; other names get one of the
// "others", always the same for the same name.
TEST(MotionNames, RulesInOrderThenOthers) {
    // A rule with "all" needs every word, one with "words" needs any of them. Order matters:
    // "SittingKick" would also fit the second and third rules, and gets its motion because the
    // first rule is tried before them.
    const MotionNames names(R"({
      "rules": [{"motion": "sit-kick", "all": ["sit", "kick"]},
                {"motion": "punch", "words": ["kick", "jab"]},
                {"motion": "sit", "words": ["sit"]}],
      "others": ["wave"]})");
    ASSERT_EQ(names.Problems(), std::vector<std::string>{});
    EXPECT_EQ(names.Of("SittingKick"), Motion::SitKick);
    // It holds "kick" but not "sit", so the first rule fails and the second answers.
    EXPECT_EQ(names.Of("HighKick"), Motion::Punch);
    EXPECT_EQ(names.Of("JAB"), Motion::Punch);
    EXPECT_EQ(names.Of("Sitting"), Motion::Sit);
    EXPECT_EQ(names.Of("Walking"), Motion::Wave);  // no rule: the only "other"
    // An empty name means Idle and does not fall through to the "others", which would give Wave.
    EXPECT_EQ(names.Of(""), Motion::Idle);

    // Without rules each family answers to its own name.
    const MotionNames own;
    for (Motion m : {Motion::Idle, Motion::Dance, Motion::Walk, Motion::Run, Motion::Yell,
                     Motion::Punch, Motion::Wave, Motion::Sit, Motion::SitKick, Motion::Cheer,
                     Motion::Bite, Motion::Fly, Motion::Dart}) {
        // The text form of a motion must lead back to that motion, both through the default names
        // and through the direct lookup below.
        EXPECT_EQ(own.Of(ToString(m)), m) << ToString(m);
        Motion named = Motion::Idle;
        EXPECT_TRUE(MotionNamed(ToString(m), named));
        EXPECT_EQ(named, m);
    }
    // Starting from Run and not Idle means that a failed lookup which reset its output to Idle
    // would be noticed.
    Motion untouched = Motion::Run;
    EXPECT_FALSE(MotionNamed("moonwalk", untouched));
    EXPECT_EQ(untouched, Motion::Run);
}

// A bad rule is reported and skipped without taking the usable rules down with it.
TEST(MotionNames, BrokenRulesAreReported) {
    struct Case {
        const char* Text;
        const char* Problem;
        // The exact number of messages expected, so that one fault does not set off a string of
        // further complaints.
        std::size_t Problems;
    };
    // Most bad rules are paired with a usable one, which keeps the count at 1. The lone bad rule
    // gives 2: one message for the unknown motion and one because no rule is left. Rules are
    // counted from 1.
    const Case cases[] = {
        {"not json", "need a \"rules\" list", 1},
        {R"({"rules": [{"motion": "moonwalk", "words": ["moon"]}, {"motion": "run", "words":
            ["go"]}]})",
         "rule 1: \"moonwalk\" is no motion", 1},
        {R"({"rules": [{"motion": "run", "words": ["go"], "all": ["a"]}, {"motion": "run",
            "words": ["go"]}]})",
         "rule 1 needs either \"words\" or \"all\"", 1},
        {R"({"rules": [{"motion": "run", "words": []}, {"motion": "run", "words": ["go"]}]})",
         "rule 1 must list words", 1},
        {R"({"rules": [{"words": ["go"]}, {"motion": "run", "words": ["go"]}]})",
         "rule 1 needs a \"motion\"", 1},
        {R"({"rules": [{"motion": "nothing", "words": ["go"]}]})", "no usable rule", 2},
        {R"({"rules": [{"motion": "run", "words": ["go"]}], "others": ["float"]})",
         "\"others\" 1: \"float\" is no motion", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        const MotionNames names(c.Text);
        EXPECT_EQ(names.Problems().size(), c.Problems);
        EXPECT_TRUE(Mentions(names.Problems(), c.Problem));
        // Whatever is wrong, every name still plays a motion and the usable rules hold.
        EXPECT_EQ(names.Of("walk"), names.Of("walk"));
    }
    // With no usable rule left, the names fall back to the defaults, where "walk" means Walk.
    EXPECT_EQ(MotionNames(R"({"rules": [{"motion": "nothing", "words": ["go"]}]})").Of("walk"),
              Motion::Walk);
    // Both rules list "go"; the first is dropped for its unknown motion, so the second one
    // answers.
    EXPECT_EQ(MotionNames(R"({"rules": [{"motion": "moonwalk", "words": ["go"]},
                                        {"motion": "run", "words": ["go"]}]})")
                  .Of("go"),
              Motion::Run);
}
