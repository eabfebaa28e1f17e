#pragma once
// The sounds as sample data: mono float clips, each with a name, made by the registered clip
// makers when first asked for. Every output (the window's mixer, a browser's audio context) plays
// from the same bank. The game's bank may be kept in a cache file of the data folder, so that a
// later start reads the clips instead of synthesising them again (engine/base/cache_file.h).

#include <string>
#include <string_view>
#include <vector>

#include "platform/audio_synth.h"

namespace audio {

// When the synthesiser's building blocks were compiled (synth.cpp): rebuilt blocks may sound
// different, so clips cached before are made again.
const char* SynthCompiled();

// A registered maker and the version it gave (RegisterClips).
struct ClipRecipe {
    ClipMaker Make;
    std::string Version;
};

class ClipBank {
public:
    // The sample rate every maker is asked for.
    static constexpr int SampleRate = 44100;
    // Where the game program keeps its clips (in the data folder).
    static constexpr const char* CacheFile = "cache/sounds.bin";

    // The bank of every registered maker's clips, made on the first call: read from the file set
    // with KeepGameBankIn() when it holds them, else synthesised (and then kept there).
    static const ClipBank& Game();
    // The file in which Game() keeps its clips; empty (the default): none, every start
    // synthesises them. Takes effect only before the first call of Game().
    static void KeepGameBankIn(std::string_view cacheFile);

    // The clips of `recipes` at `sampleRate`. With a `cacheFile`, they are read from it when it
    // holds clips of these recipes (their versions, the synthesiser's build, the rate) and is
    // whole; otherwise they are made and written there. Recipes without a version are never
    // cached: with one of them among `recipes`, the file is neither read nor written.
    static ClipBank Make(const std::vector<ClipRecipe>& recipes, int sampleRate,
                         std::string_view cacheFile = {});

    explicit ClipBank(std::vector<Clip> clips) : clips_(std::move(clips)) {}

    // The clip of this name, or nullptr.
    const Clip* Find(std::string_view name) const;
    const std::vector<Clip>& All() const { return clips_; }
    // The clips were read from the cache file rather than made.
    bool FromCache() const { return fromCache_; }

private:
    std::vector<Clip> clips_;
    bool fromCache_ = false;
};

}  // namespace audio
