// The bank of the sounds the content registered, and its cache file.

#include "engine/audio/clip_bank.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/base/cache_file.h"
#include "platform/log.h"

namespace audio {

namespace {

// Part of the kind: a new layout of the clips makes every older file another kind.
constexpr std::string_view kCacheKind = "sound clips 1";
// Bounds of what a file may claim before a clip's bytes are read.
constexpr std::uint32_t kMostClips = 4096;
// Accepted rates run from 1 to this value, so the unsigned number in the file fits the int of a
// clip.
constexpr std::uint32_t kHighestRate = 384000;

// Built on first use, so RegisterClips can run during the static initialisation of another file,
// in whatever order the files are initialised.
std::vector<ClipRecipe>& Recipes() {
    static std::vector<ClipRecipe> recipes;
    return recipes;
}

std::string& GameCacheFile() {
    static std::string file;
    return file;
}

std::uint64_t CacheKey(const std::vector<ClipRecipe>& recipes, int sampleRate) {
    std::uint64_t key = cache::HashText(SynthCompiled());
    key = cache::HashText(__DATE__ " " __TIME__, key);  // this file's build
    for (const ClipRecipe& recipe : recipes) {
        const std::uint32_t length = static_cast<std::uint32_t>(recipe.Version.size());
        // The length goes in before the text: the versions "ab", "c" and "a", "bc" would otherwise
        // feed the same bytes to the hash.
        key = cache::HashBytes(&length, sizeof(length), key);
        key = cache::HashText(recipe.Version, key);
    }
    return cache::HashBytes(&sampleRate, sizeof(sampleRate), key);
}

// Any failed check returns nothing, and Make then synthesises the clips as if there were no file.
std::optional<std::vector<Clip>> ReadCache(std::string_view path, std::uint64_t key) {
    std::optional<cache::CacheReader> in = cache::CacheReader::Open(path, kCacheKind, key);
    if (!in)
        return std::nullopt;
    const std::uint32_t count = in->U32();
    // The count is checked before the vector is sized by it, so a damaged number cannot ask for a
    // huge allocation.
    if (!in->Ok() || count > kMostClips)
        return std::nullopt;
    std::vector<Clip> clips(count);
    for (Clip& clip : clips) {
        clip.Name = in->Text();
        const std::uint32_t rate = in->U32();
        const std::uint32_t loopable = in->U32();
        const std::uint32_t samples = in->U32();
        // Dividing the bytes left, rather than multiplying the sample count, cannot overflow. With
        // 400 bytes left, at most 100 samples are accepted.
        if (!in->Ok() || rate == 0 || rate > kHighestRate || loopable > 1 ||
            samples > in->Left() / sizeof(float)) {
            return std::nullopt;
        }
        clip.SampleRate = static_cast<int>(rate);
        clip.Loopable = loopable == 1;
        clip.Samples.resize(samples);
        if (!in->Bytes(reinterpret_cast<std::uint8_t*>(clip.Samples.data()),
                       clip.Samples.size() * sizeof(float))) {
            return std::nullopt;
        }
    }
    // Finish compares the checksum, so no clip leaves this function before the whole file has
    // proved intact.
    if (!in->Finish())
        return std::nullopt;
    // A matching checksum only shows that the bytes are those written. A NaN among them would
    // spread through the mixer's sum to the output.
    for (const Clip& clip : clips) {
        for (float s : clip.Samples) {
            if (!std::isfinite(s))
                return std::nullopt;
        }
    }
    return clips;
}

// The order and width of the fields must match ReadCache; a change to either needs a new
// kCacheKind.
void WriteCache(std::string_view path, std::uint64_t key, const std::vector<Clip>& clips) {
    cache::CacheWriter out(kCacheKind, key);
    out.U32(static_cast<std::uint32_t>(clips.size()));
    for (const Clip& clip : clips) {
        out.Text(clip.Name);
        out.U32(static_cast<std::uint32_t>(clip.SampleRate));
        out.U32(clip.Loopable ? 1 : 0);
        out.U32(static_cast<std::uint32_t>(clip.Samples.size()));
        out.Bytes(reinterpret_cast<const std::uint8_t*>(clip.Samples.data()),
                  clip.Samples.size() * sizeof(float));
    }
    std::string error;
    // A failed save costs only time at the next start, since Make still returns the clips it holds
    // in memory.
    if (!out.Save(path, error))
        Log::Warning("The sounds are synthesised again at the next start: " + error);
}

}  // namespace

bool RegisterClips(ClipMaker maker, std::string_view version) {
    Recipes().push_back(ClipRecipe{std::move(maker), std::string(version)});
    return true;
}

void ClipBank::KeepGameBankIn(std::string_view cacheFile) {
    GameCacheFile() = std::string(cacheFile);
}

const ClipBank& ClipBank::Game() {
    // The initialiser runs once, so makers registered after this call are not in the bank.
    static const ClipBank bank = Make(Recipes(), SampleRate, GameCacheFile());
    return bank;
}

ClipBank ClipBank::Make(const std::vector<ClipRecipe>& recipes, int sampleRate,
                        std::string_view cacheFile) {
    bool cacheable = !cacheFile.empty();
    for (const ClipRecipe& recipe : recipes)
        cacheable = cacheable && !recipe.Version.empty();
    const std::uint64_t key = cacheable ? CacheKey(recipes, sampleRate) : 0;
    if (cacheable) {
        if (std::optional<std::vector<Clip>> cached = ReadCache(cacheFile, key)) {
            ClipBank bank(std::move(*cached));
            bank.fromCache_ = true;
            return bank;
        }
    }
    std::vector<Clip> clips;
    for (const ClipRecipe& recipe : recipes) {
        for (Clip& clip : recipe.Make(sampleRate))
            clips.push_back(std::move(clip));
    }
    // The file is written before the clips are moved into the bank, while the vector still holds
    // them.
    if (cacheable)
        WriteCache(cacheFile, key, clips);
    return ClipBank(std::move(clips));
}

const Clip* ClipBank::Find(std::string_view name) const {
    // Clips stand in the order of their recipes, so of two with the same name the earlier one is
    // found.
    for (const Clip& clip : clips_) {
        if (clip.Name == name)
            return &clip;
    }
    return nullptr;
}

}  // namespace audio
