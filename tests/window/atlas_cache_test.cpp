// The atlases kept between starts: read back as they were painted, painted again when what they
// are painted from changes or the file is damaged, and the sprite atlas' mipmap chain.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/render/atlas_cache.h"
#include "engine/render/font_atlas.h"
#include "engine/render/frame_renderer.h"
#include "engine/render/sprite_atlas.h"
#include "platform/log.h"
#include "platform/storage.h"
#include "support/temp_folder.h"

using namespace render;

namespace {

// The tests lean on two details here: only "ring" sets a border, so the comparison sees both a
// given and an unset one, and the text "#FF8000" must stay, because the first test looks it up to
// build its second sheet.
const char* kSheet = R"({"sprites": [
  {"name": "dot", "paint": [{"fill": {"circle": [0.5, 0.5, 0.3]}, "colour": "#FF8000"}]},
  {"name": "ring", "border": 20, "paint": [{"fill": {"subtract": [{"circle": [0.5, 0.5, 0.4]},
    {"circle": [0.5, 0.5, 0.2]}]}, "colour": "#0080FF"}]}]})";

// A data folder and an assets folder holding a sprite sheet, for one test.
class AtlasCache : public ::testing::Test {
protected:
    // The root is checked first, so a failed folder creation ends the set-up before any path is
    // built on it. The log is cleared last, so messages a test finds there come from its own
    // loads.
    void SetUp() override {
        root_ = MakeTempFolder("beeline-atlas-cache");
        ASSERT_FALSE(root_.empty());
        Storage::SetDataFolder((root_ / "data").string());
        Storage::SetAssetsFolder((root_ / "assets").string());
        WriteSheet(kSheet);
        Log::Clear();
    }
    // The storage folders are static settings that outlive the fixture, so they are reset before
    // the folder they point into is removed.
    void TearDown() override {
        Storage::SetDataFolder("");
        Storage::SetAssetsFolder("");
        RemoveTempFolder(root_);
    }
    void WriteSheet(const std::string& text) {
        WriteTextFile(root_ / "assets" / SpriteAtlas::SheetAsset, text);
    }
    std::filesystem::path CachePath(const char* file) const { return root_ / "data" / file; }
    // Changes one byte in the middle of a cache file, or cuts it in half.
    void Damage(const char* file, bool cut) {
        const std::filesystem::path path = CachePath(file);
        const auto size = std::filesystem::file_size(path);
        if (cut) {
            std::filesystem::resize_file(path, size / 2);
            return;
        }
        // Opening for both input and output keeps the contents; output alone would empty the file
        // first.
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        f.seekg(static_cast<std::streamoff>(size / 2));
        const char c = static_cast<char>(f.get());
        // Reading the byte moved the file position on by one, so it is set back to overwrite that
        // same byte. A stream also needs a seek between a read and a write.
        f.seekp(static_cast<std::streamoff>(size / 2));
        // XOR with a non-zero value changes the byte whatever it was, and the file keeps its
        // length.
        f.put(static_cast<char>(c ^ 0x5a));
    }
    static bool FontInstalled() { return std::filesystem::exists(FrameRenderer::FontPath); }

    std::filesystem::path root_;
};

// The size check guards the indexing of b below. Being an ASSERT it only leaves this helper: the
// calling test carries on after a mismatch.
void ExpectSameSprites(const SpriteAtlas& a, const SpriteAtlas& b) {
    ASSERT_EQ(a.Sprites().size(), b.Sprites().size());
    for (std::size_t i = 0; i < a.Sprites().size(); ++i) {
        EXPECT_EQ(a.Sprites()[i].Name, b.Sprites()[i].Name);
        EXPECT_EQ(a.Sprites()[i].Uv.x, b.Sprites()[i].Uv.x);
        EXPECT_EQ(a.Sprites()[i].Uv.height, b.Sprites()[i].Uv.height);
        EXPECT_EQ(a.Sprites()[i].Border, b.Sprites()[i].Border);
    }
    EXPECT_TRUE(a.Pixels() == b.Pixels());
    EXPECT_TRUE(a.MipLevels() == b.MipLevels());
    EXPECT_EQ(a.WhiteUv(), b.WhiteUv());
}

}  // namespace

TEST_F(AtlasCache, SpritesAreReadBackAsPaintedUntilTheSheetChanges) {
    // The data folder starts out new, so this first load has to paint, and it leaves the file that
    // the next load reads.
    const SpriteAtlas painted = SpriteAtlas::FromAssets(FrameRenderer::SpriteCacheFile);
    EXPECT_FALSE(painted.FromCache());
    ASSERT_TRUE(std::filesystem::exists(CachePath(FrameRenderer::SpriteCacheFile)));
    const SpriteAtlas read = SpriteAtlas::FromAssets(FrameRenderer::SpriteCacheFile);
    EXPECT_TRUE(read.FromCache());
    ExpectSameSprites(painted, read);
    // Built straight from the sheet's text, this atlas gives a reference that involves no cache
    // file.
    ExpectSameSprites(painted, SpriteAtlas(kSheet));

    // Another sheet is painted anew (and kept in place of the old one).
    const std::string other =
        std::string(kSheet).replace(std::string(kSheet).find("#FF8000"), 7, "#00FF00");
    // Both colours are seven characters long, so the new sheet has the same length as the old one
    // and differs in content alone.
    WriteSheet(other);
    const SpriteAtlas repainted = SpriteAtlas::FromAssets(FrameRenderer::SpriteCacheFile);
    EXPECT_FALSE(repainted.FromCache());
    EXPECT_FALSE(repainted.Pixels() == painted.Pixels());
    ExpectSameSprites(repainted, SpriteAtlas(other));
    // The second sheet's first load painted; being read back now shows that its result replaced
    // the old file.
    EXPECT_TRUE(SpriteAtlas::FromAssets(FrameRenderer::SpriteCacheFile).FromCache());
    // Without a cache file nothing is read or written.
    EXPECT_FALSE(SpriteAtlas::FromAssets().FromCache());
}

TEST_F(AtlasCache, ProblemsOfTheSheetAreReportedFromTheCacheToo) {
    WriteSheet(R"({"sprites": [{"name": "dot", "paint": [{"fill": {"circle": [0.5, 0.5, 0.3]},
        "colour": "#FF8000"}]}, {"name": "odd", "colour": "#FFFFFF", "paint": [{"fill":
        {"circle": [0.5, 0.5, 0.3]}, "colour": "#FFFFFF"}]}]})");
    const SpriteAtlas painted = SpriteAtlas::FromAssets(FrameRenderer::SpriteCacheFile);
    // Must hold before going on, since front() is called on this list below.
    ASSERT_FALSE(painted.Problems().empty());
    // Without this, the error logged while painting would satisfy the last check even if the
    // cached load logged nothing.
    Log::Clear();
    const SpriteAtlas read = SpriteAtlas::FromAssets(FrameRenderer::SpriteCacheFile);
    EXPECT_TRUE(read.FromCache());
    EXPECT_EQ(read.Problems(), painted.Problems());
    EXPECT_TRUE(Log::Contains(LogLevel::Error, painted.Problems().front()));
}

TEST_F(AtlasCache, ADamagedCacheIsPaintedOver) {
    const SpriteAtlas painted = SpriteAtlas::FromAssets(FrameRenderer::SpriteCacheFile);
    // Each round needs an intact file to damage. The load after the damage writes it anew, and the
    // last check of the round confirms that before the next one starts.
    for (bool cut : {false, true}) {
        Damage(FrameRenderer::SpriteCacheFile, cut);
        const SpriteAtlas again = SpriteAtlas::FromAssets(FrameRenderer::SpriteCacheFile);
        EXPECT_FALSE(again.FromCache()) << (cut ? "cut" : "changed");
        ExpectSameSprites(painted, again);
        EXPECT_TRUE(SpriteAtlas::FromAssets(FrameRenderer::SpriteCacheFile).FromCache());
    }
    // A folder where the file should be: painted, and a warning, but no failure.
    std::filesystem::remove(CachePath(FrameRenderer::SpriteCacheFile));
    // The entry inside makes the folder non-empty, so a plain remove of that path fails too.
    std::filesystem::create_directories(CachePath(FrameRenderer::SpriteCacheFile) / "x");
    const SpriteAtlas blocked = SpriteAtlas::FromAssets(FrameRenderer::SpriteCacheFile);
    EXPECT_FALSE(blocked.FromCache());
    ExpectSameSprites(painted, blocked);
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "painted again"));
}

TEST_F(AtlasCache, MipmapsHalveDownToOneTexel) {
    const SpriteAtlas atlas(kSheet);
    const auto& levels = atlas.MipLevels();
    // The chain starts at half the atlas' size; the full-size picture is kept apart, in Pixels().
    int size = SpriteAtlas::Size / 2;
    ASSERT_FALSE(levels.empty());
    for (const auto& level : levels) {
        EXPECT_EQ(level.size(), static_cast<std::size_t>(size) * size * 4);
        size /= 2;
    }
    // Integer halving reaches 0 only after a level of one texel: a chain that stopped at 2 x 2
    // would leave 1 here.
    EXPECT_EQ(size, 0);
    // The white cell (the top right one) stays white all the way to the cell's own size.
    const auto& eighth = levels[2];  // 128 texels wide: one texel per 8 x 8 block
    const int w = SpriteAtlas::Size / 8;
    // The last texel of the last row, as rows run from the bottom up. With w = 128 it is texel 127
    // * 128 + 127 = 16383, at byte 65532 of 65536.
    const std::uint8_t* top = &eighth[(static_cast<std::size_t>(w - 1) * w + (w - 1)) * 4];
    // Widened to int so that a failure prints numbers and not characters.
    EXPECT_EQ(std::vector<int>(top, top + 4), (std::vector<int>{255, 255, 255, 255}));
    // The last texel is the average of the whole atlas.
    double sum = 0;
    // Starts at 3 and steps by 4 to add up the alpha bytes alone, the same channel that is
    // compared below.
    for (std::size_t i = 3; i < atlas.Pixels().size(); i += 4)
        sum += atlas.Pixels()[i];
    const double mean = sum / (SpriteAtlas::Size * SpriteAtlas::Size);
    // Each level is rounded to whole bytes, so the end of the chain may drift a little from the
    // exact mean.
    EXPECT_NEAR(levels.back()[3], mean, 2.0);
}

TEST_F(AtlasCache, FontIsReadBackAsRasterised) {
    if (!FontInstalled())
        GTEST_SKIP() << "the DejaVu font is not installed (fonts-dejavu-core)";
    std::string error;
    FontAtlas made;
    ASSERT_TRUE(made.Load(FrameRenderer::FontPath, error, FrameRenderer::FontCacheFile)) << error;
    EXPECT_FALSE(made.FromCache());
    FontAtlas read;
    ASSERT_TRUE(read.Load(FrameRenderer::FontPath, error, FrameRenderer::FontCacheFile)) << error;
    EXPECT_TRUE(read.FromCache());
    EXPECT_TRUE(made.Pixels() == read.Pixels());
    for (char32_t c : {U'A', U'g', U' ', U'~'}) {
        const Glyph& a = made.Get(c);
        const Glyph& b = read.Get(c);
        EXPECT_EQ(a.Drawn, b.Drawn);
        EXPECT_EQ(a.Uv.x, b.Uv.x);
        EXPECT_EQ(a.Uv.y, b.Uv.y);
        EXPECT_EQ(a.Min, b.Min);
        EXPECT_EQ(a.Size, b.Size);
        EXPECT_EQ(a.Advance, b.Advance);
    }
    // Characters beyond the cached ones are rasterised where the packer left off, as without it.
    const Glyph& e1 = made.Get(U'é');
    // Both atlases are asked for the same new character first, so equal positions mean the
    // packer's state came back with the pixels.
    const Glyph& e2 = read.Get(U'é');
    EXPECT_TRUE(e2.Drawn);
    EXPECT_EQ(e1.Uv.x, e2.Uv.x);
    EXPECT_EQ(e1.Uv.y, e2.Uv.y);
    EXPECT_TRUE(made.Pixels() == read.Pixels());
}

TEST_F(AtlasCache, AnotherFontOrADamagedFileIsRasterisedAgain) {
    if (!FontInstalled())
        GTEST_SKIP() << "the DejaVu font is not installed (fonts-dejavu-core)";
    std::string error;
    FontAtlas bold;
    ASSERT_TRUE(bold.Load(FrameRenderer::FontPath, error, FrameRenderer::FontCacheFile));
    const std::string regular =
        std::filesystem::path(FrameRenderer::FontPath).parent_path() / "DejaVuSans.ttf";
    if (std::filesystem::exists(regular)) {
        FontAtlas other;
        // Uses the same cache file name on purpose: the file holds the bold font at this point and
        // must be turned down for this one.
        ASSERT_TRUE(other.Load(regular, error, FrameRenderer::FontCacheFile));
        EXPECT_FALSE(other.FromCache());
        EXPECT_FALSE(other.Pixels() == bold.Pixels());
    }
    FontAtlas again;
    ASSERT_TRUE(again.Load(FrameRenderer::FontPath, error, FrameRenderer::FontCacheFile));
    // Only when the other font was loaded does the file hold something else by now. Otherwise it
    // is still the bold font's, and reading it is right.
    if (std::filesystem::exists(regular)) {
        EXPECT_FALSE(again.FromCache());
    }
    // Either way the file now belongs to the bold font, so the damage is the only reason left to
    // refuse it.
    Damage(FrameRenderer::FontCacheFile, false);
    FontAtlas damaged;
    ASSERT_TRUE(damaged.Load(FrameRenderer::FontPath, error, FrameRenderer::FontCacheFile));
    EXPECT_FALSE(damaged.FromCache());
    EXPECT_TRUE(damaged.Pixels() == bold.Pixels());
}

// The checksum of a cache file is the same however the reader cuts the file into reads, and it
// notices a changed byte.
TEST(AtlasCacheChecksum, SameForAnyCutsDifferentForOtherBytes) {
    std::vector<std::uint8_t> data(1000);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i * 37 + 11);
    CacheChecksum whole;
    whole.Add(data.data(), data.size());
    // None of the pieces above 1 and 4 divides 1000, so they end in a shorter read: 33 leaves 10
    // bytes over, 999 leaves one.
    for (std::size_t piece : {1u, 3u, 4u, 31u, 33u, 999u}) {
        CacheChecksum cut;
        for (std::size_t at = 0; at < data.size(); at += piece)
            cut.Add(data.data() + at, std::min(piece, data.size() - at));
        EXPECT_EQ(cut.Value(), whole.Value()) << piece;
    }
    for (std::size_t at : {0u, 500u, 999u}) {
        std::vector<std::uint8_t> other = data;
        // Flips a single bit, in the first, a middle and the last byte in turn, each time on a new
        // copy.
        other[at] ^= 1;
        CacheChecksum changed;
        changed.Add(other.data(), other.size());
        EXPECT_NE(changed.Value(), whole.Value()) << at;
    }
    CacheChecksum shorter;
    shorter.Add(data.data(), data.size() - 1);
    EXPECT_NE(shorter.Value(), whole.Value());
}
