// The sound bank kept between starts: read back sample for sample while its recipes, their
// versions and the rate stay the same; made again (and kept again) when any of them changes or the
// file is damaged, cut, or claims what it does not hold; never kept for a recipe without a version.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "engine/audio/clip_bank.h"
#include "engine/base/cache_file.h"
#include "game/level/GameSounds.h"
#include "platform/log.h"
#include "platform/storage.h"
#include "support/log_lines.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using audio::Clip;
using audio::ClipBank;
using audio::ClipRecipe;
using Bytes = std::vector<std::uint8_t>;

// Relative to the data folder: the bank is given this path as it stands, and the fixture's Path()
// joins it to the test's own data folder.
constexpr const char* kFile = "cache/sounds.bin";

// A recipe of two clips (a noisy one-shot and a loop) that counts how often it is made.
ClipRecipe Counted(int& made, std::string version = "v1") {
    // The counter is captured by reference, so it must outlive the recipe, and copies of the
    // recipe count into the same variable. At 44100 the clips hold 4410 and 2205 samples.
    return ClipRecipe{[&made](int rate) {
                          ++made;
                          Clip tone{"Tone", rate, {}, false};
                          // The seed is fixed, so each run makes the same noise; the byte
                          // comparisons in these tests depend on that.
                          audio::Noise noise(7);
                          for (int i = 0; i < rate / 10; ++i)
                              tone.Samples.push_back(0.5f * noise.Next());
                          Clip hum{"Hum", rate, {}, true};
                          for (int i = 0; i < rate / 20; ++i)
                              hum.Samples.push_back(audio::Sine(static_cast<float>(i) / 100));
                          return std::vector<Clip>{tone, hum};
                      },
                      std::move(version)};
}

void ExpectSameClips(const ClipBank& bank, const std::vector<Clip>& expected) {
    ASSERT_EQ(bank.All().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Clip& got = bank.All()[i];
        EXPECT_EQ(got.Name, expected[i].Name);
        EXPECT_EQ(got.SampleRate, expected[i].SampleRate);
        EXPECT_EQ(got.Loopable, expected[i].Loopable);
        // Fatal, because the comparison below reads as many bytes from the expected clip as the
        // bank's clip holds.
        ASSERT_EQ(got.Samples.size(), expected[i].Samples.size()) << got.Name;
        // Compares bits rather than values: a float comparison would accept -0 for 0, and a
        // tolerance would hide a lossy file format.
        EXPECT_EQ(std::memcmp(got.Samples.data(), expected[i].Samples.data(),
                              got.Samples.size() * sizeof(float)),
                  0)
            << got.Name << " is not the clip that was made";
    }
}

// Each test starts with an empty data folder, so the first Make finds no kept file. Read and Write
// go to the file directly, past the bank, so a test can inspect or damage what was kept.
class KeptSounds : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = MakeTempFolder("beeline-sound-cache");
        // With an empty root the data folder below would become a plain relative "data" in the
        // working directory.
        ASSERT_FALSE(root_.empty());
        Storage::SetDataFolder((root_ / "data").string());
        Log::SetEchoToStderr(false);
        Log::Clear();
    }
    void TearDown() override {
        Storage::SetDataFolder("");
        RemoveTempFolder(root_);
        Log::SetEchoToStderr(true);
    }
    fs::path Path() const { return root_ / "data" / kFile; }
    Bytes Read() const {
        std::ifstream in(Path(), std::ios::binary);
        // Stream buffer iterators take each byte as it is, white space included; a file that
        // cannot be opened gives an empty result.
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    void Write(const Bytes& bytes) const {
        // Truncating matters for the shortened files: without it the old tail could remain behind
        // the new bytes.
        std::ofstream(Path(), std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }

    fs::path root_;
};

TEST_F(KeptSounds, TheGameSoundsAreReadBackSampleForSample) {
    const std::vector<ClipRecipe> recipes = {{GameSounds::Synthesise, "game"}};
    const ClipBank made = ClipBank::Make(recipes, ClipBank::SampleRate, kFile);
    EXPECT_FALSE(made.FromCache());
    ASSERT_TRUE(fs::exists(Path()));
    const ClipBank read = ClipBank::Make(recipes, ClipBank::SampleRate, kFile);
    EXPECT_TRUE(read.FromCache());
    // Compared with a separate synthesis instead of the first bank, so an error made while
    // building that bank cannot hide in both.
    ExpectSameClips(read, GameSounds::Synthesise(ClipBank::SampleRate));
    EXPECT_EQ(CountLevel(LogLevel::Warning) + CountLevel(LogLevel::Error), 0);
}

TEST_F(KeptSounds, AnotherVersionRateOrRecipeIsMadeAgain) {
    int made = 0, other = 0;
    const std::vector<ClipRecipe> first = {Counted(made)};
    ClipBank::Make(first, 44100, kFile);
    ASSERT_EQ(made, 1);
    struct Case {
        const char* what;
        std::vector<ClipRecipe> recipes;
        int rate;
    };
    // Each case differs from the first recipe list in one respect only, so a failure names the
    // part of the check that missed it.
    const std::vector<Case> cases = {
        {"another version", {Counted(made, "v2")}, 44100},
        {"another rate", {Counted(made)}, 48000},
        {"one more recipe", {Counted(made), Counted(other, "w1")}, 44100},
    };
    for (const Case& c : cases) {
        ClipBank::Make(first, 44100, kFile);  // the file holds the first recipe's clips
        // Read after the reset above, which itself synthesises from the second case on, because
        // the case before replaced the file.
        const int before = made;
        const ClipBank bank = ClipBank::Make(c.recipes, c.rate, kFile);
        EXPECT_FALSE(bank.FromCache()) << c.what;
        EXPECT_EQ(made, before + 1) << c.what;
        // Kept again: the next start with the same recipes reads it.
        const ClipBank again = ClipBank::Make(c.recipes, c.rate, kFile);
        EXPECT_TRUE(again.FromCache()) << c.what;
        // The count has not moved since the first Make of this case: reading the kept file calls
        // no recipe.
        EXPECT_EQ(made, before + 1) << c.what;
        EXPECT_EQ(again.All().size(), bank.All().size()) << c.what;
        EXPECT_EQ(again.All()[0].SampleRate, c.rate) << c.what;
    }
}

TEST_F(KeptSounds, ADamagedFileIsMadeAgainNeverTrusted) {
    int made = 0;
    const std::vector<ClipRecipe> recipes = {Counted(made)};
    // Made by calling the recipe directly, so the reference clips never pass through the bank or
    // its file. The call raises the counter, which is therefore set back.
    const std::vector<Clip> fresh = recipes[0].Make(44100);
    made = 0;
    ClipBank::Make(recipes, 44100, kFile);
    const Bytes good = Read();
    // A sanity check that real clip data was kept: 6615 samples of 4 bytes are 26460 bytes, well
    // above this bound.
    ASSERT_GT(good.size(), 1000u);

    // Where the fields of the first clip ("Tone": its name, then rate, loop flag, sample count)
    // lie; a damage that keeps the checksum right shows that the fields are checked themselves.
    const auto name = std::search(good.begin(), good.end(), "Tone", "Tone" + 4);
    // A failed search returns the end, and the offsets derived from it would lie outside the file.
    ASSERT_NE(name, good.end());
    const std::size_t rate = static_cast<std::size_t>(name - good.begin()) + 4;
    // The rate, the loop flag and the count take 4 bytes each, so the samples begin 12 bytes after
    // the rate.
    const std::size_t loop = rate + 4, count = rate + 8, samples = rate + 12;
    auto put = [](Bytes& b, std::size_t at, std::uint32_t value) {
        std::memcpy(b.data() + at, &value, sizeof(value));
    };
    auto resum = [](Bytes& b) {  // a checksum that fits the damaged bytes
        cache::CacheChecksum sum;
        // The last 8 bytes are the checksum itself, so the sum covers only what comes before them.
        sum.Add(b.data(), b.size() - 8);
        const std::uint64_t value = sum.Value();
        std::memcpy(b.data() + b.size() - 8, &value, 8);
    };
    // The NaN is carried as its bit pattern, because put() writes whole 32-bit numbers.
    std::uint32_t nan;
    const float quietNan = std::numeric_limits<float>::quiet_NaN();
    std::memcpy(&nan, &quietNan, sizeof(nan));

    // The first seven damages leave the checksum as it was or spoil the file's shape. The last
    // four call resum(), so the checksum fits and only a check of the field itself can refuse the
    // file.
    const std::vector<std::pair<const char*, std::function<void(Bytes&)>>> damages = {
        {"a changed sample", [&](Bytes& b) { b[samples + 400] ^= 0x40; }},
        {"a changed checksum", [](Bytes& b) { b.back() ^= 1; }},
        {"cut in half", [](Bytes& b) { b.resize(b.size() / 2); }},
        {"cut before its checksum", [](Bytes& b) { b.resize(b.size() - 8); }},
        {"empty", [](Bytes& b) { b.clear(); }},
        {"one byte more", [](Bytes& b) { b.push_back(0); }},
        {"another kind of file", [](Bytes& b) { b.assign(b.size(), 'x'); }},
        {"more samples than it holds",
         [&](Bytes& b) {
             // Claims 2147483647 samples, over 8 GB, in a file of some 26 KB; the count has to be
             // held against the bytes present.
             put(b, count, 0x7fffffffu);
             resum(b);
         }},
        {"no sample rate",
         [&](Bytes& b) {
             put(b, rate, 0);
             resum(b);
         }},
        {"a loop flag that is no flag",
         [&](Bytes& b) {
             put(b, loop, 7);
             resum(b);
         }},
        {"a sample that is no number",
         [&](Bytes& b) {
             // Byte 40 of the sample data is the start of sample 10 of the first clip.
             put(b, samples + 40, nan);
             resum(b);
         }},
    };
    for (const auto& [what, damage] : damages) {
        // Starts from the intact bytes each time, so damages do not add up.
        Bytes bad = good;
        damage(bad);
        Write(bad);
        made = 0;
        const ClipBank bank = ClipBank::Make(recipes, 44100, kFile);
        EXPECT_FALSE(bank.FromCache()) << what;
        EXPECT_EQ(made, 1) << what;
        ExpectSameClips(bank, fresh);
        // The replacement must equal the first file byte for byte, which also shows that writing
        // the same clips twice gives the same file.
        EXPECT_TRUE(Read() == good) << what << ": the file was not made again";
    }
    EXPECT_EQ(CountLevel(LogLevel::Error), 0);
}

TEST_F(KeptSounds, ARecipeWithoutAVersionIsNeverKept) {
    int made = 0, unversioned = 0;
    // One recipe without a version is enough to keep the whole bank from being stored, although
    // the other has one.
    const std::vector<ClipRecipe> recipes = {Counted(made), Counted(unversioned, "")};
    for (int start = 1; start <= 2; ++start) {
        const ClipBank bank = ClipBank::Make(recipes, 44100, kFile);
        EXPECT_FALSE(bank.FromCache());
        EXPECT_EQ(bank.All().size(), 4u);
        // One synthesis per round: the second start found nothing to read.
        EXPECT_EQ(made, start);
    }
    EXPECT_FALSE(fs::exists(Path()));
    // Without a file the bank is made every time, and nothing is written.
    EXPECT_FALSE(ClipBank::Make({Counted(made)}, 44100).FromCache());
    EXPECT_FALSE(fs::exists(Path()));
}

TEST_F(KeptSounds, AFileThatCannotBeWrittenOnlyCostsTheNextStartItsSynthesis) {
    int made = 0;
    // The folder has something in it, so it can be neither opened as a file nor cleared away by a
    // plain remove.
    fs::create_directories(Path() / "in the way");  // a folder where the file should be
    const ClipBank bank = ClipBank::Make({Counted(made)}, 44100, kFile);
    EXPECT_FALSE(bank.FromCache());
    EXPECT_EQ(bank.All().size(), 2u);
    const std::vector<std::string> warnings = LoggedTexts(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    // Only the start of the message is fixed; what follows the colon is left open and is printed
    // on failure.
    EXPECT_EQ(warnings[0].rfind("The sounds are synthesised again at the next start: ", 0), 0u)
        << warnings[0];
    EXPECT_FALSE(ClipBank::Make({Counted(made)}, 44100, kFile).FromCache());
    // Both starts synthesised, so the failed write cost time but no sounds.
    EXPECT_EQ(made, 2);
}

}  // namespace
